#pragma once
// What the task console tells the customer, in GBK. `site` is the platform's
// site name; `taskId` and `answer` go in as they came.
#include <string>

namespace msg {

const std::string& SelectTaskFirst();
// A selected line without an id; adding votes and the limit say "下单", the others "操作".
const std::string& TaskListNotLoadedOrder();
const std::string& TaskListNotLoadedOperate();

// Adding votes.
const std::string& VoteCountInvalid();
std::string VotesAdded(const std::string& taskId);
std::string AddVotesRefused(const std::string& taskId, const std::string& site);
std::string AddVotesNetworkFailure(const std::string& site);

// Stopping a task.
std::string TaskStopped(const std::string& taskId);
// The platform's answer follows, bounded as shownAnswer bounds it.
std::string StopRefused(const std::string& taskId, const std::string& answer);
std::string StopNetworkFailure(const std::string& taskId);

// Speed limit.
const std::string& LimitInvalid();
std::string LimitSet(const std::string& taskId);
std::string LimitRefused(const std::string& taskId);
std::string LimitNetworkFailure(const std::string& site);

}  // namespace msg

#pragma once
// How an option is named on the board and in the contestant lists.
#include <string>
#include <vector>

#include "analysis/poll.h"

namespace analysis {

// "[第k项] Name-->Count票", or "[第g分组,第k项] Name-->Count票" when the poll has several groups.
std::string optionCaption(const PollOption& option, bool severalGroups);

// The caption without "-->", the count and "票": what a target is chosen as.
std::string contestantEntry(const PollOption& option, bool severalGroups);

// The captions of all options of a poll, in page order.
std::vector<std::string> optionCaptions(const PollInfo& poll);

}  // namespace analysis

#pragma once
// What the publishing handlers tell the customer, in GBK. `site` is the
// platform's site name as the messages show it.
#include <string>

namespace msg {

const std::string& TaskQuantityEmpty();
const std::string& TaskQuantityNotANumber();
const std::string& VoteStepsNotWritten();
const std::string& VoteSpeedLimitNotANumber();
const std::string& FollowerAddressEmpty();
const std::string& ReadAddressEmpty();
const std::string& TaskPublished();
std::string PublishNetworkFailure(const std::string& site);
std::string PublishEmptyAnswer(const std::string& site);
std::string PublishRefusedWithoutReason(const std::string& site);

}  // namespace msg

#pragma once
// Follower and read tasks, published with one GET to /api.php each. GBK byte
// strings throughout.
#include <cstdint>
#include <string>
#include <string_view>

namespace publishing {

enum class PageTask : int { Follower, Read };

// The request address. The account values are query-encoded; the task text
// and the address are FormEncoded.
std::string pageTaskUrl(std::string_view platformBase, std::string_view userName, std::string_view password,
                        PageTask kind, int32_t quantity, std::string_view address);

// What an answer to /api.php means: an integer above 1000 is the published
// task, any other integer a refusal without a reason.
enum class PageTaskOutcome { Published, RefusedWithoutReason, Empty, PlatformMessage };
PageTaskOutcome pageTaskOutcome(std::string_view answer);

}  // namespace publishing

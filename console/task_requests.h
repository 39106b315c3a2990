#pragma once
// The platform requests that act on one task, and what the client reads from
// their answers. GBK byte strings; every value in a query is query-encoded.
#include <optional>
#include <string>
#include <string_view>

namespace task_request {

struct Account {
  std::string_view platformBase;
  std::string_view userName;
  std::string_view password;
};

std::string addVotesUrl(const Account& account, std::string_view taskId, std::string_view count);
// A stop names the task twice: as `id` and as `p`.
std::string stopUrl(const Account& account, std::string_view taskId);
std::string screenshotsUrl(const Account& account, std::string_view taskId);

// The task page that holds the speed limit; also the Referer of the limit's POST.
std::string limitPageUrl(std::string_view platformBase, std::string_view taskId);
// The limit's POST names the task twice: as `id` and as `xs1`.
std::string limitPostUrl(std::string_view platformBase, std::string_view taskId);
// The form line, its submit field already percent-encoded (GBK 提交).
std::string limitForm(std::string_view limit);

// The limit's input field value on the task page, up to its closing quote.
std::string currentLimit(std::string_view page);
// "限速操作(当前速度限制为 [ " limit " ])", the input box's caption.
std::string limitCaption(std::string_view limit);

// The platform accepts an add or a stop with exactly "1", nothing around it.
bool isAccepted(std::string_view answer);
// A limit change is accepted with a page that shows the session.
bool isLimitAccepted(std::string_view answer);

// A number the customer typed (blanks and control characters around it are
// ignored), in plain decimal; nullopt when it is not a 32-bit integer.
std::optional<std::string> typedNumber(std::string_view typed);

}  // namespace task_request

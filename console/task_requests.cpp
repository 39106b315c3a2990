/*
 * Builds the platform's per-task addresses and the speed-limit form, and reads the current limit
 * and each answer's acceptance. Every address that carries the account goes through accountQuery,
 * so user, password and id always appear in that order and encoding. limitPostUrl extends
 * limitPageUrl, so the page read and the POST name the same task. The speed-limit click uses them
 * in the order currentLimit, limitCaption, typedNumber, limitForm.
 */
#include "console/task_requests.h"

#include "account/account_page.h"
#include "net/gbk.h"
#include "net/text.h"

namespace task_request {

namespace {

// Gives no leading '?'; each caller adds it after the page name.
std::string accountQuery(const Account& account, std::string_view taskId) {
  return "user=" + text::queryValue(account.userName) + "&pass=" + text::queryValue(account.password) +
         "&id=" + text::queryValue(taskId);
}

}  // namespace

std::string addVotesUrl(const Account& account, std::string_view taskId, std::string_view count) {
  return std::string(account.platformBase) + "/add.php?" + accountQuery(account, taskId) +
         "&add=" + text::queryValue(count);
}

std::string stopUrl(const Account& account, std::string_view taskId) {
  return std::string(account.platformBase) + "/add.php?" + accountQuery(account, taskId) +
         "&p=" + text::queryValue(taskId);
}

std::string screenshotsUrl(const Account& account, std::string_view taskId) {
  return std::string(account.platformBase) + "/ct.php?" + accountQuery(account, taskId);
}

std::string limitPageUrl(std::string_view platformBase, std::string_view taskId) {
  return std::string(platformBase) + "/fbi.php?id=" + text::queryValue(taskId);
}

std::string limitPostUrl(std::string_view platformBase, std::string_view taskId) {
  return limitPageUrl(platformBase, taskId) + "&xs1=" + text::queryValue(taskId);
}

// The limit goes in unencoded; the click passes typedNumber's result, which holds only decimal
// digits and perhaps a leading minus.
std::string limitForm(std::string_view limit) { return "xs=" + std::string(limit) + "&1=%CC%E1%BD%BB"; }

std::string currentLimit(std::string_view page) {
  static const std::string marker = "name=\"xs\" type=\"text\" value=\"";
  // The 29 is the marker's length; the value is looked for within the 100 bytes after it and ends
  // at its closing quote.
  return text::cutBefore(text::sliceAt(page, marker, 29, 100), "\"");
}

std::string limitCaption(std::string_view limit) {
  static const std::string before = gbk::fromUtf8("限速操作(当前速度限制为 [ ");
  return before + std::string(limit) + " ])";
}

bool isAccepted(std::string_view answer) { return answer == "1"; }

bool isLimitAccepted(std::string_view answer) { return account::isLoggedInPage(answer); }

std::optional<std::string> typedNumber(std::string_view typed) {
  const std::optional<int32_t> value = text::parseInteger(text::trimmed(typed));
  if (!value) return std::nullopt;
  // Rewriting the value in decimal normalizes what was typed: " 050 " gives "50", and "$32", read
  // as hexadecimal, also gives "50".
  return std::to_string(*value);
}

}  // namespace task_request

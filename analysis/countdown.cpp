/*
 * Formats the time left before a poll closes as GBK text. It returns an empty string without a
 * closing time and the closed text once the time is reached; converted fixed pieces are cached in
 * statics.
 */
#include "analysis/countdown.h"

#include <cstdio>

#include "net/gbk.h"

namespace analysis {

const std::string& closedText() {
  static const std::string text = gbk::fromUtf8("已截止");
  return text;
}

std::string closeCountdown(std::optional<int64_t> closingTime, int64_t nowSeconds) {
  if (!closingTime) return {};
  const int64_t left = *closingTime - nowSeconds;
  if (left <= 0) return closedText();
  static const std::string remaining = gbk::fromUtf8("剩余 "), days = gbk::fromUtf8("天");
  char clock[16];
  // Hours wrap at 24 because whole days are shown separately. For example, left = 90061 gives "1天"
  // and then 01:01:01.
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", int(left / 3600 % 24), int(left / 60 % 60), int(left % 60));
  const int64_t wholeDays = left / 86400;
  return remaining + (wholeDays > 0 ? std::to_string(wholeDays) + days : std::string()) + clock;
}

}  // namespace analysis

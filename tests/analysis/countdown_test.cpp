// The countdown to a poll's close, from its expire_time against UTC.
#include <gtest/gtest.h>

#include "analysis/countdown.h"
#include "net/gbk.h"

namespace {

// The cases cover no closing time (empty text), under a day (clock only), a day or more (days
// prefix), and at or past the close.
TEST(CloseCountdown, DaysThenClockThenClosed) {
  // A fixed `now` is passed in, so the results never depend on the real clock.
  constexpr int64_t now = 1798761600;  // 2027-01-01 00:00:00 UTC
  const struct {
    std::optional<int64_t> closing;
    const char* shown;
  } cases[] = {
      {std::nullopt, ""},
      {now + 1, "剩余 00:00:01"},
      {now + 59, "剩余 00:00:59"},
      {now + 3600 + 61, "剩余 01:01:01"},
      {now + 86399, "剩余 23:59:59"},
      {now + 86400, "剩余 1天00:00:00"},
      {now + 3 * 86400 + 4 * 3600 + 5 * 60 + 6, "剩余 3天04:05:06"},
      {now + 400 * 86400 + 86399, "剩余 400天23:59:59"},
      {now, "已截止"},
      {now - 1, "已截止"},
      {INT64_MIN / 2000, "已截止"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // Expected texts are written as UTF-8 and converted with gbk::fromUtf8 so they compare with
    // the function's result.
    EXPECT_EQ(analysis::closeCountdown(c.closing, now), gbk::fromUtf8(c.shown));
  }
}

}  // namespace

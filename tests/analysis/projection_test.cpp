// The result carried on to the close at the current rates, and the advice from it.
#include <gtest/gtest.h>

#include "analysis/projection.h"
#include "net/gbk.h"

namespace analysis {
namespace {

constexpr int64_t kMinute = 60000;
constexpr int64_t kStart = 1798761600000;  // 2027-01-01 00:00:00 UTC

// The counts of one pass: the target's and its rival's (the leader when behind,
// the runner-up when leading; none for a group of one).
struct Pass {
  int32_t votes;
  std::optional<int32_t> rival;
  bool leads;
};

TEST(ProjectionAdvice, BehindOrLeadingAtTheCurrentRates) {
  // Passes a minute apart, asked at the last one, `leftMs` before the close.
  const struct {
    const char* what;
    std::vector<Pass> passes;
    int64_t leftMs;
    const char* advice;
  } cases[] = {
      {"no pass", {}, 60 * kMinute, ""},
      {"a single pass", {{10, 30, false}}, 60 * kMinute, "再跟踪一次即可估算"},
      {"closed", {{10, 30, false}, {20, 40, false}}, 0, "已截止"},
      {"closed a single pass ago", {{10, 30, false}}, -kMinute, "已截止"},
      // Behind 20, both at 10 a minute: still behind 20 at the close.
      {"behind at equal pace", {{10, 30, false}, {20, 40, false}}, 10 * kMinute,
       "按当前速度，截止时落后 20 票；需再加 21 票，约每分钟 3 票"},
      // Gaining 5 a minute on a gap of 15: level after 3 minutes, ahead after 10.
      {"catching up in time", {{10, 30, false}, {25, 40, false}}, 10 * kMinute, "按当前速度，截止前可反超"},
      // Level exactly at the close is no lead: one vote more is needed.
      {"level at the close", {{10, 30, false}, {25, 40, false}}, 3 * kMinute,
       "按当前速度，截止时落后 0 票；需再加 1 票，约每分钟 1 票"},
      // 2.5 minutes left: the target's 37.5 more votes count as 37, so 62 against 65.
      {"fractions of a vote round down", {{10, 30, false}, {25, 40, false}}, 2 * kMinute + kMinute / 2,
       "按当前速度，截止时落后 3 票；需再加 4 票，约每分钟 2 票"},
      {"leading and pulling away", {{30, 10, true}, {45, 20, true}}, 10 * kMinute, "按当前速度，截止时领先 75 票"},
      {"leading but caught by the close", {{30, 10, true}, {35, 25, true}}, 10 * kMinute,
       "按当前速度，截止前将被反超，需再加 91 票"},
      {"tied at the close counts as overtaken", {{30, 10, true}, {35, 25, true}}, kMinute,
       "按当前速度，截止前将被反超，需再加 1 票"},
      {"alone in its group", {{30, std::nullopt, true}, {35, std::nullopt, true}}, kMinute, ""},
      // Tied now and gaining alike: a tie at the close, which is no lead.
      {"tied now, tied at the close", {{30, 30, true}, {35, 35, true}}, 10 * kMinute,
       "按当前速度，截止时落后 0 票；需再加 1 票，约每分钟 1 票"},
      // Counts near 2^31 neither overflow nor lose votes.
      {"counts near 2^31", {{2147483000, 2147483600, false}, {2147483600, 2147483640, false}}, 10 * kMinute,
       "按当前速度，截止前可反超"},
      {"lead near the bounds", {{INT32_MAX - 1, INT32_MIN, true}, {INT32_MAX, INT32_MIN, true}}, 2 * kMinute,
       "按当前速度，截止时领先 4294967297 票"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VoteTrend trend;
    const int64_t closingMs = kStart + int64_t(c.passes.size()) * kMinute + c.leftMs;
    for (size_t i = 0; i < c.passes.size(); ++i) {
      const Pass& pass = c.passes[i];
      TrendSample sample{.timeMs = kStart + int64_t(i + 1) * kMinute,
                         .votes = pass.votes,
                         .rankInGroup = pass.leads ? 1 : 2,
                         .closingTime = closingMs / 1000};
      if (pass.leads) {
        sample.groupTop = pass.votes;
        sample.runnerUp = pass.rival;
      } else {
        sample.groupTop = *pass.rival;
      }
      trend.record("l", "t", sample);
    }
    EXPECT_EQ(projectionAdvice(trend, closingMs - c.leftMs), gbk::fromUtf8(c.advice));
  }
}

TEST(ProjectionAdvice, NothingWithoutAClosingTime) {
  VoteTrend trend;
  trend.record("l", "t", {.timeMs = kStart, .votes = 1, .rankInGroup = 2, .groupTop = 5});
  trend.record("l", "t", {.timeMs = kStart + kMinute, .votes = 2, .rankInGroup = 2, .groupTop = 5});
  EXPECT_EQ(projectionAdvice(trend, kStart + kMinute), "");
}

}  // namespace
}  // namespace analysis

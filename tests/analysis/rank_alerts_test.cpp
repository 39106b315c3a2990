// The alerts of a pass: the lead lost or regained, a worse rank in the group,
// the last ten minutes; each event once.
#include <gtest/gtest.h>

#include "analysis/rank_alerts.h"
#include "net/gbk.h"

namespace analysis {
namespace {

constexpr int64_t kAlertsStart = 1798761600000;  // 2027-01-01 00:00:00 UTC

TEST(RankAlerts, EachChangeOnceInPassOrder) {
  // Each step records a pass (unless `again`) and asks for its alerts `secondsLeft` before the close.
  const struct {
    const char* what;
    const char* link;
    const char* target;
    int32_t votes, rankInGroup, rival;  // the rival: the leader when behind, the runner-up when leading
    int64_t secondsLeft;
    std::vector<const char*> alerts;
    bool again = false;
  } steps[] = {
      {"first pass, leading", "a", "张丽华", 50, 1, 40, 3600, {}},
      {"unchanged", "a", "张丽华", 52, 1, 41, 3590, {}},
      {"lost the lead", "a", "张丽华", 52, 2, 57, 3580, {"张丽华：已不是组内最高票，落后 5 票"}},
      {"the same pass asked again", "a", "张丽华", 52, 2, 57, 3580, {}, true},
      {"still second", "a", "张丽华", 53, 2, 60, 3570, {}},
      {"regained it", "a", "张丽华", 70, 1, 60, 3560, {"张丽华：重新成为组内最高票"}},
      {"unchanged again", "a", "张丽华", 71, 1, 60, 3550, {}},
      {"lost it to third at once", "a", "张丽华", 71, 3, 90, 3540, {"张丽华：已不是组内最高票，落后 19 票"}},
      {"worse without having led", "a", "张丽华", 71, 4, 95, 3530, {"张丽华：组内名次由第 3 降到第 4"}},
      {"better again says nothing", "a", "张丽华", 99, 2, 100, 3520, {}},
      {"11 minutes left", "a", "张丽华", 99, 2, 100, 660, {}},
      {"10 minutes left", "a", "张丽华", 99, 2, 100, 600, {"最美教师：距截止还有 10 分钟"}},
      {"once per link", "a", "张丽华", 99, 2, 100, 300, {}},
      {"another target starts afresh", "a", "王建国", 10, 3, 100, 290, {}},
      {"another link: 30 s left is still a minute", "b", "王建国", 10, 3, 100, 30, {"最美教师：距截止还有 1 分钟"}},
      {"both in one pass, the rank first", "c", "王建国", 10, 1, 9, 3600, {}},
      {"", "c", "王建国", 10, 2, 11, 120, {"王建国：已不是组内最高票，落后 1 票", "最美教师：距截止还有 2 分钟"}},
      {"closed: nothing to warn of", "d", "王建国", 10, 2, 11, 0, {}},
      {"back to the first link: its alert went out", "a", "王建国", 10, 2, 11, 60, {}},
      // A tie at the top is no lead: caught up is a lost lead, pulling ahead a regained one.
      {"leading", "e", "王建国", 20, 1, 15, 3600, {}},
      {"caught level", "e", "王建国", 20, 1, 20, 3590, {"王建国：已不是组内最高票，落后 0 票"}},
      {"ahead again", "e", "王建国", 21, 1, 20, 3580, {"王建国：重新成为组内最高票"}},
  };
  VoteTrend trend;
  RankAlerts alerts;
  int64_t nowMs = kAlertsStart;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (!step.again) {
      nowMs += 1000;
      const bool leading = step.rankInGroup == 1;
      trend.record(step.link, gbk::fromUtf8(step.target),
                   {.timeMs = nowMs,
                    .votes = step.votes,
                    .rankInGroup = step.rankInGroup,
                    .groupTop = leading ? step.votes : step.rival,
                    .runnerUp = leading ? std::optional(step.rival) : std::nullopt,
                    .closingTime = nowMs / 1000 + step.secondsLeft});
    }
    std::vector<std::string> expected;
    for (const char* alert : step.alerts) expected.push_back(gbk::fromUtf8(alert));
    EXPECT_EQ(alerts.afterPass(trend, gbk::fromUtf8("最美教师"), nowMs), expected);
  }

  // clear() forgets the links already warned of.
  alerts.clear();
  nowMs += 1000;
  trend.record("a", "t", {.timeMs = nowMs, .votes = 1, .rankInGroup = 1, .closingTime = nowMs / 1000 + 60});
  EXPECT_EQ(alerts.afterPass(trend, "T", nowMs), std::vector<std::string>{"T" + gbk::fromUtf8("：距截止还有 1 分钟")});
}

}  // namespace
}  // namespace analysis

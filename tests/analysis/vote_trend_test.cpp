// The history of repeated passes: samples, the gap, the rate and the CSV text.
#include <gtest/gtest.h>

#include "analysis/vote_trend.h"

namespace analysis {
namespace {

constexpr int64_t kMinute = 60000;

TargetRanks ranksOf(int32_t votes, int32_t rankInGroup, int32_t groupTop) {
  TargetRanks ranks;
  ranks.found = true;
  ranks.votes = votes;
  ranks.rankInGroup = rankInGroup;
  ranks.groupTop = groupTop;
  return ranks;
}

TEST(VoteTrendTest, ASampleTakesTheTopOfTheGroupAndTheVotersAsANumber) {
  const struct {
    const char* name;
    TargetRanks ranks;
    const char* voters;
    int32_t groupTop;
    int64_t gap;
    std::optional<int32_t> voterCount;
  } cases[] = {
      {"behind", ranksOf(10, 3, 30), "8455", 30, 20, 8455},
      {"leads", ranksOf(30, 1, 0), " 8455 ", 30, 0, 8455},
      {"tied at the top", ranksOf(30, 1, 0), "", 30, 0, std::nullopt},
      {"leads below zero", ranksOf(-5, 1, 0), "12}", -5, 0, std::nullopt},
      {"behind a zero", ranksOf(-5, 2, 0), "x", 0, 5, std::nullopt},
      {"widest gap", ranksOf(INT32_MIN, 2, INT32_MAX), "0", INT32_MAX, int64_t{INT32_MAX} - INT32_MIN, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TrendSample sample = trendSample(7, c.ranks, c.voters);
    EXPECT_EQ(sample.timeMs, 7);
    EXPECT_EQ(sample.votes, c.ranks.votes);
    EXPECT_EQ(sample.groupTop, c.groupTop);
    EXPECT_EQ(gap(sample), c.gap);
    EXPECT_EQ(sample.voters, c.voterCount);
  }
}

TEST(VoteTrendTest, AnotherLinkOrTargetStartsANewHistory) {
  const struct {
    const char* link;
    const char* target;
    size_t samples;
  } steps[] = {
      {"http://a", "Zhang", 1},
      {"http://a", "Zhang", 2},
      {"http://b", "Zhang", 1},  // new link
      {"http://b", "Zhang", 2},
      {"http://b", "Li", 1},  // new target on the same link
      {"http://a", "Li", 1},
  };
  VoteTrend trend;
  int64_t time = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.link) + " " + step.target);
    trend.record(step.link, step.target, {time += kMinute, 1, 2, 3});
    ASSERT_EQ(trend.samples().size(), step.samples);
    EXPECT_EQ(trend.link(), step.link);
    EXPECT_EQ(trend.target(), step.target);
    EXPECT_EQ(trend.samples().back().timeMs, time);
  }
  trend.clear();
  EXPECT_TRUE(trend.samples().empty());
  EXPECT_EQ(trend.link(), "");
}

TEST(VoteTrendTest, TheRateLooksBackOverTheLastPasses) {
  // Passes a minute apart, then one 30 seconds later and one at the same moment.
  const struct {
    int64_t timeMs;
    int32_t votes;
    std::optional<double> rate;
  } passes[] = {
      {0, 100, std::nullopt},  // one pass has no rate
      {kMinute, 110, 10.0},
      {2 * kMinute, 130, 15.0},
      {3 * kMinute, 130, 10.0},
      {4 * kMinute, 140, 10.0},
      {5 * kMinute, 200, 22.5},  // from the pass at 1 minute: 4 passes back
      {5 * kMinute + kMinute / 2, 180, 50.0 / 3.5},
      {5 * kMinute + kMinute / 2, 190, 60.0 / 2.5},
      {6 * kMinute, 150, 10.0 / 2.0},  // counts may fall when the page corrects them
  };
  VoteTrend trend;
  for (size_t i = 0; i < std::size(passes); ++i) {
    SCOPED_TRACE(i);
    trend.record("l", "t", {passes[i].timeMs, passes[i].votes, 0, std::nullopt});
    const std::optional<double> rate = trend.votesPerMinute(i);
    ASSERT_EQ(rate.has_value(), passes[i].rate.has_value());
    if (rate) {
      EXPECT_DOUBLE_EQ(*rate, *passes[i].rate);
    }
  }
  EXPECT_EQ(trend.votesPerMinute(std::size(passes)), std::nullopt);

  VoteTrend still;
  still.record("l", "t", {kMinute, 1, 1, std::nullopt});
  still.record("l", "t", {kMinute, 5, 5, std::nullopt});
  EXPECT_EQ(still.votesPerMinute(1), std::nullopt);  // no time passed
}

TEST(VoteTrendTest, CsvHasOneLineOfNumbersPerPass) {
  VoteTrend trend;
  EXPECT_EQ(trendCsv(trend, QTimeZone(8 * 3600)), "time,votes,group_top,gap,voters,votes_per_minute\r\n");
  const int64_t start = 1798761600000;  // 2027-01-01 00:00:00 UTC
  trend.record("l", "t", {start, 100, 130, 8455});
  trend.record("l", "t", {start + 3 * kMinute, 101, 131, std::nullopt});
  trend.record("l", "t", {start + 4 * kMinute + 1500, -3, -3, -1});
  EXPECT_EQ(trendCsv(trend, QTimeZone(8 * 3600)),
            "time,votes,group_top,gap,voters,votes_per_minute\r\n"
            "2027-01-01T08:00:00+08:00,100,130,30,8455,\r\n"
            "2027-01-01T08:03:00+08:00,101,131,30,,0.33\r\n"
            "2027-01-01T08:04:01+08:00,-3,-3,0,-1,-25.59\r\n");
}

}  // namespace
}  // namespace analysis

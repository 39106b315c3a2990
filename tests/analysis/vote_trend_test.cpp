// The history of repeated passes: samples, the rival and the gap, the rates and the CSV text.
#include <gtest/gtest.h>

#include "analysis/vote_trend.h"

namespace analysis {
namespace {

constexpr int64_t kMinute = 60000;

TargetRanks ranksOf(int32_t votes, int32_t rankInGroup, int32_t groupTop, std::optional<int32_t> runnerUp = {}) {
  TargetRanks ranks;
  ranks.found = true;
  ranks.votes = votes;
  ranks.rankOnPage = rankInGroup + 1;
  ranks.rankInGroup = rankInGroup;
  ranks.groupTop = groupTop;
  ranks.runnerUp = runnerUp;
  return ranks;
}

TEST(VoteTrendTest, ASampleTakesTheRivalTheVotersAsANumberAndTheClosingTime) {
  const struct {
    const char* name;
    TargetRanks ranks;
    const char* voters;
    int32_t groupTop;
    std::optional<int32_t> runnerUp;
    bool leads;
    std::optional<int64_t> rival;
    int64_t gap;
    std::optional<int32_t> voterCount;
  } cases[] = {
      {"behind", ranksOf(10, 3, 30), "8455", 30, std::nullopt, false, 30, 20, 8455},
      {"leads", ranksOf(30, 1, 0, 12), " 8455 ", 30, 12, true, 12, -18, 8455},
      // A tie is no lead: behind the leader by 0, one vote short.
      {"tied at the top", ranksOf(30, 1, 0, 30), "", 30, 30, false, 30, 0, std::nullopt},
      {"alone in its group", ranksOf(-5, 1, 0), "12}", -5, std::nullopt, true, std::nullopt, 0, std::nullopt},
      {"behind a zero", ranksOf(-5, 2, 0), "x", 0, std::nullopt, false, 0, 5, std::nullopt},
      {"voters in hexadecimal are no number", ranksOf(1, 2, 2), "$FF", 2, std::nullopt, false, 2, 1, std::nullopt},
      {"widest gap behind", ranksOf(INT32_MIN, 2, INT32_MAX), "0", INT32_MAX, std::nullopt, false, INT32_MAX,
       int64_t{INT32_MAX} - INT32_MIN, 0},
      {"widest lead", ranksOf(INT32_MAX, 1, 0, INT32_MIN), "-1", INT32_MAX, INT32_MIN, true, INT32_MIN,
       int64_t{INT32_MIN} - INT32_MAX, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PollInfo poll;
    poll.voters = c.voters;
    poll.expireTime = 1798761600;
    const TrendSample sample = trendSample(7, poll, c.ranks);
    EXPECT_EQ(sample.timeMs, 7);
    EXPECT_EQ(sample.votes, c.ranks.votes);
    EXPECT_EQ(sample.rankOnPage, c.ranks.rankOnPage);
    EXPECT_EQ(sample.rankInGroup, c.ranks.rankInGroup);
    EXPECT_EQ(sample.groupTop, c.groupTop);
    EXPECT_EQ(sample.runnerUp, c.runnerUp);
    EXPECT_EQ(sample.voters, c.voterCount);
    EXPECT_EQ(sample.closingTime, 1798761600);
    EXPECT_EQ(leads(sample), c.leads);
    EXPECT_EQ(rival(sample), c.rival);
    EXPECT_EQ(gap(sample), c.gap);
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
  uint64_t generation = trend.generation();
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.link) + " " + step.target);
    trend.record(step.link, step.target, {.timeMs = time += kMinute, .votes = 1});
    ASSERT_EQ(trend.samples().size(), step.samples);
    EXPECT_EQ(trend.link(), step.link);
    EXPECT_EQ(trend.target(), step.target);
    EXPECT_EQ(trend.samples().back().timeMs, time);
    // A new history is told apart from the old one grown back to the same length.
    EXPECT_EQ(trend.generation() != generation, step.samples == 1);
    generation = trend.generation();
  }
  trend.clear();
  EXPECT_TRUE(trend.samples().empty());
  EXPECT_EQ(trend.link(), "");
  EXPECT_NE(trend.generation(), generation);
}

TEST(VoteTrendTest, TheRatesLookBackOverTheLastPasses) {
  // Passes a minute apart, then one 30 seconds later and one at the same moment.
  // The target trails a leader until the fifth pass, then leads a runner-up.
  const struct {
    int64_t timeMs;
    int32_t votes;
    int32_t rankInGroup;
    int32_t groupTop;
    std::optional<int32_t> runnerUp;
    std::optional<double> rate, rivalRate;
  } passes[] = {
      {0, 100, 2, 300, std::nullopt, std::nullopt, std::nullopt},  // one pass has no rate
      {kMinute, 110, 2, 310, std::nullopt, 10.0, 10.0},
      {2 * kMinute, 130, 2, 340, std::nullopt, 15.0, 20.0},
      {3 * kMinute, 130, 2, 340, std::nullopt, 10.0, 40.0 / 3},
      {4 * kMinute, 140, 2, 340, std::nullopt, 10.0, 10.0},
      {5 * kMinute, 400, 1, 400, 350, 72.5, 10.0},  // from the pass at 1 minute: 4 passes back
      {5 * kMinute + kMinute / 2, 401, 1, 401, std::nullopt, 271.0 / 3.5, std::nullopt},  // now alone
      {5 * kMinute + kMinute / 2, 402, 1, 402, 360, 272.0 / 2.5, 20.0 / 2.5},
      {6 * kMinute, 150, 2, 500, std::nullopt, 10.0 / 2.0, 160.0 / 2.0},  // counts may fall when corrected
  };
  VoteTrend trend;
  for (size_t i = 0; i < std::size(passes); ++i) {
    SCOPED_TRACE(i);
    const auto& pass = passes[i];
    trend.record("l", "t",
                 {.timeMs = pass.timeMs, .votes = pass.votes, .rankInGroup = pass.rankInGroup,
                  .groupTop = pass.groupTop, .runnerUp = pass.runnerUp});
    for (const auto& [rate, expected] : {std::pair{trend.votesPerMinute(i), pass.rate},
                                         std::pair{trend.rivalPerMinute(i), pass.rivalRate}}) {
      ASSERT_EQ(rate.has_value(), expected.has_value());
      if (rate) {
        EXPECT_DOUBLE_EQ(*rate, *expected);
      }
    }
  }
  EXPECT_EQ(trend.votesPerMinute(std::size(passes)), std::nullopt);
  EXPECT_EQ(trend.rivalPerMinute(std::size(passes)), std::nullopt);

  VoteTrend still;
  still.record("l", "t", {.timeMs = kMinute, .votes = 1, .rankInGroup = 2, .groupTop = 3});
  still.record("l", "t", {.timeMs = kMinute, .votes = 5, .rankInGroup = 2, .groupTop = 9});
  EXPECT_EQ(still.votesPerMinute(1), std::nullopt);  // no time passed
  EXPECT_EQ(still.rivalPerMinute(1), std::nullopt);
}

TEST(VoteTrendTest, CsvHasOneLfLineOfNumbersPerPass) {
  VoteTrend trend;
  const std::string header =
      "time,votes,rank_on_page,rank_in_group,group_top,gap,runner_up,voters,votes_per_minute,seconds_left\n";
  EXPECT_EQ(trendCsvHeader(), header);
  EXPECT_EQ(trendCsv(trend, QTimeZone(8 * 3600)), header);
  const int64_t start = 1798761600000;  // 2027-01-01 00:00:00 UTC
  const int64_t closing = 1798761600 + 3600;
  trend.record("l", "t", {start, 100, 4, 2, 130, std::nullopt, 8455, closing});
  trend.record("l", "t", {start + 3 * kMinute, 131, 1, 1, 131, 130, std::nullopt, closing});
  trend.record("l", "t", {start + 4 * kMinute + 1500, -3, 9, 3, -3, std::nullopt, -1, std::nullopt});
  trend.record("l", "t", {start + 2 * 3600000 + 500, 5, 1, 1, 5, std::nullopt, 0, closing});
  const std::string rows =
      "2027-01-01T08:00:00+08:00,100,4,2,130,30,,8455,,3600\n"
      "2027-01-01T08:03:00+08:00,131,1,1,131,-1,130,,10.33,3420\n"
      "2027-01-01T08:04:01+08:00,-3,9,3,-3,0,,-1,-25.59,\n"   // no closing time
      // After the close; alone in its group; no rate across the two hours' break.
      "2027-01-01T10:00:00+08:00,5,1,1,5,0,,0,,0\n";
  EXPECT_EQ(trendCsv(trend, QTimeZone(8 * 3600)), header + rows);
  EXPECT_EQ(trendCsvRow(trend, 1, QTimeZone(-5 * 3600)), "2026-12-31T19:03:00-05:00,131,1,1,131,-1,130,,10.33,3420\n");
}

}  // namespace
}  // namespace analysis

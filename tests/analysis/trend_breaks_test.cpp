// A pause in the passes (the program closed, the machine asleep) is a break:
// no rate spans it, the advice waits for a new pace and every chart line stops
// before it and starts again after it.
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QTimeZone>
#include <map>
#include <QLineSeries>

#include "analysis/chart_points.h"
#include "analysis/projection.h"
#include "analysis/trend_window.h"
#include "analysis/vote_trend.h"
#include "support/dialog_recorder.h"

namespace {

constexpr int64_t kBreaksStart = 1798761600000;
constexpr int64_t kBreaksSecond = 1000;
constexpr int64_t kBreaksMinute = 60 * kBreaksSecond;

analysis::TrendSample breakTestPass(int64_t timeMs, int32_t votes, int32_t leader) {
  analysis::TrendSample sample;
  sample.timeMs = timeMs;
  sample.votes = votes;
  sample.rankOnPage = sample.rankInGroup = 2;
  sample.groupTop = leader;
  sample.closingTime = (kBreaksStart + 24 * 60 * kBreaksMinute) / 1000;
  return sample;
}

// Passes every 10 s from kBreaksStart, then a pause of `pause`, then passes every 10 s again.
analysis::VoteTrend trendWithPause(int64_t pause, int before = 3, int after = 3) {
  analysis::VoteTrend trend;
  int64_t time = kBreaksStart;
  int32_t votes = 100;
  for (int i = 0; i < before + after; ++i) {
    if (i == before) time += pause - 10 * kBreaksSecond;
    trend.record("http://a", "t", breakTestPass(time, votes, 500 + i));
    time += 10 * kBreaksSecond;
    votes += i < before ? 1 : 100;  // a different pace after the pause
  }
  return trend;
}

TEST(TrendBreakTest, APauseOverThreeIntervalsAndFiveMinutesIsABreakThatNoRateSpans) {
  const struct {
    const char* name;
    int repeatSeconds;
    int64_t pause;
    bool isBreak;
  } cases[] = {
      {"five minutes is no break yet", 10, 5 * kBreaksMinute, false},
      {"just over five minutes", 10, 5 * kBreaksMinute + 1, true},
      {"a night", 10, 9 * 60 * kBreaksMinute, true},
      {"three long intervals are no break", 120, 6 * kBreaksMinute, false},
      {"more than three long intervals", 120, 6 * kBreaksMinute + 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    analysis::VoteTrend trend = trendWithPause(c.pause);
    trend.setRepeatSeconds(c.repeatSeconds);
    EXPECT_EQ(trend.breakBefore(3), c.isBreak);
    for (size_t i : {1u, 2u, 4u, 5u}) EXPECT_FALSE(trend.breakBefore(i)) << i;
    EXPECT_EQ(trend.votesPerMinute(3).has_value(), !c.isBreak);
    // After a break the rate reads only the passes since: 100 votes each 10 s.
    if (c.isBreak) {
      EXPECT_DOUBLE_EQ(*trend.votesPerMinute(4), 600.0);
      EXPECT_DOUBLE_EQ(*trend.votesPerMinute(5), 600.0);
      EXPECT_FALSE(trend.rivalPerMinute(3));
    }
  }
}

TEST(TrendBreakTest, TheFirstPassAfterABreakHasNoPaceToProjectAndItsCsvRowNoRate) {
  analysis::VoteTrend trend = trendWithPause(60 * kBreaksMinute, 3, 1);
  EXPECT_EQ(analysis::projectionAdvice(trend, trend.samples().back().timeMs),
            analysis::projectionAdvice(trendWithPause(0, 0, 1), kBreaksStart));
  const std::string row = analysis::trendCsvRow(trend, 3, QTimeZone::utc());
  EXPECT_EQ(row, "2027-01-01T01:00:20+00:00,103,2,2,503,400,,,,82780\n");
}

TEST(TrendBreakTest, PointsAreCutIntoRunsAtEachBreak) {
  const QList<QPointF> points{{1, 1}, {2, 2}, {10, 3}, {11, 4}, {30, 5}};
  const QList<QList<QPointF>> runs = analysis::splitAtBreaks(points, {10, 20, 30});
  ASSERT_EQ(runs.size(), 4);
  EXPECT_EQ(runs[0], (QList<QPointF>{{1, 1}, {2, 2}}));
  EXPECT_EQ(runs[1], (QList<QPointF>{{10, 3}, {11, 4}}));
  EXPECT_TRUE(runs[2].isEmpty());
  EXPECT_EQ(runs[3], (QList<QPointF>{{30, 5}}));
  EXPECT_EQ(analysis::splitAtBreaks(points, {}), QList<QList<QPointF>>{points});
}

// Every series of the chart by its colour: one line may be drawn as several runs.
std::vector<QLineSeries*> seriesOfChart(const TrendWindow& window) {
  std::vector<QLineSeries*> all;
  for (QAbstractSeries* one : window.ChartView->chart()->series()) all.push_back(static_cast<QLineSeries*>(one));
  return all;
}

TEST(TrendBreakTest, EveryLineOfTheChartStopsBeforeABreakAndStartsAgainAfterIt) {
  for (const int passesEachSide : {3, 400}) {  // drawn whole, and thinned to the plot's columns
    SCOPED_TRACE(passesEachSide);
    analysis::VoteTrend trend = trendWithPause(8 * 60 * kBreaksMinute, passesEachSide, passesEachSide);
    const double breakAt = double(trend.samples()[size_t(passesEachSide)].timeMs);
    DialogRecorder dialogs;
    TrendWindow window(trend, dialogs);
    window.show();
    window.refresh();

    std::map<QRgb, int> runsOfColour, pointsOfColour;
    for (QLineSeries* series : seriesOfChart(window)) {
      const QList<QPointF> points = series->points();
      for (qsizetype i = 1; i < points.size(); ++i)
        EXPECT_FALSE(points[i - 1].x() < breakAt && points[i].x() >= breakAt)
            << series->name().toStdString() << " spans the break";
      if (points.isEmpty()) continue;
      ++runsOfColour[series->color().rgb()];
      pointsOfColour[series->color().rgb()] += int(points.size());
    }
    // Votes, rival, gap and rate: each drawn before and after the break, in its own colour.
    EXPECT_EQ(runsOfColour.size(), 4u);
    for (const auto& [colour, runs] : runsOfColour) EXPECT_EQ(runs, 2) << std::hex << colour;
    // The rate has no point at the first pass and the first after the break.
    if (passesEachSide == 3) {
      EXPECT_EQ(pointsOfColour[QColor(Qt::red).rgb()], 6);
      EXPECT_EQ(pointsOfColour[QColor(Qt::darkGreen).rgb()], 4);
    }
    // The legend names each line once: the runs after a break have no marker of their own.
    int named = 0;
    for (QLegendMarker* marker : window.ChartView->chart()->legend()->markers()) {
      if (marker->label().isEmpty())
        EXPECT_FALSE(marker->isVisible());
      else
        ++named;
    }
    EXPECT_EQ(named, 4);
  }
}

}  // namespace

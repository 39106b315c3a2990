// The trend window over a long follow: the chart is drawn only while it is
// shown, at most about two points a pixel, and its axes still hold every pass.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLineSeries>
#include <QValueAxis>

#include "analysis/trend_window.h"
#include "analysis/vote_trend.h"
#include "support/dialog_recorder.h"

namespace {

constexpr int64_t kStart = 1798761600000;

// Pass `pass` of a follow every ten seconds: the target gains on a leader,
// loses votes twice, reads one absurd count once and overtakes.
analysis::TrendSample passAt(int64_t pass) {
  analysis::TrendSample sample;
  sample.timeMs = kStart + pass * 10000;
  sample.votes = int32_t(1000 + pass / 2 - (pass > 12000 ? 600 : 0) - (pass > 41000 ? 600 : 0) +
                         (pass == 20000 ? 90000 : 0));
  const int32_t other = int32_t(1400 + pass * 2 / 5);
  sample.rankInGroup = sample.votes >= other ? 1 : 2;
  sample.groupTop = std::max(sample.votes, other);
  if (sample.votes >= other) sample.runnerUp = other;
  return sample;
}

class TrendChartTest : public testing::Test {
 protected:
  void record(int64_t passes) {
    for (int64_t pass = int64_t(trend.samples().size()); pass < passes; ++pass)
      trend.record("http://a", "t", passAt(pass));
  }

  QLineSeries* series(const char* name) const {
    for (QAbstractSeries* one : window.ChartView->chart()->series())
      if (one->name() == QString::fromUtf8(name)) return static_cast<QLineSeries*>(one);
    return nullptr;
  }

  analysis::VoteTrend trend;
  DialogRecorder dialogs;
  TrendWindow window{trend, dialogs};
};

TEST_F(TrendChartTest, AWindowThatCannotBeSeenDrawsNothingUntilItIsShownOrRestored) {
  record(2);
  window.refresh();
  EXPECT_EQ(series("我的票数")->count(), 0);
  window.show();
  EXPECT_EQ(series("我的票数")->count(), 2);

  window.hide();
  record(3);
  window.refresh();
  EXPECT_EQ(series("我的票数")->count(), 2);
  window.show();
  EXPECT_EQ(series("我的票数")->count(), 3);
  EXPECT_TRUE(window.Summary->text().startsWith(QString::fromUtf8("我的票数：%1").arg(passAt(2).votes)));

  // Minimized, it is still visible to Qt, but nobody sees it drawn.
  window.showMinimized();
  record(4);
  window.refresh();
  EXPECT_EQ(series("我的票数")->count(), 3);
  window.showNormal();
  EXPECT_EQ(series("我的票数")->count(), 4);
  window.refresh();  // nothing new: nothing lost either
  EXPECT_EQ(series("我的票数")->count(), 4);
}

// A clock stepped back (NTP, by hand) puts a pass before the first: the time
// axis still spans every pass, from the earliest time to the latest.
TEST_F(TrendChartTest, TheTimeAxisSpansPassesRecordedAfterTheClockSteppedBack) {
  // No step here is a pause long enough to break the lines.
  const int64_t offsets[] = {0, 60000, -200000, 30000};
  for (const int64_t offset : offsets) {
    analysis::TrendSample sample = passAt(0);
    sample.timeMs += offset;
    trend.record("http://a", "t", sample);
  }
  window.show();
  auto* time = qobject_cast<QDateTimeAxis*>(window.ChartView->chart()->axes(Qt::Horizontal).value(0));
  ASSERT_NE(time, nullptr);
  EXPECT_LE(time->min().toMSecsSinceEpoch(), kStart - 200000);
  EXPECT_GE(time->max().toMSecsSinceEpoch(), kStart + 60000);
  EXPECT_EQ(series("我的票数")->count(), 4);
}

TEST_F(TrendChartTest, AWeekIsDrawnAFewPointsAColumnWithinAxesThatHoldEveryPass) {
  window.show();
  record(60480);
  window.refresh();
  QApplication::processEvents();  // the plot's final width
  QChart* chart = window.ChartView->chart();
  const auto pixels = [chart] { return int(chart->plotArea().width()); };
  ASSERT_GT(pixels(), 200);
  for (QAbstractSeries* one : chart->series()) {
    SCOPED_TRACE(one->name().toStdString());
    const auto* drawn = static_cast<QLineSeries*>(one);
    EXPECT_GE(drawn->count(), pixels() / 2);
    EXPECT_LE(drawn->count(), 2 * pixels());
    EXPECT_FALSE(drawn->pointsVisible());
  }
  // A wider plot has room for more.
  const int narrow = pixels(), narrowCount = int(series("我的票数")->count());
  window.resize(window.width() + 600, window.height());
  QApplication::processEvents();
  ASSERT_GT(pixels(), narrow + 400);
  EXPECT_GT(series("我的票数")->count(), narrowCount + 200);
  EXPECT_LE(series("我的票数")->count(), 2 * pixels());

  const QList<QPointF> votes = series("我的票数")->points();
  EXPECT_TRUE(votes.contains(QPointF(double(passAt(20000).timeMs), passAt(20000).votes)));  // the absurd count
  EXPECT_TRUE(votes.contains(QPointF(double(passAt(12001).timeMs), passAt(12001).votes)));  // after the first drop

  double countLow = 0, countHigh = 0, rateLow = 0, rateHigh = 0;
  for (size_t i = 0; i < trend.samples().size(); ++i) {
    const analysis::TrendSample& sample = trend.samples()[i];
    const double rival = double(analysis::rival(sample).value_or(sample.votes));
    countLow = std::min({countLow, double(sample.votes), rival, double(analysis::gap(sample))});
    countHigh = std::max({countHigh, double(sample.votes), rival, double(analysis::gap(sample))});
    const double rate = trend.votesPerMinute(i).value_or(0);
    rateLow = std::min(rateLow, rate);
    rateHigh = std::max(rateHigh, rate);
  }
  auto* count = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
  auto* rate = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(1));
  auto* time = qobject_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal).value(0));
  ASSERT_TRUE(count && rate && time);
  EXPECT_LE(count->min(), countLow);
  EXPECT_GE(count->max(), countHigh);
  EXPECT_LE(rate->min(), rateLow);
  EXPECT_GE(rate->max(), rateHigh);
  EXPECT_LE(time->min().toMSecsSinceEpoch(), kStart);
  EXPECT_GE(time->max().toMSecsSinceEpoch(), trend.samples().back().timeMs);
}

}  // namespace

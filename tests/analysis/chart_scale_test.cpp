// The trend chart's axes: labels that all differ and mean something, and the
// date on the time axis once the samples leave one day.
#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include "analysis/chart_scale.h"

namespace analysis {
namespace {

TEST(ChartScaleTest, TicksAreRoundStepsWhoseLabelsAllDiffer) {
  const struct {
    double low, high;
    double minStep;
    AxisScale expected;
  } cases[] = {
      // The small range of votes per minute that once read "0.1 0.1 0.1 0.0 0.0 0.0".
      {0, 0.13, 0, {0, 0.14, 8, 2}},
      {0, 1.1, 0, {0, 1.2, 7, 1}},
      {-0.4, 2.2, 0, {-0.5, 2.5, 7, 1}},
      {0, 0.0011, 0, {0, 0.0012, 7, 4}},
      // Counts step by whole votes, however small the range.
      {0, 1.1, 1, {0, 2, 3, 0}},
      {998, 1240, 1, {950, 1250, 7, 0}},
      {-30, 50, 1, {-40, 60, 6, 0}},
      // Counts near 2^31.
      {2147483000.0, 2147483647.0, 1, {2147483000.0, 2147483700.0, 8, 0}},
      // An empty range still gets a step.
      {5, 5, 1, {5, 6, 2, 0}},
      {0, 0, 0, {0, 1, 6, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
    const AxisScale scale = niceScale(c.low, c.high, 8, c.minStep);
    EXPECT_DOUBLE_EQ(scale.low, c.expected.low);
    EXPECT_DOUBLE_EQ(scale.high, c.expected.high);
    EXPECT_EQ(scale.tickCount, c.expected.tickCount);
    EXPECT_EQ(scale.decimals, c.expected.decimals);
    EXPECT_LE(scale.low, c.low);
    EXPECT_GE(scale.high, c.high);
    QSet<QString> labels;
    const double step = (scale.high - scale.low) / (scale.tickCount - 1);
    for (int tick = 0; tick < scale.tickCount; ++tick)
      labels.insert(QString::number(scale.low + tick * step, 'f', scale.decimals));
    EXPECT_EQ(labels.size(), scale.tickCount);
  }
}

TEST(ChartScaleTest, TheTimeAxisShowsTheDateOnceTheSamplesLeaveOneDay) {
  const QTimeZone shanghai("Asia/Shanghai");
  const int64_t midnight = 1798732800000;  // 2027-01-01 00:00 in Shanghai
  const int64_t hour = 3600000;
  const struct {
    const char* name;
    int64_t first, last;
    const char* format;
  } cases[] = {
      {"one pass", midnight + hour, midnight + hour, "HH:mm:ss"},
      {"within a day", midnight, midnight + 23 * hour, "HH:mm:ss"},
      {"across midnight", midnight - hour, midnight + hour, "MM-dd HH:mm"},
      {"a week", midnight + hour, midnight + 7 * 24 * hour, "MM-dd HH:mm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(timeAxisFormat(c.first, c.last, shanghai), c.format);
  }
  // The day is the zone's: 23:00 to 01:00 in Shanghai is one day in UTC.
  EXPECT_EQ(timeAxisFormat(midnight - hour, midnight + hour, QTimeZone::utc()), "HH:mm:ss");
}

}  // namespace
}  // namespace analysis

// The points the trend chart draws of a long history: few per pixel column, and
// none of what a reader looks for (a drop, a spike, a lead change) thinned away.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "analysis/chart_points.h"

namespace analysis {
namespace {

// `count` points one apart from x = `from`, their heights from `y`.
QList<QPointF> line(int count, const std::function<double(int)>& y, int from = 0) {
  QList<QPointF> points;
  for (int x = from; x < from + count; ++x) points << QPointF(x, y(x));
  return points;
}

double rising(int x) { return x; }

TEST(ChartPointsTest, EachColumnKeepsItsFirstLastLowestAndHighestPoint) {
  const struct {
    const char* name;
    QList<QPointF> points;
    double xFrom, xTo;
    int columns;
    qsizetype keptCount;
    QList<QPointF> mustKeep;
  } cases[] = {
      {"no points", {}, 0, 999, 10, 0, {}},
      {"one point", {{5, 7}}, 5, 5, 10, 1, {{5, 7}}},
      {"fewer points than columns", {{0, 3}, {1, -2}, {2, 8}, {3, 8}, {4, 0}}, 0, 4, 100, 5, {}},
      {"a steady rise: two a column", line(1000, rising), 0, 999, 10, 20, {}},
      {"a drop of one pass", line(1000, [](int x) { return x == 505 ? 0.0 : x; }), 0, 999, 10, 21, {{505, 0}}},
      {"a spike of one pass", line(1000, [](int x) { return x == 505 ? 5000.0 : x; }), 0, 999, 10, 21,
       {{505, 5000}}},
      // The gap turns negative for a few passes: the target led, briefly.
      {"a lead change and back", line(1000, [](int x) { return x >= 503 && x <= 506 ? -2.0 : 3.0; }), 0, 999, 10,
       21, {{503, -2}}},
      {"a spike and a drop in one column", line(1000, [](int x) { return x == 530 ? 900.0 : x == 560 ? -900.0 : 0; }),
       0, 999, 10, 22, {{530, 900}, {560, -900}}},
      // The rival appears only once the target's group has one.
      {"a series that starts late", line(400, rising, 600), 0, 999, 10, 8, {{600, 600}, {999, 999}}},
      // All passes at one instant are one column.
      {"a range of no width", line(50, [](int x) { return x % 7; }), 0, 0, 10, 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<QPointF> kept = columnExtremes(c.points, c.xFrom, c.xTo, c.columns);
    EXPECT_EQ(kept.size(), c.keptCount);
    for (const QPointF& point : c.mustKeep) EXPECT_TRUE(kept.contains(point)) << point.x() << "," << point.y();
    if (c.points.isEmpty()) continue;
    EXPECT_EQ(kept.front(), c.points.front());
    EXPECT_EQ(kept.back(), c.points.back());

    // Kept points are input points in their order, each once.
    qsizetype next = 0;
    for (const QPointF& point : kept) {
      while (next < c.points.size() && c.points[next] != point) ++next;
      ASSERT_LT(next, c.points.size()) << "not in order or not a sample: " << point.x();
      ++next;
    }
    std::map<int, int> perColumn;
    const double width = c.xTo > c.xFrom ? (c.xTo - c.xFrom) / c.columns : 1e300;
    for (const QPointF& point : kept) ++perColumn[std::min(int((point.x() - c.xFrom) / width), c.columns - 1)];
    for (const auto& [column, count] : perColumn) EXPECT_LE(count, 4) << "column " << column;
  }
}

// A follow's series read pass by pass, against the same series read whole: on
// columns whose edges are the slots' edges, the very same points are shown.
TEST(ChartPointsTest, AGrowingLineShowsWhatTheWholeSeriesWould) {
  const struct {
    const char* name;
    QList<QPointF> points;
  } cases[] = {
      {"a steady rise", line(65537, rising)},
      {"noise with a spike and a drop",
       line(65537, [](int x) { return x == 31337 ? 1e6 : x == 57777 ? -1e6 : x / 10.0 + (x * 7919 % 13); })},
      // The rival is gone for a long while, then back.
      {"a gap", line(20000, rising) + line(25537, rising, 40000)},
  };
  // 65,536 apart in 256 slots at most: slots of 512, two a column.
  constexpr int kSlots = 256, kColumns = 64;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GrowingLine growing(kSlots);
    for (const QPointF& point : c.points) growing.append(point);
    EXPECT_LT(growing.points().size(), c.points.size() / 20);
    EXPECT_EQ(growing.columnExtremes(0, 65536, kColumns), columnExtremes(c.points, 0, 65536, kColumns));
  }
}

}  // namespace
}  // namespace analysis

#include "analysis/chart_points.h"

#include <algorithm>
#include <array>

namespace analysis {

namespace {

// The column of x on a grid of `columns` from xFrom to xTo; beyond it, the nearest.
struct Grid {
  Grid(double xFrom, double xTo, int columns)
      : from(xFrom), columns(std::max(columns, 1)), perX(xTo > xFrom ? this->columns / (xTo - xFrom) : 0) {}
  // Clamped before the cast, which then truncates as floor would.
  int operator()(double x) const { return int(std::clamp((x - from) * perX, 0.0, double(columns - 1))); }

  double from;
  int columns;
  double perX;  // 0 for a range of no width (one pass, or all at one time): a single column
};

template <typename ColumnOf>
QList<QPointF> extremesBy(const QList<QPointF>& points, int columns, ColumnOf columnOf) {
  QList<QPointF> kept;
  kept.reserve(std::min(points.size(), qsizetype(columns) * 4));
  const qsizetype count = points.size();
  for (qsizetype first = 0; first < count;) {
    const auto column = columnOf(points[first].x());
    qsizetype low = first, high = first, end = first + 1;
    for (; end < count && columnOf(points[end].x()) == column; ++end) {
      if (points[end].y() < points[low].y()) low = end;
      if (points[end].y() > points[high].y()) high = end;
    }
    std::array<qsizetype, 4> picks{first, low, high, end - 1};
    std::sort(picks.begin(), picks.end());
    for (size_t i = 0; i < picks.size(); ++i)
      if (i == 0 || picks[i] != picks[i - 1]) kept << points[picks[i]];
    first = end;
  }
  return kept;
}

}  // namespace

QList<QPointF> columnExtremes(const QList<QPointF>& points, double xFrom, double xTo, int columns) {
  const Grid grid(xFrom, xTo, columns);
  return extremesBy(points, grid.columns, grid);
}

QList<QList<QPointF>> splitAtBreaks(const QList<QPointF>& points, const QList<double>& breaks) {
  QList<QList<QPointF>> runs(breaks.size() + 1);
  qsizetype run = 0;
  for (const QPointF& point : points) {
    while (run < breaks.size() && point.x() >= breaks[run]) ++run;
    runs[run] << point;
  }
  return runs;
}

void GrowingLine::append(QPointF point) {
  if (points_.isEmpty()) origin_ = point.x();
  if (slotOf(point.x()) >= maxSlots_) {
    // Slots of twice the width each hold two whole ones: their extremes are those of the pair.
    while (slotOf(point.x()) >= maxSlots_) slotWidth_ *= 2;
    points_ = extremesBy(points_, maxSlots_, [this](double x) { return slotOf(x); });
    lastSlotAt_ = points_.size();
    while (lastSlotAt_ > 0 && slotOf(points_[lastSlotAt_ - 1].x()) == slotOf(points_.back().x())) --lastSlotAt_;
  }
  if (!points_.isEmpty() && slotOf(point.x()) != slotOf(points_.back().x())) {
    const QList<QPointF> finished = extremesBy(points_.sliced(lastSlotAt_), 1, [](double) { return 0; });
    points_.resize(lastSlotAt_);
    points_ << finished;
    lastSlotAt_ = points_.size();
  }
  points_ << point;
}

QList<QPointF> GrowingLine::columnExtremes(double xFrom, double xTo, int columns) const {
  // Each slot goes whole to the column of its start, so a column's extremes are those of its slots.
  const Grid grid(xFrom, xTo, columns);
  return extremesBy(points_, grid.columns,
                    [&](double x) { return grid(origin_ + double(slotOf(x)) * slotWidth_); });
}

}  // namespace analysis

#pragma once
// What the trend chart draws of a long history: a few points per pixel column,
// chosen so that no drop, spike or lead change falls between them.
#include <QList>
#include <QPointF>

namespace analysis {

// Of `points` (x ascending), the first, last, lowest and highest point of each
// of `columns` equal columns from `xFrom` to `xTo`, in their order and each
// once: at most four a column, two where the line only rises or falls. Points
// beyond the range count to the nearest column.
QList<QPointF> columnExtremes(const QList<QPointF>& points, double xFrom, double xTo, int columns);

// `points` (x ascending) cut into the runs between breaks: each x in `breaks`
// (ascending) starts a new run with the first point at or after it, so no run
// spans a break. Always breaks.size() + 1 runs, some of them maybe empty.
QList<QList<QPointF>> splitAtBreaks(const QList<QPointF>& points, const QList<double>& breaks);

// A series that grows at its end, kept as the extremes of slots of x that
// double in width whenever there would be more than `maxSlots`: a finished
// slot is never read again, so following a week costs what following a day does.
class GrowingLine {
 public:
  GrowingLine() = default;
  explicit GrowingLine(int maxSlots) : maxSlots_(maxSlots) {}

  void append(QPointF point);  // x not below the last point's
  // Every slot's extremes, and the last slot's points as they came.
  const QList<QPointF>& points() const { return points_; }
  // The free columnExtremes over every point appended, each column's edges
  // moved to a slot's edge: by less than a slot, a fraction of a column.
  QList<QPointF> columnExtremes(double xFrom, double xTo, int columns) const;

 private:
  qsizetype slotOf(double x) const { return qsizetype((x - origin_) / slotWidth_); }

  int maxSlots_ = 4096;  // a few slots for each column of the widest plot
  double origin_ = 0;
  double slotWidth_ = 1;
  QList<QPointF> points_;
  qsizetype lastSlotAt_ = 0;  // where the last slot's points begin
};

}  // namespace analysis

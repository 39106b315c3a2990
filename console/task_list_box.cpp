#include "console/task_list_box.h"

#include <QScrollBar>

TaskListBox::TaskListBox(QWidget* parent) : QListWidget(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A line is drawn whole, never cut with "…": scrolling shows the part beyond the list's width.
  setTextElideMode(Qt::ElideNone);
}

void TaskListBox::setHorizontalExtent(int extent) {
  extent_ = extent;
  // The bar's visibility is decided here, never in updateGeometries: showing or
  // hiding it there resizes the viewport, which lays out again, without end.
  setHorizontalScrollBarPolicy(extent_ > viewport()->width() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  updateGeometries();
}

void TaskListBox::fitHorizontalExtent() {
  const QFontMetrics metrics(font());
  int extent = 0;
  for (int row = 0; row < count(); ++row) {
    const int width = metrics.horizontalAdvance(item(row)->text());
    if (extent < width) extent = width + 5;
  }
  setHorizontalExtent(extent);
}

void TaskListBox::updateGeometries() {
  QListWidget::updateGeometries();
  // Lines are drawn as wide as the contents, which Qt keeps to the list's width
  // while the bar is off and to one line's width with uniform sizes.
  if (contentsSize().width() < extent_) resizeContents(extent_, contentsSize().height());
  horizontalScrollBar()->setRange(0, std::max(0, extent_ - viewport()->width()));
}

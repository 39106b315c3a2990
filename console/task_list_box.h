#pragma once
// The task list box. Its horizontal scroll range is set by hand, as a list
// box's horizontal extent is, and does not follow the lines by itself: wide
// lines get a scroll bar only once the console's refresh has measured them.
// Lines are drawn whole over the extent, so scrolling shows their end.
#include <QListWidget>

class TaskListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit TaskListBox(QWidget* parent = nullptr);

  // The width in pixels over which the lines can be scrolled; a scroll bar
  // shows when it is wider than the list.
  void setHorizontalExtent(int extent);
  int horizontalExtent() const { return extent_; }

  // Sets the extent to the widest line in the list's font, plus 5.
  void fitHorizontalExtent();

 protected:
  void updateGeometries() override;

 private:
  int extent_ = 0;
};

#include "app/controls.h"
#include "app/main_window.h"
#include "console/task_list_box.h"

void TForm1::createConsoleControls() {
  GroupBox3 = makeGroupBox(TabSheet6, "GroupBox3", "投票任务列表", QRect(2, 4, 640, 341));
  ListBox1 = placeControl(new TaskListBox(GroupBox3), "ListBox1", QRect(24, 22, 585, 187));
  ListBox1->setSortingEnabled(false);
  ListBox1->setUniformItemSizes(true);
  QPalette menuBar = ListBox1->palette();
  menuBar.setColor(QPalette::Base, menuBar.color(QPalette::Window));
  ListBox1->setPalette(menuBar);

  Button11 = makeButton(GroupBox3, "Button11", "刷新任务列表", QRect(22, 220, 107, 30));
  Button8 = makeButton(GroupBox3, "Button8", "加票", QRect(145, 220, 56, 30));
  Button9 = makeButton(GroupBox3, "Button9", "终止任务", QRect(216, 219, 81, 31));
  Button18 = makeButton(GroupBox3, "Button18", "限速设置", QRect(312, 219, 81, 29));
  Button3 = makeButton(GroupBox3, "Button3", ">>查图<<", QRect(501, 219, 107, 30));
  auto note = [](QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
    setFontColor(makeLabel(parent, name, caption, geometry), Qt::blue);
  };
  note(GroupBox3, "Label58", "加量时请先在任务列表中 点中该任务（将该任务点成蓝色）  后点加票按钮", QRect(80, 256, 465, 13));
  note(GroupBox3, "Label69", "点查图按钮查看人工投票时的截图，截图您不用审核，会有工作人员在每天0点进行审核",
       QRect(40, 272, 553, 13));
  Memo5 = makeMemo(GroupBox3, "Memo5", QRect(12, 288, 617, 50));
  Memo5->setPlainText(QString::fromUtf8("双击任务列表里的任务 ，即在本框显示该任务内容"));
  note(TabSheet6, "Label70", "同一个微信号一共只能投一票的活动，发布任务后，如追加投票，一直使用加票功能来追加投票",
       QRect(8, 363, 617, 13));
  note(TabSheet6, "Label71", "同一个微信号每天都可投票的活动，任务发布后，当天追加票数使用加票功能，第二日 重新发布任务",
       QRect(8, 379, 633, 13));
  makeLabel(TabSheet6, "Label64", "你正好需要 我正好专业", QRect(8, 413, 153, 13));
}

void TForm1::connectConsole() {
  on(Button11, &QPushButton::clicked, &TForm1::Button11Click);
  on(Button8, &QPushButton::clicked, &TForm1::Button8Click);
  on(Button9, &QPushButton::clicked, &TForm1::Button9Click);
  on(Button18, &QPushButton::clicked, &TForm1::Button18Click);
  on(Button3, &QPushButton::clicked, &TForm1::Button3Click);
  on(ListBox1, &QListWidget::itemDoubleClicked, &TForm1::ListBox1DblClick);
}

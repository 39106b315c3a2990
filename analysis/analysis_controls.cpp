/*
 * Builds the controls of the link-analysis tab and then wires their signals to TForm1's handlers.
 * The first group box takes the pasted link, the analyse button and a scrolling area holding the
 * poll's fields, to which the board adds its group boxes. The second group box holds the target
 * picker, the rank and time rows, and the follow and trend controls. createAnalysisControls must
 * run before connectAnalysis, because the connections read the control pointers it sets. Timer1
 * and Timer2 must already exist when connectAnalysis runs.
 */
#include <QFrame>
#include <QScrollArea>
#include <QTimer>

#include "app/controls.h"
#include "app/keyboard_access.h"
#include "app/main_window.h"

// Every control gets a fixed pixel rectangle in its parent and no layout is used. Moving or
// widening one means shifting its neighbours by hand.
void TForm1::createAnalysisControls() {
  GroupBox2 = makeGroupBox(TabSheet1, "GroupBox2", "填写投票网址检测活动类型", QRect(2, 2, 448, 268));
  Memo1 = makeMemo(GroupBox2, "Memo1", QRect(8, 20, 250, 38));
  Button1 = makeButton(GroupBox2, "Button1", "分析网址", QRect(264, 20, 80, 38));
  // QWidget::font returns a copy, so the font is changed and then set back on the button.
  QFont bold = Button1->font();
  bold.setBold(true);
  Button1->setFont(bold);
  Label25 = makeLabel(GroupBox2, "Label25", "填写投票网址后", QRect(350, 22, 94, 15));
  Label32 = makeLabel(GroupBox2, "Label32", "点击分析网址", QRect(350, 40, 94, 15));
  Label37 = makeLabel(GroupBox2, "Label37", "(软件视频教程 )", QRect(346, 0, 98, 15));
  QFont link = Label37->font();
  link.setUnderline(true);
  Label37->setFont(link);
  setFontColor(Label37, Qt::blue);
  Label37->setCursor(Qt::PointingHandCursor);
  makeFocusableLink(Label37);

  // The content widget starts 415x104, just tall enough for the poll fields and the separator. The
  // board stacks its group boxes below 104 and grows this widget, and ClearBoard shrinks it back
  // to this size.
  ScrollBox1 = placeControl(new QScrollArea(GroupBox2), "ScrollBox1", QRect(5, 64, 437, 200));
  ScrollBox1Content = new QWidget;
  ScrollBox1Content->setObjectName("ScrollBox1Content");
  ScrollBox1Content->resize(415, 104);
  ScrollBox1->setWidget(ScrollBox1Content);
  QWidget* box = ScrollBox1Content;
  Label7 = makeLabel(box, "Label7", "活动标题", QRect(4, 6, 60, 15));
  Label9 = makeLabel(box, "Label9", "", QRect(66, 4, 345, 19));
  Label1 = makeLabel(box, "Label1", "活动截止时间 ", QRect(4, 28, 84, 15));
  Label2 = makeLabel(box, "Label2", "", QRect(90, 28, 130, 15));
  Label3 = makeLabel(box, "Label3", "投票人数", QRect(226, 28, 56, 15));
  Label36 = makeLabel(box, "Label36", "(底票)", QRect(282, 28, 40, 15));
  Label4 = makeLabel(box, "Label4", "", QRect(324, 28, 88, 15));
  Label5 = makeLabel(box, "Label5", "是/否 关注公众号", QRect(4, 46, 110, 15));
  Label6 = makeLabel(box, "Label6", "", QRect(116, 46, 100, 15));
  // The value labels that the analysis fills are red; their caption labels keep the default
  // colour.
  for (QLabel* value : {Label2, Label4, Label6}) setFontColor(value, Qt::red);
  setFontColor(Label36, Qt::blue);
  Panel1 = placeControl(new QFrame(box), "Panel1", QRect(0, 60, 415, 2));
  Panel1->setFrameShape(QFrame::HLine);

  GroupBox4 = makeGroupBox(TabSheet1, "GroupBox4", "得票排名", QRect(452, 2, 197, 268));
  Label17 = makeLabel(GroupBox4, "Label17", "目标选手：", QRect(6, 20, 70, 15));
  // The combo is editable because the board code writes a typed or chosen target into its edit
  // text and keeps that text while adding entries.
  ComboBox1 = placeControl(new QComboBox(GroupBox4), "ComboBox1", QRect(6, 38, 185, 22));
  ComboBox1->setEditable(true);
  // Caption and value share one row: the caption at x 6 (70 wide), the value at x 78 (113 wide).
  // Rows are placed 22 pixels apart.
  auto row = [&](QLabel*& caption, const char* captionName, const char* text, QLabel*& value, const char* valueName,
                 int top) {
    caption = makeLabel(GroupBox4, captionName, text, QRect(6, top, 70, 15));
    value = makeLabel(GroupBox4, valueName, "", QRect(78, top, 113, 15));
  };
  row(Label8, "Label8", "当页名次：", Label15, "Label15", 70);
  row(Label10, "Label10", "当组名次：", Label14, "Label14", 92);
  row(Label11, "Label11", "我的票数：", Label13, "Label13", 114);
  row(Label12, "Label12", "组最高票：", Label16, "Label16", 136);
  setFontColor(Label15, Qt::magenta);
  setFontColor(Label14, Qt::magenta);
  setFontColor(Label16, Qt::red);
  Label22 = makeLabel(GroupBox4, "Label22", "截止时间：", QRect(6, 166, 70, 15));
  Label21 = makeLabel(GroupBox4, "Label21", "", QRect(6, 184, 185, 15));
  Label23 = makeLabel(GroupBox4, "Label23", "当前时间：", QRect(6, 210, 70, 15));
  Label24 = makeLabel(GroupBox4, "Label24", "", QRect(6, 228, 185, 15));
  // The countdown sits on the closing-time caption's row, to its right, with the closing time
  // itself on the line below.
  CloseCountdown = makeLabel(GroupBox4, "CloseCountdown", "", QRect(80, 166, 111, 15));
  setFontColor(Label21, Qt::red);
  setFontColor(CloseCountdown, Qt::red);
  setFontColor(Label24, Qt::red);
  // The visible face of CheckBox1, which lies out of reach.
  FollowCheck = placeControl(new QCheckBox(QString::fromUtf8("自动跟踪"), GroupBox4), "FollowCheck",
                             QRect(6, 245, 110, 20));
  // The free corner under the current time, inside the ranks it charts.
  TrendButton = makeButton(GroupBox4, "TrendButton", "趋势图", QRect(121, 245, 70, 20));

  // Re-analysis controls sit beyond the box's right edge, out of sight.
  CheckBox1 = placeControl(new QCheckBox(QString::fromUtf8("循环自动获取投票结果"), GroupBox4), "CheckBox1",
                           QRect(254, 20, 160, 17));
  // The repeat interval is chosen from a fixed list of seconds.
  ComboBox2 = placeControl(new QComboBox(GroupBox4), "ComboBox2", QRect(254, 42, 50, 21));
  // Seconds 3 to 30 fill indexes 0 to 27, and 35, 40, 50 and 60 follow.
  for (int seconds = 3; seconds <= 30; ++seconds) ComboBox2->addItem(QString::number(seconds));
  for (int seconds : {35, 40, 50, 60}) ComboBox2->addItem(QString::number(seconds));
  // Index 7 is 3 + 7, so the preselected interval is 10 seconds.
  ComboBox2->setCurrentIndex(7);
  ComboBox2->setEnabled(false);
  Label20 = makeLabel(GroupBox4, "Label20", "秒循环/1次", QRect(308, 46, 70, 15));
  Label19 = makeLabel(GroupBox4, "Label19", "循环次数：", QRect(254, 70, 70, 15));
  // The pass number is written here at the start of each analysis pass.
  Label18 = makeLabel(GroupBox4, "Label18", "", QRect(326, 70, 50, 15));
}

// `on` ties each signal to a TForm1 member. Calling this twice would connect every handler twice.
void TForm1::connectAnalysis() {
  on(Button1, &QPushButton::clicked, &TForm1::Button1Click);
  on(Timer2, &QTimer::timeout, &TForm1::Timer2Timer);
  on(TrendButton, &QPushButton::clicked, &TForm1::TrendButtonClick);
  connectFollow(FollowCheck);
  // Timer1 refreshes the close countdown on each tick, separately from Timer2's handler.
  on(Timer1, &QTimer::timeout, &TForm1::ShowCloseCountdown);
}

// The main window for the keyboard and screen readers: every control named,
// Tab in layout order, page by page and group by group.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>

#include "app/keyboard_access.h"
#include "app/main_window.h"

void TForm1::SetUpKeyboardAccess() {
  const auto label = [this](const char* name) { return findChild<QLabel*>(name); };
  std::vector<KeyboardStop> stops = {
      {Edit1, Label26},
      {Edit2, Label27},
      {Button4},
      {Button5},
      {Button7},
      {Button10},
      {Button13},
      {PageControl1, nullptr, QString::fromUtf8("功能页")},
      // 微信投票
      {Label37, nullptr, QString::fromUtf8("软件视频教程")},
      {Memo1, nullptr, GroupBox2->title()},
      {Button1},
      {ScrollBox1, nullptr, QString::fromUtf8("投票活动与选手票数")},
  };
  // The board is made anew with each pass; its buttons follow the box that shows them.
  for (QRadioButton* option : OptionButtonTable)
    if (option) stops.push_back({option});
  const std::vector<KeyboardStop> rest = {
      {CheckBox1},
      {ComboBox1, Label17},
      {ComboBox2, Label20},
      {FollowCheck},
      {TrendButton},
      {Label35, nullptr, QString::fromUtf8("点击查看范例")},
      {Edit3, Label28},
      {Edit4, Label29},
      {Button16},
      {Edit5, Label31},
      {Edit6, Label33},
      {Edit10, Label43},
      {RadioButton1},
      {RadioButton2},
      {Edit9, Label41},
      {Button17},
      // 微信关注粉丝
      {Edit12, label("Label42")},
      {Edit14, label("Label47")},
      {Edit13, label("Label46")},
      {Button12},
      // 网址阅读量-真人点击
      {Edit18, label("Label54")},
      {Edit20, label("Label56")},
      {Edit19, label("Label55")},
      {Button15},
      {Memo7, nullptr, QString::fromUtf8("阅读量说明")},
      // 任务列表总控台
      {ListBox1, nullptr, GroupBox3->title()},
      {Button11},
      {Button8},
      {Button9},
      {Button18},
      {Button3},
      {Memo5, nullptr, QString::fromUtf8("任务内容")},
      {Button2},
      {Memo3, nullptr, QString::fromUtf8("公告")},
  };
  stops.insert(stops.end(), rest.begin(), rest.end());
  setKeyboardStops(stops);
  // Never seen (beyond GroupBox4's edge, or shown outside the client area): a key
  // there would act with nothing to show for it.
  for (QWidget* unseen : std::initializer_list<QWidget*>{CheckBox1, ComboBox2, Button2})
    unseen->setFocusPolicy(Qt::NoFocus);
}

#include "app/controls.h"
#include "app/keyboard_access.h"
#include "app/main_window.h"

void TForm1::createPublishingControls() {
  GroupBox1 = makeGroupBox(TabSheet1, "GroupBox1", "发布投票任务", QRect(2, 274, 647, 152));
  Label28 = makeLabel(GroupBox1, "Label28", "任务步骤：", QRect(8, 24, 66, 15));
  Edit3 = makeEdit(GroupBox1, "Edit3", "官方投票自动生成步骤。三方投票请认真填写投票步骤，请看视频教程或者范例",
                   QRect(76, 20, 470, 22));
  Label35 = makeLabel(GroupBox1, "Label35", "(点击查看范例 )", QRect(540, 0, 100, 15));
  QFont link = Label35->font();
  link.setUnderline(true);
  Label35->setFont(link);
  setFontColor(Label35, Qt::blue);
  Label35->setCursor(Qt::PointingHandCursor);
  makeFocusableLink(Label35);
  Label35->setVisible(false);
  Label29 = makeLabel(GroupBox1, "Label29", "投票网址：", QRect(8, 52, 66, 15));
  Edit4 = makeEdit(GroupBox1, "Edit4", "", QRect(76, 48, 470, 22));
  Button16 = makeButton(GroupBox1, "Button16", ".To官方", QRect(556, 47, 80, 24));

  Label31 = makeLabel(GroupBox1, "Label31", "需求数量：", QRect(8, 80, 66, 15));
  Edit5 = makeEdit(GroupBox1, "Edit5", "100", QRect(76, 76, 64, 22));
  Label33 = makeLabel(GroupBox1, "Label33", "单价：", QRect(150, 80, 40, 15));
  Edit6 = makeEdit(GroupBox1, "Edit6", "", QRect(190, 76, 56, 22));
  Edit6->setEnabled(false);
  Label43 = makeLabel(GroupBox1, "Label43", "限速：", QRect(256, 80, 40, 15));
  Edit10 = makeEdit(GroupBox1, "Edit10", "", QRect(296, 76, 44, 22));
  setFontColor(Edit10, Qt::red);
  Label51 = makeLabel(GroupBox1, "Label51", "(1分钟最多多少票 0为不限制)", QRect(344, 80, 180, 15));
  setFontColor(Label51, Qt::blue);

  RadioButton1 = placeControl(new QRadioButton(QString::fromUtf8("每个微信号只能投一次"), GroupBox1), "RadioButton1",
                              QRect(8, 104, 170, 20));
  RadioButton2 = placeControl(new QRadioButton(QString::fromUtf8("每个微信号每天可投"), GroupBox1), "RadioButton2",
                              QRect(184, 104, 170, 20));
  Label41 = makeLabel(GroupBox1, "Label41", "公众号：", QRect(8, 130, 56, 15));
  Edit9 = makeEdit(GroupBox1, "Edit9", "", QRect(76, 126, 180, 22));
  setFontColor(Edit9, Qt::darkGreen);
  Label45 = makeLabel(GroupBox1, "Label45", "*<-----关注任务必填*", QRect(262, 130, 150, 15));
  setFontColor(Label45, Qt::blue);
  Button17 = makeButton(GroupBox1, "Button17", "发布投票任务", QRect(516, 100, 120, 44));

  Label39 = makeLabel(centralWidget(), "Label39", "(需求数量大于100票会全速 )", QRect(300, 618, 200, 13));
  Label40 = makeLabel(GroupBox1, "Label40", "(填写投票网址会方便 投手 操作，提高投票速度 )", QRect(76, 150, 300, 13));
  Label40->setVisible(false);
}

void TForm1::connectPublishing() {
  on(Button16, &QPushButton::clicked, &TForm1::Button16Click);
  on(Button17, &QPushButton::clicked, &TForm1::Button17Click);
  on(Button12, &QPushButton::clicked, &TForm1::Button12Click);
  on(Button15, &QPushButton::clicked, &TForm1::Button15Click);
}

/*
 * Builds the log-in strip: a group box holding the account and password fields with their log-in
 * and register buttons. Over the same area it places the logged-in controls: the underlined status
 * label and the log-out and balance buttons, all hidden at first. ShowLoggedIn and Button7Click
 * swap the two sets by hiding one and showing the other. connectLoginStrip wires each of the five
 * buttons to its handler.
 */
#include "app/controls.h"
#include "app/main_window.h"

void TForm1::createLoginStrip() {
  QWidget* client = centralWidget();
  GroupBox5 = makeGroupBox(client, "GroupBox5", "登陆:", QRect(2, 2, 658, 45));
  Label26 = makeLabel(GroupBox5, "Label26", "帐号：", QRect(8, 20, 40, 15));
  Edit1 = makeEdit(GroupBox5, "Edit1", "", QRect(48, 16, 130, 22));
  Label27 = makeLabel(GroupBox5, "Label27", "密码", QRect(190, 20, 30, 15));
  Edit2 = makeEdit(GroupBox5, "Edit2", "", QRect(222, 16, 130, 22));
  Edit2->setEchoMode(QLineEdit::Password);
  Button4 = makeButton(GroupBox5, "Button4", "登陆", QRect(362, 14, 64, 26));
  Button5 = makeButton(GroupBox5, "Button5", "注册", QRect(432, 14, 64, 26));

  // Lies over the account label and field; only one of the two sets is visible at a time.
  Label34 = makeLabel(GroupBox5, "Label34", "", QRect(8, 17, 420, 20));
  QFont statusFont = Label34->font();
  statusFont.setUnderline(true);
  // The application font is sized in pixels, where a point size reads as none.
  if (statusFont.pixelSize() > 0) {
    statusFont.setPixelSize(statusFont.pixelSize() + 1);
  } else {
    statusFont.setPointSizeF(statusFont.pointSizeF() + 1);
  }
  Label34->setFont(statusFont);
  Label34->setVisible(false);
  // Button7 takes Button5's place from x=432 and is shown only after log-in.
  Button7 = makeButton(GroupBox5, "Button7", "退出登陆", QRect(432, 14, 76, 26));
  Button7->setVisible(false);
  Button10 = makeButton(GroupBox5, "Button10", "刷新余额", QRect(514, 14, 76, 26));
  Button10->setVisible(false);

  // Lies over the right end of the strip and stays in both of its states.
  Button13 = makeButton(client, "Button13", "充值", QRect(603, 14, 51, 25));
  // Raised because the group box, created earlier, overlaps it, so the button stays on top.
  Button13->raise();
}

void TForm1::connectLoginStrip() {
  on(Button4, &QPushButton::clicked, &TForm1::Button4Click);
  on(Button5, &QPushButton::clicked, &TForm1::Button5Click);
  on(Button7, &QPushButton::clicked, &TForm1::Button7Click);
  on(Button10, &QPushButton::clicked, &TForm1::Button10Click);
  on(Button13, &QPushButton::clicked, &TForm1::Button13Click);
}

/*
 * Builds the fixed-size dialog that asks for the target contestant. It has an editable combo box
 * and an OK button that only closes the window, leaving the choice for whoever reads ComboBox1.
 */
#include "analysis/target_dialog.h"

#include "app/controls.h"
#include "app/keyboard_access.h"

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Dialog) {
  setObjectName("TForm3");
  setWindowTitle(QString::fromUtf8("目标选手设置"));
  setFixedSize(415, 115);
  Label1 = makeLabel(this, "Label1", "目标选手：", QRect(16, 24, 70, 15));
  ComboBox1 = placeControl(new QComboBox(this), "ComboBox1", QRect(90, 20, 297, 22));
  ComboBox1->setEditable(true);
  Button1 = makeButton(this, "Button1", "确定", QRect(164, 64, 80, 28));
  connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
  setKeyboardStops({{ComboBox1, Label1}, {Button1}});
}

void TForm3::Button1Click() { close(); }

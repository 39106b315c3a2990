#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/main_window.h"

// The caption of Button16 names the mode a click switches to, so it carries the mode.
void TForm1::Button16Click() {
  if (Button16->text() == QString::fromUtf8(".To官方")) {
    EnterOfficialMode();
  } else {
    EnterThirdPartyMode();
  }
}

void TForm1::EnterOfficialMode() {
  Button16->setText(QString::fromUtf8(".To三方"));
  RadioButton1->setChecked(true);
  Edit9->clear();
  Edit9->setEnabled(false);
  Edit10->setText("0");
  for (QWidget* control : std::initializer_list<QWidget*>{Label41, Label45, Edit9, RadioButton1, RadioButton2})
    control->hide();
}

void TForm1::EnterThirdPartyMode() {
  Button16->setText(QString::fromUtf8(".To官方"));
  Edit9->clear();
  Edit9->setEnabled(true);
  Edit10->setText("30");
  for (QWidget* control : std::initializer_list<QWidget*>{Label41, Label45, Edit9, RadioButton1, RadioButton2})
    control->show();
}

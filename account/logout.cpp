// Log-out: forgets the session; what was typed and what was read stays.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/main_window.h"

void TForm1::Button7Click() {
  UserName.clear();
  BalanceText.clear();
  Password.clear();
  Edit7->clear();
  Label34->hide();
  for (QWidget* loginControl : std::initializer_list<QWidget*>{Label26, Label27, Edit1, Edit2, Button4, Button5})
    loginControl->show();
  Button7->hide();
  Button10->hide();
}

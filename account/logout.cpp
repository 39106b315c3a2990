// Log-out: forgets the session and its status line; what was typed and what was read stays.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/main_window.h"

void TForm1::Button7Click() {
  // A request still under way comes back in the next session and is dropped.
  ForgetSession();
  // The recharge window copies the status line, so a hidden one must not still claim a log-in.
  Label34->clear();
  Label34->hide();
  for (QWidget* loginControl : std::initializer_list<QWidget*>{Label26, Label27, Edit1, Edit2, Button4, Button5})
    loginControl->show();
  Button7->hide();
  Button10->hide();
}

// The strip's two buttons that open the account windows.
#include "account/account_messages.h"
#include "account/recharge_window.h"
#include "account/registration_window.h"
#include "app/dialogs.h"
#include "app/main_window.h"

void TForm1::Button5Click() { dialogs().execModal(*Form6); }

void TForm1::Button13Click() {
  if (UserName.empty()) return showMessage(msg::LogInFirst());
  Form7->show();
  Form7->raise();
  Form7->activateWindow();
}

// The balance: re-read from the platform's balance page into the status line.
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

#include "account/account_messages.h"
#include "account/account_page.h"
#include "app/main_window.h"
#include "net/gbk.h"
#include "net/http_client.h"

TForm1::BalanceRead TForm1::ReReadBalance() {
  try {
    HttpClient client(settings().connectTo, settings().httpLimits);
    client.setUserAgent(user_agent::desktopBrowser);
    return ReReadBalance(client);
  } catch (const HttpError&) {
    return BalanceRead::Failed;
  }
}

TForm1::BalanceRead TForm1::ReReadBalance(HttpClient& client) {
  std::string page;
  try {
    page = client.get(account::balanceUrl(settings().platformBase, UserName, Password));
  } catch (const HttpError&) {
    return BalanceRead::Failed;
  }
  BalanceText = account::balanceFrom(page);
  Label34->setText(gbk::toQString(account::statusLine(UserName, BalanceText)));
  return account::holdsBalance(page) ? BalanceRead::Read : BalanceRead::NoMarker;
}

void TForm1::ReReadBalanceAfterTask(HttpClient* client) {
  const BalanceRead read = client != nullptr ? ReReadBalance(*client) : ReReadBalance();
  if (read == BalanceRead::Failed) showMessage(msg::RefreshFailed());
}

void TForm1::Button10Click() {
  Button10->setEnabled(false);
  const auto reenable = qScopeGuard([this] { Button10->setEnabled(true); });
  if (UserName.empty()) return showMessage(msg::PleaseLogInOrRegister());
  switch (ReReadBalance()) {
    case BalanceRead::Read:
      return showMessage(msg::BalanceRefreshed());
    case BalanceRead::Failed:
      return showMessage(msg::RefreshFailed());
    case BalanceRead::NoMarker:
      return;
  }
}

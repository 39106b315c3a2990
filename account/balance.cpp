// The balance: re-read from the platform's balance page into the status line.
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

#include "account/account_messages.h"
#include "account/account_page.h"
#include "app/main_window.h"
#include "net/gbk.h"
#include "net/http_client.h"

// Constructing and using the client both sit inside the try, so a failure at either step becomes
// Failed.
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
  // The generation is taken before the GET. If a log-out or a new log-in bumps it while the
  // request runs, the answer is dropped as SessionEnded and is not written into the strip.
  const uint64_t session = SessionGeneration;
  std::string page;
  try {
    page = client.get(account::balanceUrl(settings().platformBase, UserName, Password));
  } catch (const HttpError&) {
    return SessionEndedSince(session) ? BalanceRead::SessionEnded : BalanceRead::Failed;
  }
  if (SessionEndedSince(session)) return BalanceRead::SessionEnded;
  // Both the text and the label are updated even when the marker is missing. In that case the
  // amount is usually empty, and NoMarker lets callers stay silent.
  BalanceText = account::balanceFrom(page);
  Label34->setText(gbk::toQString(account::statusLine(UserName, BalanceText)));
  return account::holdsBalance(page) ? BalanceRead::Read : BalanceRead::NoMarker;
}

bool TForm1::ReReadBalanceAfterTask(HttpClient* client) {
  // Uses the caller's client when one is given. Only Failed is reported to the customer. The
  // result is false only when the session ended, so the caller can tell a vanished session from a
  // finished read.
  const BalanceRead read = client != nullptr ? ReReadBalance(*client) : ReReadBalance();
  if (read == BalanceRead::Failed) showMessage(msg::RefreshFailed());
  return read != BalanceRead::SessionEnded;
}

void TForm1::Button10Click() {
  Button10->setEnabled(false);
  // The guard re-enables the button on every return, the early not-logged-in return included.
  const auto reenable = qScopeGuard([this] { Button10->setEnabled(true); });
  if (UserName.empty()) return showMessage(msg::PleaseLogInOrRegister());
  switch (ReReadBalance()) {
    case BalanceRead::Read:
      return showMessage(msg::BalanceRefreshed());
    case BalanceRead::Failed:
      return showMessage(msg::RefreshFailed());
    case BalanceRead::NoMarker:
    case BalanceRead::SessionEnded:
      return;
  }
}

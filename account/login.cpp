// Log-in: the form POST, the account page it leads to, and the logged-in strip.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <atomic>
#include <memory>
#include <optional>

#include "account/account_messages.h"
#include "account/account_page.h"
#include "account/form_post.h"
#include "account/recharge_window.h"
#include "app/main_window.h"
#include "net/wait.h"
#include "net/gbk.h"
#include "net/http_client.h"
#include "net/text.h"

// Order matters here: ForgetSession bumps the generation before it is taken, so the previous
// session's requests are dropped and this attempt compares against the new value.
void TForm1::Button4Click() {
  PageControl1->setCurrentIndex(kTaskConsolePage);
  if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) return showMessage(msg::LoginFieldsEmpty());
  Button4->setEnabled(false);
  const auto reenable = qScopeGuard([this] { Button4->setEnabled(true); });

  ForgetSession();
  const uint64_t session = SessionGeneration;

  // Both fields are trimmed and converted to GBK before they are joined into the form line.
  const std::string line = "user=" + text::trimmed(gbk::fromQString(Edit1->text())) +
                           "&pass=" + text::trimmed(gbk::fromQString(Edit2->text())) + "&1=+";
  account::SessionCookies cookies;
  const std::string site = settings().platformSiteName();
  // nullopt means the session ended during the POST, and nothing is shown. An empty string means a
  // failure whose message is already shown.
  const std::optional<std::string> answered = PostAccountForm("/dl.php", line, msg::LoginNetworkFailure(site), cookies);
  if (!answered) return;
  const std::string& page = *answered;

  if (account::isLoggedInPage(page)) {
    showMessage(msg::LoggedIn());
    PageControl1->setCurrentIndex(kTaskConsolePage);
    // The cookies were read from the redirect inside PostAccountForm, which also loaded UserName
    // and the balance.
    TakeSession(cookies);
    ShowLoggedIn();
    LoadRechargePicture();
    // Logged out while the picture came: no list for an empty user name.
    if (SessionEndedSince(session)) return;
    // LoginListDone is reset before the refresh starts; the wait below uses only this refresh's
    // own flag.
    LoginListDone = false;
    // Its own list: another refresh ending first does not end this wait.
    const std::shared_ptr<const std::atomic<bool>> listDone = StartTaskListRefresh();
    waitUntil([&listDone] { return listDone->load(); });
  } else if (account::isWrongPasswordPage(page)) {
    showMessage(msg::LoginWrongPassword());
  } else {
    showMessage(msg::LoginDataError(site));
  }
}

std::optional<std::string> TForm1::PostAccountForm(const std::string& path, const std::string& line,
                                                   const std::string& networkFailure,
                                                   account::SessionCookies& cookies) {
  // Taken here as well as in the caller, so the answer is dropped if the session changes while
  // this POST runs.
  const uint64_t session = SessionGeneration;
  HttpClient client(settings().connectTo, settings().httpLimits);
  client.setUserAgent(user_agent::desktopBrowser);
  client.setReferer(settings().platformBase + path);
  const account::FormAnswer answer = account::postFollowingRedirect(client, settings().platformBase + path, {line});
  if (SessionEndedSince(session)) return std::nullopt;
  // Cookies are taken whenever a redirect came, even when following it failed.
  if (answer.redirected) cookies = account::sessionCookies(answer.redirectHeaders);
  if (answer.failed) {
    showMessage(networkFailure);
    return std::string();
  }
  // Account fields are read only from a page reached through the redirect; a direct answer leaves
  // them unchanged.
  if (answer.redirected) ReadAccountPage(answer.page);
  return answer.page;
}

void TForm1::ForgetSession() {
  // Bumping the generation makes every generation already taken stale. Edit7 holds the cookie line
  // that the recharge POST sends.
  ++SessionGeneration;
  Edit7->clear();
  UserName.clear();
  BalanceText.clear();
  Password.clear();
}

void TForm1::ReadAccountPage(std::string_view page) {
  account::AccountPage read = account::readAccountPage(page);
  UserName = std::move(read.userName);
  BalanceText = std::move(read.balanceText);
  RechargeInfo = std::move(read.rechargeInfo);
  UnitPrice = std::move(read.unitPrice);
  const QString price = gbk::toQString(UnitPrice);
  // The same unit price is put into all three price boxes.
  for (QLineEdit* priceBox : {Edit6, Edit13, Edit19}) priceBox->setText(price);
}

void TForm1::TakeSession(const account::SessionCookies& cookies) {
  Edit7->setText(gbk::toQString(account::cookieLine(cookies)));
  // Password holds the pass cookie, not the typed password; balanceUrl later sends this value as
  // `pass`.
  Password = cookies.pass;
}

void TForm1::ShowLoggedIn() {
  Label34->setText(gbk::toQString(account::statusLine(UserName, BalanceText)));
  for (QWidget* loginControl : std::initializer_list<QWidget*>{Label26, Label27, Edit1, Edit2, Button4, Button5})
    loginControl->hide();
  Label34->show();
  Button7->show();
  // Form7 can still be null here, in which case the recharge text is only kept in RechargeInfo.
  if (Form7 != nullptr) Form7->Label3->setText(gbk::toQString(RechargeInfo));
  Button10->show();
}

/*
 * Builds the registration dialog. On its button it checks the three fields and posts the
 * registration form through the main window's PostAccountForm. On a logged-in answer it takes over
 * the new session the same way log-in does, then closes. The main window's session is forgotten
 * before the POST, so a failed registration leaves no one logged in. Every click runs through
 * main_.runGuarded.
 */
#include "account/registration_window.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <optional>

#include "account/account_messages.h"
#include "account/account_page.h"
#include "app/controls.h"
#include "app/keyboard_access.h"
#include "app/main_window.h"
#include "net/gbk.h"
#include "net/text.h"

TForm6::TForm6(TForm1& main, QWidget* parent) : QWidget(parent, Qt::Dialog), main_(main) {
  makeFixedWindow(this, Qt::Dialog, "TForm6", "注册", QRect(370, 148, 228, 185));

  Label1 = makeLabel(this, "Label1", "帐号：", QRect(16, 17, 44, 15));
  Edit1 = makeEdit(this, "Edit1", "", QRect(64, 13, 145, 22));
  Label2 = makeLabel(this, "Label2", "密码：", QRect(16, 46, 44, 15));
  Edit2 = makeEdit(this, "Edit2", "", QRect(64, 42, 145, 22));
  Edit2->setEchoMode(QLineEdit::Password);
  Label4 = makeLabel(this, "Label4", "QQ号：", QRect(16, 75, 44, 15));
  Edit3 = makeEdit(this, "Edit3", "", QRect(64, 71, 145, 22));
  Label5 = makeLabel(this, "Label5", "（请填写QQ用于找回秘码）", QRect(50, 97, 170, 15));
  setFontColor(Label5, Qt::red);
  Label3 = makeLabel(this, "Label3", "（用户名与密码不得相同或相类似）", QRect(8, 119, 214, 15));
  setFontColor(Label3, Qt::red);
  Button1 = makeButton(this, "Button1", "点击注册", QRect(64, 145, 100, 28));
  setKeyboardStops({{Edit1, Label1}, {Edit2, Label2}, {Edit3, Label4}, {Button1}});
  connect(Button1, &QPushButton::clicked, this, [this] { main_.runGuarded([this] { Button1Click(); }); });
}

void TForm6::Button1Click() {
  // A second click while the platform answers would register the name again.
  Button1->setEnabled(false);
  const auto reenable = qScopeGuard([this] { Button1->setEnabled(true); });
  // The checks look at the texts as typed; only the form line is trimmed.
  const std::string name = gbk::fromQString(Edit1->text());
  const std::string password = gbk::fromQString(Edit2->text());
  const std::string qq = gbk::fromQString(Edit3->text());
  // The empty checks must come first: every string contains the empty string, so the similarity
  // test below would otherwise refuse every empty field.
  if (name.empty()) return main_.showMessage(msg::AccountNameEmpty());
  if (password.empty()) return main_.showMessage(msg::PasswordEmpty());
  if (qq.empty()) return main_.showMessage(msg::QQEmpty());
  // Either text containing the other is refused. For example, name "abc" with password "abc123"
  // fails, because the password contains the name.
  if (text::contains(name, password) || text::contains(password, name))
    return main_.showMessage(msg::NameLikePassword());

  main_.ForgetSession();

  // The pay and name fields are sent with fixed values; only user, pass and qq come from the form.
  const std::string line = "user=" + text::trimmed(name) + "&pass=" + text::trimmed(password) +
                           "&pay=123&name=456&qq=" + text::trimmed(qq) + "&ty=0&1=+";
  const std::string site = main_.settings().platformSiteName();
  account::SessionCookies cookies;
  const std::optional<std::string> answered =
      main_.PostAccountForm("/zc.php", line, msg::RegistrationNetworkFailure(site), cookies);
  // nullopt means the session ended during the POST; nothing is shown and the dialog stays open.
  if (!answered) return;
  const std::string& page = *answered;
  // The task console is shown whether or not the registration succeeded.
  main_.PageControl1->setCurrentIndex(TForm1::kTaskConsolePage);

  if (account::isLoggedInPage(page)) {
    main_.showMessage(msg::Registered());
    main_.TakeSession(cookies);
    main_.ShowLoggedIn();
    main_.LoadRechargePicture();
    // Closes only on success, so the typed fields stay for another try after a failure.
    close();
  } else if (account::isTakenNamePage(page)) {
    main_.showMessage(msg::NameTaken());
  } else {
    main_.showMessage(msg::RegistrationFailed(site));
  }
}

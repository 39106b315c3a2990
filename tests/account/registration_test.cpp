// The registration window against the stand-in platform.
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

#include "account/platform_fixture.h"
#include "net/text.h"

namespace {

// Drives the registration window against the simulated platform: submit fills the name, password
// and QQ boxes, clears earlier dialogs and clicks Button1. The tests cover the rule that name and
// password must not contain each other, the empty-box checks that stop before the main window
// switches page, and a success that logs the new account into the main window and hides the
// registration window. They also cover failures, which keep the window open and clear the main
// window's account fields. failed() holds the generic failure text with the platform host
// appended.
class RegistrationTest : public PlatformTest {
 protected:
  RegistrationTest() { registration.show(); }

  void submit(const QString& name, const QString& password, const QString& qq = "12345") {
    dialogs.boxes.clear();
    registration.Edit1->setText(name);
    registration.Edit2->setText(password);
    registration.Edit3->setText(qq);
    QTest::mouseClick(registration.Button1, Qt::LeftButton);
  }

  QString failed() const {
    return Q("注册失败-请重新尝试-如果软件不稳定可到平台网址注册 ： ") + QString::fromStdString(site()) + " ";
  }
};

const QString kSimilar = Q("对不起为保障您的安全,用户名与密码不得相同，或相类似。请重新注册");
const QString kRegistered = Q("注册成功->已成功为您登陆-帐号密码请牢记");

TEST_F(RegistrationTest, NameAndPasswordMustNotContainEachOther) {
  struct Case {
    QString name, password;
    bool refused;
  };
  // Containment is checked on the raw, case-sensitive text: a leading blank on the name still
  // counts as containing, while a difference in letter case does not.
  const std::vector<Case> cases = {
      {"same1", "same1", true},
      {"pw2ab", "pw2", true},     // at the start
      {"abpw3", "pw3", true},     // at the end
      {"xpw4x", "pw4", true},     // in the middle
      {"nm5", "anm5b", true},     // the name inside the password
      {" pw6", "pw6", true},      // untrimmed: the blank does not separate them
      {"Case7", "cASE7", false},  // letters' case makes them different
      {"name8", "word8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString() + " / " + c.password.toStdString());
    // Shown again on each pass because a successful case hides the window.
    registration.show();
    submit(c.name, c.password);
    ASSERT_FALSE(dialogs.texts().isEmpty());
    // Only the first message decides: a refused pair shows the similarity message, and any other
    // pair registers.
    EXPECT_EQ(dialogs.texts().front() == kSimilar, c.refused) << dialogs.texts().front().toStdString();
    EXPECT_EQ(dialogs.texts().front() == kRegistered, !c.refused);
  }
}

TEST_F(RegistrationTest, EmptyBoxesAreRefusedInOrderWithoutRequest) {
  struct Case {
    QString name, password, qq, message;
  };
  // Boxes are checked in the order name, password, QQ, and only the first empty one is reported.
  const std::vector<Case> cases = {
      {"", "", "", Q("帐号不得不空")},
      {"nm", "", "", Q("密码不得不空")},
      {"nm", "pw", "", Q("联系QQ不得为空")},
  };
  for (const Case& c : cases) {
    submit(c.name, c.password, c.qq);
    EXPECT_EQ(dialogs.texts(), QStringList{c.message});
    // Index 0 remains, so empty boxes are refused before the page switch that a sent registration
    // causes.
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
  }
}

TEST_F(RegistrationTest, SuccessLogsInAndClosesTheWindow) {
  form.ListBox1->addItem("kept");
  submit(Q("新户 1"), "secret", "   ");  // a QQ box of blanks passes and is sent empty

  EXPECT_EQ(dialogs.texts(), QStringList{kRegistered});
  EXPECT_TRUE(dialogs.errors.isEmpty());
  EXPECT_TRUE(registration.isHidden());
  EXPECT_EQ(form.UserName, G("新户%201"));  // as the platform writes the name on its page
  EXPECT_FALSE(form.Password.empty());
  EXPECT_NE(form.Password, "secret");
  // The cookie carries the name query-encoded by text::queryValue, the same %20 form that UserName
  // holds.
  EXPECT_EQ(form.Edit7->text().toStdString(), "Cookie: user=" + text::queryValue(G("新户 1")) + ";pass=" + form.Password);
  // A new account starts with 0.00.
  EXPECT_EQ(form.BalanceText, "0.00");
  EXPECT_FALSE(form.Label34->isHidden());
  EXPECT_TRUE(form.Button4->isHidden());
  EXPECT_EQ(form.Edit6->text(), "0.10");
  EXPECT_FALSE(recharge.Image2->pixmap().isNull());
  EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet6);
  // No task-list refresh: the list shows what it showed.
  EXPECT_FALSE(form.LoginListDone.load());
  ASSERT_EQ(form.ListBox1->count(), 1);
  EXPECT_EQ(form.ListBox1->item(0)->text(), "kept");
}

TEST_F(RegistrationTest, FailuresKeepTheWindowOpenAndTheAccountEmpty) {
  server.createAccount("taken", "pw", 0);
  const QString network =
      Q("网络故障，注册失败。软件不稳定请到平台网址注册 ： ") + QString::fromStdString(site()) + " ";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    QString name;
    QStringList messages;
  };
  const std::vector<Case> cases = {
      {"name taken", [] {}, "taken", {Q("注册失败-该帐号已经被注册，请重新输入。 ")}},
      {"platform unreachable", [&] { server.setRefusing(sim::Site::Platform, true); }, "fresh1", {network, failed()}},
      {"account page fails", [&] { server.scriptFault(sim::Site::Platform, "/user.php", answer(500, "")); }, "fresh2",
       {network, failed()}},
      {"unexpected page", [&] { server.scriptFault(sim::Site::Platform, "/zc.php", answer(200, "<p>?</p>")); },
       "fresh3", {failed()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A session for taken is entered first so each case proves that a failed registration clears
    // an earlier log-in.
    enterSession("taken");
    form.BalanceText = "9.99";
    form.PageControl1->setCurrentIndex(0);
    c.arrange();
    // A password unlike every name in the table, so the similarity check passes and the request is
    // sent.
    submit(c.name, "longer password");
    server.clearFaults();
    server.setRefusing(sim::Site::Platform, false);

    EXPECT_EQ(dialogs.texts(), c.messages);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(registration.isVisible());
    // The name box keeps what was typed so the user can correct it.
    EXPECT_EQ(registration.Edit1->text(), c.name);
    EXPECT_EQ(form.UserName, "");
    EXPECT_EQ(form.Password, "");
    EXPECT_EQ(form.BalanceText, "");
    EXPECT_EQ(form.Edit7->text(), "");
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet6);  // switched behind the window
  }
}

TEST_F(RegistrationTest, PasswordIsMasked) { EXPECT_EQ(registration.Edit2->echoMode(), QLineEdit::Password); }

}  // namespace

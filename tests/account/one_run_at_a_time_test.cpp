// A second Enter or click while the platform still answers the first sends
// nothing: the log-in by Enter obeys Button4, registration disables 点击注册.
#include <QTimer>

#include "account/platform_fixture.h"
#include "support/raw_wire_test.h"

namespace {

// Checks that a second Enter or click, while a held request is still pending, sends nothing, using
// a raw-wire server that answers queued replies in order and counts the requests it receives.
// heldPage delays an answer by 2 s. A single-shot timer fires the second input after 300 ms, so it
// lands while the first request is still pending. Each test then waits a further 300 ms so that a
// second POST would have arrived, and asserts one request and a re-enabled button.
class OneRunAtATimeTest : public RawWireTest {
 protected:
  OneRunAtATimeTest() { form.show(); }

  // An answer of `gbkPage` that the server holds for 2 s.
  static RawAnswer heldPage(const std::string& gbkPage) {
    RawAnswer held = RawAnswer::http("HTTP/1.1 200 OK", {"Content-Type: text/html"}, gbkPage);
    held.delayMs = 2000;
    return held;
  }

  DialogRecorder dialogs;
  // The windows point at this fixture's raw-wire server rather than the simulated platform.
  Windows windows{settingsFor(server.url("")), dialogs};
  TForm1& form = *windows.form1;
  TForm6& registration = *windows.form6;
};

TEST_F(OneRunAtATimeTest, EnterTwiceInThePasswordBoxDuringAHeldLogInPostsOnce) {
  server.enqueue(heldPage(G("用户名或密码错误")));
  form.Edit1->setText("bars");
  form.Edit2->setText("p#w 1");
  bool button4EnabledAtSecondEnter = true;
  // This fires during the first log-in's held answer, because the first keyClick does not return
  // until that answer is handled.
  QTimer::singleShot(300, [&] {
    button4EnabledAtSecondEnter = form.Button4->isEnabled();
    QTest::keyClick(form.Edit2, Qt::Key_Return);
  });
  QTest::keyClick(form.Edit2, Qt::Key_Return);

  // Button4 was disabled during the request, and Enter in the password box is refused along with
  // it.
  EXPECT_FALSE(button4EnabledAtSecondEnter);
  // Long enough for a second log-in's POST to have arrived.
  QTest::qWait(300);
  ASSERT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(server.request(0).line, "POST /dl.php HTTP/1.1");
  EXPECT_EQ(dialogs.texts(), QStringList{Q("登陆失败-：用户名或密码错误。\r\n     (请重新登陆)")});
  EXPECT_TRUE(form.Button4->isEnabled());

  // With the log-in over, Enter logs in again.
  server.enqueue(RawAnswer::ok(G("用户名或密码错误")));
  QTest::keyClick(form.Edit2, Qt::Key_Return);
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(OneRunAtATimeTest, TwoClicksOnRegisterDuringAHeldRegistrationPostOnce) {
  registration.show();
  server.enqueue(heldPage(G("用户名重复")));
  registration.Edit1->setText("newcomer");
  registration.Edit2->setText("s3cret");
  registration.Edit3->setText("12345");
  bool button1EnabledAtSecondClick = true;
  QTimer::singleShot(300, [&] {
    button1EnabledAtSecondClick = registration.Button1->isEnabled();
    QTest::mouseClick(registration.Button1, Qt::LeftButton);
  });
  QTest::mouseClick(registration.Button1, Qt::LeftButton);

  EXPECT_FALSE(button1EnabledAtSecondClick);
  QTest::qWait(300);
  ASSERT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(server.request(0).line, "POST /zc.php HTTP/1.1");
  EXPECT_EQ(dialogs.texts(), QStringList{Q("注册失败-该帐号已经被注册，请重新输入。 ")});
  EXPECT_TRUE(registration.Button1->isEnabled());
}

TEST_F(OneRunAtATimeTest, RegisterIsEnabledAgainOnEveryPath) {
  struct Case {
    const char* what;
    QString name, password, qq;
    std::vector<RawAnswer> answers;
  };
  // Empty boxes and a name containing the password send no request; every other case enqueues
  // exactly the answers the registration consumes, so the request delta must equal the number
  // queued.
  const std::vector<Case> cases = {
      {"account name empty", "", "pw", "1", {}},
      {"password empty", "name", "", "1", {}},
      {"QQ empty", "name", "pw", "", {}},
      {"name like password", "name1", "name", "1", {}},
      {"name taken", "name", "pw", "1", {RawAnswer::ok(G("用户名重复"))}},
      {"network failure", "name", "pw", "1", {RawAnswer{"", 0, true}}},
      {"page behind the redirect fails",
       "name",
       "pw",
       "1",
       {RawAnswer::http("HTTP/1.1 302 Found", {"Set-Cookie: user=name;", "Location: /user.php"}),
        RawAnswer::http("HTTP/1.1 500 Internal Server Error")}},
  };
  registration.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const RawAnswer& answer : c.answers) server.enqueue(answer);
    const size_t before = server.requestCount();
    registration.Edit1->setText(c.name);
    registration.Edit2->setText(c.password);
    registration.Edit3->setText(c.qq);
    QTest::mouseClick(registration.Button1, Qt::LeftButton);
    // Counted per case from the running total, since the server's count is never reset between
    // cases.
    EXPECT_EQ(server.requestCount() - before, c.answers.size());
    EXPECT_TRUE(registration.Button1->isEnabled());
  }
}

}  // namespace

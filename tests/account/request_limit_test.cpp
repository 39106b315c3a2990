// A server that sends a few bytes a second never stalls, yet every request ends
// at its overall limit as a network failure, and the button comes back.
#include <QElapsedTimer>
#include <QListWidget>

#include "account/platform_fixture.h"
#include "support/raw_wire_test.h"

namespace {

// Checks that an answer dripping 3 bytes a second, which keeps the connection busy, still ends
// each request at the 2 s overall limit set through httpLimits.requestSeconds. The log-in and the
// balance refresh each receive one dripping answer; each must finish within the limit's window,
// show its network-failure messages and re-enable its button. The last test scripts a complete
// log-in whose task-list request drips. It shows that the log-in's wait ends about a second after
// that request's limit.
constexpr long kLimitSeconds = 2;

Settings limitedSettings(const std::string& platformBase) {
  Settings settings = settingsFor(platformBase);
  settings.httpLimits.requestSeconds = kLimitSeconds;
  return settings;
}

RawAnswer dripping() {
  // 1000 bytes at 3 a second would take about 333 s, far past the 2 s limit.
  RawAnswer answer = RawAnswer::ok(std::string(1000, 'a'));
  answer.dripBytesPerSecond = 3;
  return answer;
}

class RequestLimitTest : public RawWireTest {
 protected:
  RequestLimitTest() { form.show(); }

  QString loginNetworkFailure() const {
    return Q("登陆失败-网络故障1：\r\n故障分析：本地网络或平台服务器维护 \r\n请尝试到平台网址：") +
           QString::fromStdString(site()) +
           Q(" 登陆操作\r\n 如果平台网址故障 请销后重试，或者加客户QQ联系咨询\r\n"
             "(小提示：手机如何使用本软件：可以用手机浏览器登陆平台网址操作下单)");
  }

  QString loginDataError() const {
    return Q("登陆失败数据错误-：\r\n请登陆平台尝试登陆平台网址：") + QString::fromStdString(site()) +
           Q(" 登陆帐号密码通用\r\n (提示：更多功能请直接登陆平台网址操作，手机也可以登陆平台网址下单 )");
  }

  // Runs `click` and gives its time in seconds.
  static double secondsOf(const std::function<void()>& click) {
    QElapsedTimer clock;
    clock.start();
    click();
    return clock.elapsed() / 1000.0;
  }

  DialogRecorder dialogs;
  Windows windows{limitedSettings(server.url("")), dialogs};
  TForm1& form = *windows.form1;
};

TEST_F(RequestLimitTest, DrippingAnswerEndsAtTheLimitWithTheNetworkFailureMessage) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    // A pointer to member lets one table pick Button4 or Button10 from the form.
    QPushButton* TForm1::*button;
    QStringList messages;
  };
  const std::vector<Case> cases = {
      {"log-in",
       [&] {
         form.Edit1->setText("bars");
         form.Edit2->setText("pw");
       },
       &TForm1::Button4, {loginNetworkFailure(), loginDataError()}},
      {"refresh balance",
       [&] {
         form.UserName = "bars";
         form.Password = "tok";
         // Shows the logged-in strip so Button10 is visible, with the name and token set directly
         // and no log-in request made.
         form.ShowLoggedIn();
       },
       &TForm1::Button10, {Q("刷新失败")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.boxes.clear();
    c.arrange();
    server.enqueue(dripping());
    QPushButton* button = form.*c.button;
    const double seconds = secondsOf([&] { QTest::mouseClick(button, Qt::LeftButton); });
    // The lower bound allows 0.1 s for timer granularity; the upper bound allows 2.5 s of slack
    // past the limit.
    EXPECT_GE(seconds, kLimitSeconds - 0.1);
    EXPECT_LT(seconds, kLimitSeconds + 2.5);
    EXPECT_EQ(dialogs.texts(), c.messages);
    EXPECT_TRUE(button->isEnabled());
  }
}

TEST_F(RequestLimitTest, LogInWaitEndsWhenTheTaskListDrips) {
  // Four answers in the order the log-in asks for them: the redirect with cookies, the account
  // page, the payment picture, then the task list.
  server.enqueue(RawAnswer::http("HTTP/1.1 302 Found",
                                 {"Set-Cookie: user=bars; path=/", "Set-Cookie: pass=tok; path=/", "Location: /user.php"}));
  server.enqueue(RawAnswer::ok(G("<p>已经登录</p><span class=\"head_b lan\">bars&nbsp;</span>余额为：12.50&</p>")));
  server.enqueue(RawAnswer::http("HTTP/1.1 404 Not Found"));  // the payment picture
  server.enqueue(dripping());
  form.Edit1->setText("bars");
  form.Edit2->setText("pw");
  // The list's request, then the worker's second before it says it is done.
  const double seconds = secondsOf([&] { QTest::mouseClick(form.Button4, Qt::LeftButton); });
  // 2 s for the list's request plus the worker's one second gives at least 2.9 s.
  EXPECT_GE(seconds, kLimitSeconds + 1 - 0.1);
  EXPECT_LT(seconds, kLimitSeconds + 1 + 2.5);
  ASSERT_EQ(server.requestCount(), 4u);
  // The list request carries the name and the token taken from the redirect's cookies.
  EXPECT_EQ(server.request(3).line, "GET /getslist.php?user=bars&pass=tok HTTP/1.1");
  EXPECT_EQ(dialogs.texts(), QStringList{Q("登陆成功")});
  // The list stays empty because its answer never completed.
  EXPECT_EQ(form.ListBox1->count(), 0);
  EXPECT_TRUE(form.Button4->isEnabled());
}

}  // namespace

// The account requests on the wire: request lines, header sets and bodies, whole.
#include <QLabel>
#include <QListWidget>

#include "account/platform_fixture.h"
#include "support/raw_wire_test.h"

namespace {

using Headers = std::multiset<std::string>;

// Each test queues the server's answers in the order the client will ask, then checks every
// recorded request whole.
class AccountWireTest : public RawWireTest {
 protected:
  std::string agent() const { return std::string("User-Agent: ") + user_agent::desktopBrowser; }
  static std::string length(size_t bytes) { return "Content-Length: " + std::to_string(bytes); }

  DialogRecorder dialogs;
  // Windows are built with settings that point at the test server, so every client request lands
  // there.
  Windows windows{settingsFor(server.url("")), dialogs};
  TForm1& form = *windows.form1;
};

// A log-in costs four requests in this order: the form post, the redirected user page, the payment
// picture and the task list.
TEST_F(AccountWireTest, LogInPostsTheEncodedFormThenFollowsTheSession) {
  server.enqueue(RawAnswer::http("HTTP/1.1 302 Found",
                                 {"Set-Cookie: user=bars; path=/", "Set-Cookie: pass=tok9; path=/", "Location: /user.php"}));
  server.enqueue(RawAnswer::ok(G("<span class=\"head_b lan\">bars&nbsp;</span>已经登录 余额为：3.00&nbsp;")));
  // A missing payment picture does not stop the log-in: the task list is still fetched and success
  // is reported.
  server.enqueue(RawAnswer::http("HTTP/1.1 404 Not Found"));  // the payment picture
  server.enqueue(RawAnswer::ok("ID:1 x\r\n"));                 // the task list
  form.Edit1->setText(Q(" 张 三 "));
  form.Edit2->setText("p#w%d&=+");
  QTest::keyClick(form.Edit2, Qt::Key_Return);

  ASSERT_EQ(server.requestCount(), 4u);
  const RawRequest post = server.request(0);
  // The name " 张 三 " is trimmed, and its GBK bytes and inner space are percent-encoded. The
  // password encodes "#" and "%" but keeps "&", "=" and "+" as typed. "&1=+" ends every form.
  const std::string body = "user=%D5%C5%20%C8%FD&pass=p%23w%25d&=+&1=+";
  EXPECT_EQ(post.line, "POST /dl.php HTTP/1.1");
  EXPECT_EQ(post.headerSet(), (Headers{host(), agent(), kAccept, referer("/dl.php"), kForm, length(body.size())}));
  EXPECT_EQ(post.body, body);

  const RawRequest page = server.request(1);
  EXPECT_EQ(page.line, "GET /user.php HTTP/1.1");
  // The followed request sends the cookies pass first, unlike the "user=…;pass=…" line shown in
  // Edit7.
  EXPECT_EQ(page.headerSet(), (Headers{host(), agent(), kAccept, referer("/dl.php"), "Cookie: pass=tok9; user=bars"}));
  EXPECT_EQ(server.request(2).line, "GET /zfb.bmp HTTP/1.1");
  EXPECT_EQ(server.request(2).headerSet(), (Headers{host(), agent(), kAccept}));
  // The task list carries the credentials in its query and sends neither Referer nor Cookie.
  EXPECT_EQ(server.request(3).line, "GET /getslist.php?user=bars&pass=tok9 HTTP/1.1");
  EXPECT_EQ(server.request(3).headerSet(), (Headers{host(), agent(), kAccept}));

  EXPECT_EQ(dialogs.texts(), QStringList{Q("登陆成功")});
  EXPECT_EQ(form.Edit7->text(), "Cookie: user=bars;pass=tok9");
  EXPECT_EQ(form.Password, "tok9");
  EXPECT_EQ(form.BalanceText, "3.00");
  EXPECT_EQ(form.ListBox1->count(), 1);
}

TEST_F(AccountWireTest, RegistrationPostsTheEncodedFormWithItsConstantFields) {
  server.enqueue(RawAnswer::ok(G("用户名重复")));
  TForm6& registration = *windows.form6;
  registration.Edit1->setText(" new user ");
  registration.Edit2->setText("s<e>c[r]e*t");
  registration.Edit3->setText("   ");
  QTest::mouseClick(registration.Button1, Qt::LeftButton);

  ASSERT_EQ(server.requestCount(), 1u);
  const RawRequest post = server.request(0);
  // The user name is trimmed and "<>[]*" are encoded. A QQ field of only spaces goes empty, while
  // pay, name and ty are fixed values.
  const std::string body = "user=new%20user&pass=s%3Ce%3Ec%5Br%5De%2At&pay=123&name=456&qq=&ty=0&1=+";
  EXPECT_EQ(post.line, "POST /zc.php HTTP/1.1");
  EXPECT_EQ(post.headerSet(), (Headers{host(), agent(), kAccept, referer("/zc.php"), kForm, length(body.size())}));
  EXPECT_EQ(post.body, body);
  EXPECT_EQ(dialogs.texts(), QStringList{Q("注册失败-该帐号已经被注册，请重新输入。 ")});
}

TEST_F(AccountWireTest, RechargeAndBalanceRequests) {
  server.enqueue(RawAnswer::ok(G("已提交，请等待1分钟")));
  server.enqueue(RawAnswer::ok(G("余额为：8.00&")));
  form.UserName = "a b&c";
  form.Password = "t#k";
  form.Edit7->setText("Cookie: user=a%20b%26c;pass=t#k");
  TForm7& recharge = *windows.form7;
  recharge.Edit1->setText(" 12&3 ");
  QTest::mouseClick(recharge.Button1, Qt::LeftButton);
  QTest::mouseClick(form.Button10, Qt::LeftButton);

  ASSERT_EQ(server.requestCount(), 2u);
  const RawRequest post = server.request(0);
  const std::string body = "jyh=12&3&cz=%B3%E4%D6%B5";  // the order number goes as typed
  EXPECT_EQ(post.line, "POST /user.php HTTP/1.1");
  // Only the recharge post uses the client's default agent, and it sends Edit7's cookie line
  // verbatim.
  EXPECT_EQ(post.headerSet(),
            (Headers{host(), std::string("User-Agent: ") + user_agent::clientDefault, kAccept, referer("/user.php"),
                     "Cookie: user=a%20b%26c;pass=t#k", kForm, length(body.size())}));
  EXPECT_EQ(post.body, body);

  const RawRequest balance = server.request(1);
  // Balance queries encode the stored fields: "a b&c" becomes a%20b%26c and "t#k" becomes t%23k.
  EXPECT_EQ(balance.line, "GET /user.php?user=a%20b%26c&pass=t%23k HTTP/1.1");
  EXPECT_EQ(balance.headerSet(), (Headers{host(), agent(), kAccept}));
  EXPECT_EQ(dialogs.texts(), (QStringList{Q("已提交，请等待1分钟入账"), Q("余额刷新成功")}));
}

}  // namespace

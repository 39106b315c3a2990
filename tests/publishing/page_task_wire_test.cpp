// Follower and read tasks against the raw test server: the /api.php address,
// the outcome classes, and the page clients that keep their cookies.
#include <QLabel>
#include <QTimer>

#include "account/platform_fixture.h"
#include "support/raw_wire_test.h"

namespace {

using Headers = std::multiset<std::string>;

// The fixture runs page tasks against the raw server. The dialog recorder, the windows built from
// settings pointing at that server, and form as the main window are shared by every test.
class PageTaskWireTest : public RawWireTest {
 protected:
  // A user name with a space and "&" and a password with "#" make the query encoding visible in
  // request lines. Both addresses carry characters that must be encoded.
  PageTaskWireTest() {
    form.UserName = "a b&c";
    form.Password = "t#k";
    form.Edit12->setText("http://mp.weixin.qq.com/s/AbC?x=1&y=2");
    form.Edit18->setText(Q("http://news.example.com/今日.html"));
  }

  // This is the expected User-Agent header line of the page clients, built from
  // user_agent::clientDefault.
  static std::string agent() { return std::string("User-Agent: ") + user_agent::clientDefault; }

  // Runs a handler as the page's button would; one that publishes ends with a
  // list refresh, awaited so that its request takes the answer meant for it.
  void publish(void (TForm1::*handler)(), bool refreshesList) {
    // The flag is cleared first so the wait below sees this call's list refresh, not one finished
    // by an earlier case.
    TForm1& window = form;
    window.TaskListDone = false;
    window.runGuarded([&window, handler] { (window.*handler)(); });
    if (refreshesList) {
      // An ASSERT inside this helper returns only from publish; the calling test goes on.
      ASSERT_TRUE(eventually([&] { return form.TaskListDone.load(); }));
    }
  }

  // The cookies of a request, each "name=value", whatever their order.
  static std::set<std::string> cookiesOf(const RawRequest& request) {
    std::set<std::string> cookies;
    for (const std::string& header : request.headers) {
      // rfind at position 0 tests the prefix, so only Cookie headers are read.
      if (header.rfind("Cookie: ", 0) != 0) continue;
      // 8 is the length of "Cookie: ".
      std::string rest = header.substr(8);
      // Each pass takes the pair before "; " and erases it with its separator. The last pair is
      // inserted after the loop, so "sid=f1; seen=1" gives {"sid=f1", "seen=1"}.
      for (size_t end; (end = rest.find("; ")) != std::string::npos; rest.erase(0, end + 2))
        cookies.insert(rest.substr(0, end));
      cookies.insert(rest);
    }
    return cookies;
  }

  // This builds the expected dialog text of a failed publish: the given label, fixed text, the
  // site address from site(), and CRLF-separated lines.
  QString publishFailure(const char* what) const {
    return Q(what) + Q("-任务发布失败-网络不稳定或者平台维护。\r\n请尝试到平台网址尝试下单：") +
           QString::fromStdString(site()) + Q(" \r\n(手机登陆平台网址也可以操作下单)");
  }

  // dialogs is declared before windows because windows takes it by reference at construction.
  DialogRecorder dialogs;
  Windows windows{settingsFor(server.url("")), dialogs};
  TForm1& form = *windows.form1;
};

// Each case queues three answers in request order: "1001" for the task, a balance page, and a list
// line. The requests go to /api.php, /user.php and /getslist.php.
TEST_F(PageTaskWireTest, AddressBalanceAndListOfBothKinds) {
  struct Case {
    const char* what;
    void (TForm1::*handler)();
    QLineEdit* quantity;
    std::string line;
  };
  // user and pass use uppercase hex (%20, %26, %23). yq and wz use lowercase form encoding. sl is
  // the parsed quantity, and drjs=4 is fixed.
  const std::vector<Case> cases = {
      {"follower", &TForm1::Button12Click, form.Edit14,
       "GET /api.php?user=a%20b%26c&pass=t%23k&1=1&yq=%5b%b9%ab%d6%da%ba%c5%b7%db%cb%bf%c8%ce%ce%f1%5d++"
       "%bd%f8%c8%eb%cf%c2%c3%e6%cd%f8%d6%b7%ba%f3%b5%e3%bb%f7%d7%f3%c9%cf%b7%bd%c0%b6%d7%d6%b9%d8%d7%a2%b8%c3"
       "%b9%ab%d6%da%ba%c5%bc%b4%bf%c9%a3%ba++%bd%d8%cd%bc%c7%eb%c9%cf%b4%ab%b9%d8%d7%a2%b3%c9%b9%a6%ba%f3%b5%c4"
       "%bd%d8%cd%bc&sl=25&wz=http%3a%2f%2fmp.weixin.qq.com%2fs%2fAbC%3fx%3d1%26y%3d2&drjs=4 HTTP/1.1"},
      {"read", &TForm1::Button15Click, form.Edit20,
       "GET /api.php?user=a%20b%26c&pass=t%23k&1=1&yq=%5b%b5%e3%bb%f7%c1%bf%2f%d4%c4%b6%c1%c1%bf%c8%ce%ce%f1%5d++"
       "%b5%e3%bb%f7%bd%f8%c8%eb%b8%c3%cd%f8%d6%b7+%bd%d8%cd%bc%bc%b4%bf%c9&sl=25"
       "&wz=http%3a%2f%2fnews.example.com%2f%bd%f1%c8%d5.html&drjs=4 HTTP/1.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.boxes.clear();
    const size_t first = server.requestCount();
    c.quantity->setText(" 025");  // leading blank and zeros pass, and go as 25
    server.enqueue(RawAnswer::ok("1001"));
    server.enqueue(RawAnswer::ok(G("余额为：4.50<br>")));
    server.enqueue(RawAnswer::ok("ID:1001 x\r\n"));
    publish(c.handler, true);

    ASSERT_EQ(server.requestCount(), first + 3);
    EXPECT_EQ(server.request(first).line, c.line);
    // headerSet is compared as a multiset: header order does not matter, but a duplicate header
    // would.
    EXPECT_EQ(server.request(first).headerSet(), (Headers{host(), agent(), kAccept}));
    // The balance goes through the page's client, with its agent.
    EXPECT_EQ(server.request(first + 1).line, "GET /user.php?user=a%20b%26c&pass=t%23k HTTP/1.1");
    EXPECT_EQ(server.request(first + 1).headerSet(), (Headers{host(), agent(), kAccept}));
    EXPECT_EQ(server.request(first + 2).line, "GET /getslist.php?user=a%20b%26c&pass=t%23k HTTP/1.1");
    EXPECT_EQ(dialogs.texts(), QStringList{Q("任务发布成功-任务进度在任务列表总控台显示")});
    // The label shows the balance cut from the queued page, "4.50".
    EXPECT_EQ(form.Label34->text(), Q("  a b&c  已经登陆  余额为: 4.50"));
    EXPECT_EQ(c.quantity->text(), " 025");
  }
}

// Each case stops at its first failing check with one dialog. Login comes first. The follower page
// checks quantity before address, while the read page checks quantity before address too, then
// numeric form. A trailing blank fails, though a leading one passes.
TEST_F(PageTaskWireTest, ChecksStopAtTheFirstFailure) {
  struct Case {
    const char* what;
    void (TForm1::*handler)();
    std::string userName;
    QString quantity, address;
    QString message;
  };
  const std::vector<Case> cases = {
      {"follower, not logged in", &TForm1::Button12Click, "", "", "", Q("请登陆，没有帐号请先点击注册")},
      {"follower, quantity before address", &TForm1::Button12Click, "u", "", "", Q("请填写需求数量")},
      {"follower, address before number", &TForm1::Button12Click, "u", "x", "", Q("请填写微信图文网址")},
      {"follower, blank after the digits", &TForm1::Button12Click, "u", "12 ", "http://a", Q("需求数量请填写数字")},
      {"read, not logged in", &TForm1::Button15Click, "", "", "", Q("请登陆，没有帐号请先点击注册")},
      {"read, quantity empty", &TForm1::Button15Click, "u", "", "http://a", Q("请填写需求数量")},
      {"read, address empty", &TForm1::Button15Click, "u", "12", "", Q("请填写图文网址")},
      {"read, only blanks", &TForm1::Button15Click, "u", "  ", "http://a", Q("需求数量请填写数字")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.boxes.clear();
    form.UserName = c.userName;
    // Both pages' fields get the same inputs, so either handler sees the case's values.
    for (QLineEdit* quantity : {form.Edit14, form.Edit20}) quantity->setText(c.quantity);
    for (QLineEdit* address : {form.Edit12, form.Edit18}) address->setText(c.address);
    publish(c.handler, false);
    EXPECT_EQ(dialogs.texts(), QStringList{c.message});
  }
  // No case reaches the network.
  EXPECT_EQ(server.requestCount(), 0u);
}

// In the re-read cases, a 500 for the balance and an empty list follow, so a refresh-failure
// dialog is appended. Reset, 500 and 302 each show the network failure, then the empty-answer
// failure.
TEST_F(PageTaskWireTest, AnswersFallIntoTheirOutcomes) {
  struct Case {
    const char* what;
    RawAnswer answer;
    QStringList messages;
    bool reReads;  // the balance re-read and the list refresh follow
  };
  const QString empty = publishFailure("未知错误2");
  const QString network = publishFailure("网络错误");
  const std::vector<Case> cases = {
      // First, while the client holds no open connection that the transport
      // would try a second time.
      {"connection reset", RawAnswer{"", 0, true}, {network, empty}, false},
      {"above 1000", RawAnswer::ok("1001"), {Q("任务发布成功-任务进度在任务列表总控台显示")}, true},
      {"1000 or less", RawAnswer::ok("1000"), {publishFailure("未知错误")}, true},
      {"a message", RawAnswer::ok(G("余额不足，请先充值")), {Q("余额不足，请先充值")}, false},
      {"a number and a line break", RawAnswer::ok("1001\r\n"), {"1001\r\n"}, false},
      {"empty", RawAnswer::ok(""), {empty}, false},
      {"500", RawAnswer::http("HTTP/1.1 500 Internal Server Error", {}, "1001"), {network, empty}, false},
      {"302", RawAnswer::http("HTTP/1.1 302 Found", {"Location: /x"}), {network, empty}, false},
  };
  // The quantity is set once; login and address come from the constructor.
  form.Edit14->setText("10");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.boxes.clear();
    const size_t first = server.requestCount();
    server.enqueue(c.answer);
    if (c.reReads) {
      server.enqueue(RawAnswer::http("HTTP/1.1 500 Internal Server Error"));
      server.enqueue(RawAnswer::ok(""));
    }
    publish(&TForm1::Button12Click, c.reReads);
    QStringList messages = c.messages;
    if (c.reReads) messages << Q("刷新失败");
    EXPECT_EQ(dialogs.texts(), messages);
    // A case with re-reads makes three requests; one without makes a single request.
    EXPECT_EQ(server.requestCount(), first + (c.reReads ? 3 : 1));
    EXPECT_TRUE(dialogs.errors.isEmpty());
  }
}

// Request 0 carries nothing and gets sid=f1. The balance read, request 1, sends it back and gets
// seen=1. The read task, request 3, has its own client and sends nothing. The next follower task,
// request 4, sends both, so follower and balance share a client.
TEST_F(PageTaskWireTest, EachPageClientKeepsItsOwnCookies) {
  form.Edit14->setText("10");
  form.Edit20->setText("10");
  server.enqueue(RawAnswer::http("HTTP/1.1 200 OK", {"Set-Cookie: sid=f1; path=/"}, "1001"));
  server.enqueue(RawAnswer::http("HTTP/1.1 200 OK", {"Set-Cookie: seen=1; path=/"}, G("余额为：1.00<")));
  server.enqueue(RawAnswer::ok(""));
  publish(&TForm1::Button12Click, true);
  server.enqueue(RawAnswer::ok("no"));
  publish(&TForm1::Button15Click, false);
  server.enqueue(RawAnswer::ok("no"));
  publish(&TForm1::Button12Click, false);

  ASSERT_EQ(server.requestCount(), 5u);
  EXPECT_EQ(cookiesOf(server.request(0)), std::set<std::string>{});
  EXPECT_EQ(cookiesOf(server.request(1)), std::set<std::string>{"sid=f1"});  // the balance re-read
  EXPECT_EQ(server.request(3).line.rfind("GET /api.php?", 0), 0u);
  EXPECT_EQ(cookiesOf(server.request(3)), std::set<std::string>{});  // the read page's own client
  EXPECT_EQ(cookiesOf(server.request(4)), (std::set<std::string>{"sid=f1", "seen=1"}));
}

// The 300 ms delay keeps the first request open while the timer's second call runs inside its
// wait. That call sends nothing and shows no dialog.
TEST_F(PageTaskWireTest, SecondCallWhileThePageRequestRunsDoesNothing) {
  form.Edit14->setText("10");
  RawAnswer slow = RawAnswer::ok("first");
  slow.delayMs = 300;
  server.enqueue(slow);
  // Runs inside the first call's wait for its answer.
  QTimer::singleShot(0, &form, [this] { form.Button12Click(); });
  publish(&TForm1::Button12Click, false);
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(dialogs.texts(), QStringList{"first"});

  // The page is free again once its request has ended.
  server.enqueue(RawAnswer::ok("second"));
  publish(&TForm1::Button12Click, false);
  EXPECT_EQ(server.requestCount(), 2u);
  EXPECT_EQ(dialogs.texts(), (QStringList{"first", "second"}));
}

}  // namespace

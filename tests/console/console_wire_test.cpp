// The console's requests on the wire: request lines, header sets and bodies, whole.
#include <QListWidget>

#include "account/platform_fixture.h"
#include "support/raw_wire_test.h"

namespace {

using Headers = std::multiset<std::string>;

class ConsoleWireTest : public RawWireTest {
 protected:
  ConsoleWireTest() {
    // The user name holds a space and an ampersand and the password a hash, so every request line
    // must carry them percent-encoded as user=a%20b%26c&pass=t%23k.
    form.UserName = "a b&c";
    form.Password = "t#k";
    // Edit7 holds a whole header line. The tests expect exactly this text (kCookie) among the
    // speed-limit requests' headers, and nowhere in the add-votes or stop requests.
    form.Edit7->setText("Cookie: user=a%20b%26c;pass=t#k");
  }

  ~ConsoleWireTest() override {
    // A test that starts a list refresh sets refreshing. The wait, of up to 10 s, then runs in the
    // destructor body, before the members (windows, form) are destroyed, so no refresh is still
    // pending when they go.
    if (refreshing) eventually([this] { return form.TaskListDone.load(); }, std::chrono::milliseconds(10000));
  }

  // Appends the line and makes it the current row; the task buttons read the task id from the
  // current line, e.g. 12 from "ID:12 状态:进行中".
  void selectLine(const char* utf8) {
    form.ListBox1->addItem(Q(utf8));
    form.ListBox1->setCurrentRow(form.ListBox1->count() - 1);
  }

  static std::string agent(const char* userAgent) { return std::string("User-Agent: ") + userAgent; }

  static constexpr const char* kCookie = "Cookie: user=a%20b%26c;pass=t#k";

  DialogRecorder dialogs;
  // Declaration order matters: dialogs must exist before windows is built from it, and form binds
  // to windows->form1, so it must follow windows.
  Windows windows{settingsFor(server.url("")), dialogs};
  TForm1& form = *windows.form1;
  bool refreshing = false;
};

// Add votes sends add.php; the bare "1" answer then leads to a balance read and a list refresh,
// three requests in all. The typed " +05 " goes out as add=5, and "余额为：7.50<br>" leaves
// BalanceText as "7.50".
TEST_F(ConsoleWireTest, AddVotesThenTheBalanceThenTheList) {
  server.enqueue(RawAnswer::ok("1"));
  server.enqueue(RawAnswer::ok(G("余额为：7.50<br>")));
  server.enqueue(RawAnswer::ok(G("ID:12 状态:进行中\r\n")));
  selectLine("ID:12 状态:进行中");
  dialogs.inputAnswers = {Q(" +05 ")};
  // Cleared before the click so the destructor waits for the refresh this click starts, not for a
  // flag left true earlier.
  form.TaskListDone = false;
  refreshing = true;
  QTest::mouseClick(form.Button8, Qt::LeftButton);
  // The requests arrive asynchronously, so the count is polled rather than read once.
  ASSERT_TRUE(eventually([&] { return server.requestCount() == 3; }));

  // No Referer, Cookie or body headers: these GETs do not send the Edit7 line.
  const Headers plain{host(), agent(user_agent::desktopBrowser), kAccept};
  EXPECT_EQ(server.request(0).line, "GET /add.php?user=a%20b%26c&pass=t%23k&id=12&add=5 HTTP/1.1");
  EXPECT_EQ(server.request(0).headerSet(), plain);
  EXPECT_EQ(server.request(1).line, "GET /user.php?user=a%20b%26c&pass=t%23k HTTP/1.1");
  EXPECT_EQ(server.request(1).headerSet(), plain);
  EXPECT_EQ(server.request(2).line, "GET /getslist.php?user=a%20b%26c&pass=t%23k HTTP/1.1");
  EXPECT_EQ(dialogs.texts(), QStringList{Q("任务编号: 12 加票成功")});
  EXPECT_EQ(form.BalanceText, "7.50");
}

// The answer is not "1", so the refusal box appends it unchanged, trailing CR LF included.
TEST_F(ConsoleWireTest, StopNamesTheTaskTwiceAndShowsARefusalAsItCame) {
  server.enqueue(RawAnswer::ok(G("任务已结束\r\n")));
  selectLine("ID:12 状态:进行中");
  QTest::mouseClick(form.Button9, Qt::LeftButton);

  // Read at once without polling: the stop request has been answered by the time the click
  // returns.
  ASSERT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(server.request(0).line, "GET /add.php?user=a%20b%26c&pass=t%23k&id=12&p=12 HTTP/1.1");
  EXPECT_EQ(server.request(0).headerSet(), (Headers{host(), agent(user_agent::desktopBrowser), kAccept}));
  EXPECT_EQ(dialogs.texts(), QStringList{Q("任务编号：12  终止失败或者网络故障任务已结束\r\n")});
}

// The page read uses the client's own agent with Referer /user.php and the cookie line. The value
// 30 is taken from the xs field into the caption, and because the input is cancelled (nullopt)
// that same 30 is posted. Content-Length is 20, the body's byte count.
TEST_F(ConsoleWireTest, SpeedLimitReadsWithTheClientAgentAndCancelPostsTheReadValue) {
  server.enqueue(RawAnswer::ok("<form><input name=\"xs\" type=\"text\" value=\"30\"></form>"));
  server.enqueue(RawAnswer::ok(G("<p>已经登录</p>")));
  selectLine("ID:12 状态:进行中");
  dialogs.inputAnswers = {std::nullopt};
  QTest::mouseClick(form.Button18, Qt::LeftButton);

  ASSERT_EQ(server.requestCount(), 2u);
  const RawRequest read = server.request(0);
  EXPECT_EQ(read.line, "GET /fbi.php?id=12 HTTP/1.1");
  EXPECT_EQ(read.headerSet(), (Headers{host(), agent(user_agent::clientDefault), kAccept, referer("/user.php"), kCookie}));
  EXPECT_EQ(read.body, "");

  const RawRequest post = server.request(1);
  const std::string body = "xs=30&1=%CC%E1%BD%BB";
  EXPECT_EQ(post.line, "POST /fbi.php?id=12&xs1=12 HTTP/1.1");
  EXPECT_EQ(post.headerSet(), (Headers{host(), agent(user_agent::desktopBrowser), kAccept, referer("/fbi.php?id=12"),
                                       kCookie, kForm, "Content-Length: " + std::to_string(body.size())}));
  EXPECT_EQ(post.body, body);

  ASSERT_EQ(dialogs.inputs.size(), 1u);
  EXPECT_EQ(dialogs.inputs[0].caption, Q("限速操作(当前速度限制为 [ 30 ])"));
  EXPECT_EQ(dialogs.texts(), QStringList{Q("任务编号: 12 限速设置成功")});
}

// "任务列表加载中" yields no id, yet the page is still read with id= and the input is still asked for.
// After that, only the list-failure box shows and nothing is posted.
TEST_F(ConsoleWireTest, SpeedLimitWithoutATaskIdStillReadsThePageFirst) {
  server.enqueue(RawAnswer::ok("x"));
  selectLine("任务列表加载中");
  dialogs.inputAnswers = {Q("5")};
  QTest::mouseClick(form.Button18, Qt::LeftButton);

  ASSERT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(server.request(0).line, "GET /fbi.php?id= HTTP/1.1");
  EXPECT_EQ(dialogs.inputs.size(), 1u);
  EXPECT_EQ(dialogs.texts(), QStringList{Q("任务列表故障未加载，请切换到网址平台下单，帐号密码通用")});
  EXPECT_TRUE(form.Button18->isEnabled());
}

// With an empty UserName, each of the five buttons shows only the log-in prompt and stays enabled.
// The boxes are cleared per button, so each iteration expects exactly one text, and no input,
// opened URL or request happens at all.
TEST_F(ConsoleWireTest, NobodyLoggedInSendsNothing) {
  form.UserName.clear();
  selectLine("ID:12 状态:进行中");
  dialogs.inputAnswers = {Q("5"), Q("5")};
  for (QPushButton* button : {form.Button11, form.Button8, form.Button9, form.Button18, form.Button3}) {
    SCOPED_TRACE(button->objectName().toStdString());
    dialogs.boxes.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{Q("请登陆，没有帐号请先点击注册")});
    EXPECT_TRUE(button->isEnabled());
  }
  EXPECT_TRUE(dialogs.inputs.empty());
  EXPECT_TRUE(dialogs.openedUrls.isEmpty());
  EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace

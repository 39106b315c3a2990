// Publishing a vote task against the raw test server: the checks in their
// order, the request bytes in both modes, every kind of answer, and the
// balance re-read and list refresh that follow a publication.
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include "account/platform_fixture.h"
#include "support/raw_wire_test.h"

namespace {

using Headers = std::multiset<std::string>;

// Records, with each box, whether Button17 was enabled while it was open.
class WatchingRecorder : public DialogRecorder {
 public:
  // The base recorder logs the box first. Button17's state is then sampled while the box is open.
  // When no button is set, nothing extra is recorded.
  void showMessage(const QString& caption, const QString& text) override {
    DialogRecorder::showMessage(caption, text);
    if (button != nullptr) enabledDuringBox.push_back(button->isEnabled());
  }
  QPushButton* button = nullptr;
  std::vector<bool> enabledDuringBox;
};

class VoteTaskWireTest : public RawWireTest {
 protected:
  // The user name and password contain a space, '&' and '#', so their encoding shows in the
  // requests. In queries "a b&c" becomes "a%20b%26c" and "t#k" becomes "t%23k". Edit7's text is
  // expected as the POST's Cookie header exactly as written.
  VoteTaskWireTest() {
    dialogs.button = form.Button17;
    form.UserName = "a b&c";
    form.Password = "t#k";
    form.Edit7->setText("Cookie: user=a%20b%26c;pass=t#k");
    // Steps that differ from the hint text, so the steps check passes unless a test changes Edit3.
    form.Edit3->setText(Q("关注 城南社区，投 18号"));
  }

  // The User-Agent header line the requests are expected to carry, built for comparison with each
  // request's header set.
  static std::string agent() { return std::string("User-Agent: ") + user_agent::desktopBrowser; }

  // Clicks Button17. A publication ends by starting a list refresh without
  // waiting for it; tests wait, so that its request takes the answer meant for it.
  void publish() {
    // Cleared before the click, so waitForList() can only be satisfied by the refresh this
    // publication starts.
    form.TaskListDone = false;
    QTest::mouseClick(form.Button17, Qt::LeftButton);
  }

  void waitForList() { ASSERT_TRUE(eventually([&] { return form.TaskListDone.load(); })); }

  // Builds the failure box text: the reason given, a fixed message, the platform address from
  // site(), and a closing note, with CRLF line breaks between them.
  QString publishFailure(const char* what) const {
    return Q(what) + Q("-任务发布失败-网络不稳定或者平台维护。\r\n请尝试到平台网址尝试下单：") +
           QString::fromStdString(site()) + Q(" \r\n(手机登陆平台网址也可以操作下单)");
  }

  // Declared before windows because windows is built with a reference to it, and members are
  // initialized in declaration order.
  WatchingRecorder dialogs;
  Windows windows{settingsFor(server.url("")), dialogs};
  TForm1& form = *windows.form1;
};

TEST_F(VoteTaskWireTest, ChecksStopAtTheFirstFailureInTheirOrder) {
  struct Case {
    const char* what;
    std::string userName;
    QString quantity, steps, speed;
    QString message;
  };
  const QString hint = Q("官方投票自动生成步骤。三方投票请认真填写投票步骤，请看视频教程或者范例");
  // Each case leaves all earlier checks satisfied and fails exactly one. The first case shows the
  // login check comes first, since its quantity is empty as well.
  const std::vector<Case> cases = {
      {"not logged in", "", "", hint, "x", Q("请登陆，没有帐号请先点击注册")},
      {"quantity empty", "bars", "", hint, "x", Q("请填写需求数量")},
      {"quantity not a number", "bars", "x", hint, "x", Q("需求数量请填写数字")},
      {"steps untouched", "bars", "100", hint, "x", Q("请在投票步骤输入框内填写投票步骤")},
      {"typed before the hint", "bars", "100", Q("投 18号 ") + hint, "x", Q("请在投票步骤输入框内填写投票步骤")},
      {"speed not a number", "bars", "100", Q("投 18号"), "x", Q("限速请填写纯数字，不要有字符或空格")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.boxes.clear();
    dialogs.enabledDuringBox.clear();
    form.UserName = c.userName;
    form.Edit5->setText(c.quantity);
    form.Edit3->setText(c.steps);
    form.Edit10->setText(c.speed);
    QTest::mouseClick(form.Button17, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{c.message});
    // Button17 is disabled for the whole time the box is open, then enabled again once the box is
    // gone.
    EXPECT_EQ(dialogs.enabledDuringBox, std::vector<bool>{false});
    EXPECT_TRUE(form.Button17->isEnabled());
    // A refused click leaves the speed limit text as it was typed.
    EXPECT_EQ(form.Edit10->text(), "x");
    EXPECT_TRUE(dialogs.errors.isEmpty());
  }
  // No check failure sends anything to the server.
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(VoteTaskWireTest, IntegerTestOnQuantityAndSpeedLimit) {
  struct Case {
    QString quantity, speed;
    QString refusal;     // empty: the task is sent
    std::string sl, xs;  // as sent
    QString speedAfter;  // Edit10 afterwards
  };
  const QString quantityRefused = Q("需求数量请填写数字");
  const QString speedRefused = Q("限速请填写纯数字，不要有字符或空格");
  // The quantity is tested but sent as typed (sl). The speed limit is sent as its parsed value
  // (xs) and written back to Edit10. '$', '0x' and 'x' prefixes are read as hexadecimal, and
  // values wrap to 32 bits: "$FFFFFFFF" gives -1. Trailing spaces, exponents, empty text,
  // full-width digits and values outside 32 bits are refused.
  const std::vector<Case> cases = {
      {"007", "007", "", "007", "7", "7"},
      {"-5", "-5", "", "-5", "-5", "-5"},
      {" 12", " 12", "", " 12", "12", "12"},
      {"+12", "030", "", "+12", "30", "30"},
      {"$1F", "$1F", "", "$1F", "31", "31"},
      {"0x10", "0x10", "", "0x10", "16", "16"},
      {"x10", "$FFFFFFFF", "", "x10", "-1", "-1"},
      {"2147483647", "-2147483648", "", "2147483647", "-2147483648", "-2147483648"},
      {"12 ", "30", quantityRefused, "", "", "30"},
      {"2147483648", "30", quantityRefused, "", "", "30"},
      {"1e3", "30", quantityRefused, "", "", "30"},
      {"0x", "30", quantityRefused, "", "", "30"},
      {"100", "12 ", speedRefused, "", "", "12 "},
      {"100", "", speedRefused, "", "", ""},
      {"100", "4294967296", speedRefused, "", "", "4294967296"},
      {"100", Q("３０"), speedRefused, "", "", Q("３０")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.quantity + " / " + c.speed).toStdString());
    dialogs.boxes.clear();
    const size_t before = server.requestCount();
    // An empty 200 answer ends the publication with the "未知错误2" failure, so no balance re-read or
    // list refresh follows.
    if (c.refusal.isEmpty()) server.enqueue(RawAnswer::ok(""));  // ends the publication at once
    form.Edit5->setText(c.quantity);
    form.Edit10->setText(c.speed);
    QTest::mouseClick(form.Button17, Qt::LeftButton);
    EXPECT_EQ(form.Edit10->text(), c.speedAfter);
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(dialogs.texts(), QStringList{c.refusal});
      EXPECT_EQ(server.requestCount(), before);
      continue;
    }
    ASSERT_EQ(server.requestCount(), before + 1);
    const std::string body = server.request(before).body;
    // Each value is matched between its own field and the next, so only the whole value matches.
    EXPECT_NE(body.find("&xs=" + c.xs + "&dq="), std::string::npos) << body;
    EXPECT_NE(body.find("&sl=" + c.sl + "&gzh="), std::string::npos) << body;
    EXPECT_EQ(dialogs.texts(), QStringList{publishFailure("未知错误2")});
  }
}

TEST_F(VoteTaskWireTest, BodyInBothModesIsSentByteForByte) {
  struct Case {
    const char* what;
    std::function<void(TForm1&)> arrange;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"third-party, daily, an account to follow",
       [](TForm1& f) {
         // Third-party mode with RadioButton2 checked sends is=1, and the follow account goes in
         // gzh. Edit10's "030" goes out as xs=30, and the quantity 250 as sl=250.
         f.EnterThirdPartyMode();
         f.Edit3->setText(Q("关注 城南社区，发送 投票 ，搜索 18 号"));
         f.Edit4->setText("http://v.example.com/p?id=7&t=a b");
         f.Edit9->setText(Q("城南社区"));
         f.RadioButton2->setChecked(true);
         f.Edit5->setText("250");
         f.Edit10->setText("030");
       },
       "yq=%b9%d8%d7%a2+%b3%c7%c4%cf%c9%e7%c7%f8%a3%ac%b7%a2%cb%cd+%cd%b6%c6%b1+%a3%ac%cb%d1%cb%f7+18+%ba%c5"
       "&wz=http%3a%2f%2fv.example.com%2fp%3fid%3d7%26t%3da+b&drjs=3&dj=3&xs=30&dq=&is=1&sl=250"
       "&gzh=%b3%c7%c4%cf%c9%e7%c7%f8&1=+"},
      {"official, as the analysis leaves it",
       [](TForm1& f) {
         // RadioButton2 and Edit9 are set before official mode is entered, so the body shows
         // official mode resetting them: is=0, empty gzh and xs=0.
         f.RadioButton2->setChecked(true);
         f.Edit9->setText(Q("城南社区"));
         f.EnterOfficialMode();
         f.Edit3->setText(Q("   直接投  张三"));
         f.Edit4->setText("http://mp.weixin.qq.com/s/AbC-9_x");
         f.Edit5->setText("100");
       },
       "yq=+++%d6%b1%bd%d3%cd%b6++%d5%c5%c8%fd&wz=http%3a%2f%2fmp.weixin.qq.com%2fs%2fAbC-9_x&drjs=3&dj=3&xs=0"
       "&dq=&is=0&sl=100&gzh=&1=+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.boxes.clear();
    const size_t first = server.requestCount();
    // The answers are queued in the order the requests arrive: the publication, the balance
    // re-read, then the list refresh.
    c.arrange(form);
    server.enqueue(RawAnswer::ok(G("<script>alert(\"发布成功哈哈\");</script>")));
    server.enqueue(RawAnswer::ok(G("<div>余额为：11.30<br></div>")));
    server.enqueue(RawAnswer::ok("ID:1001 x\r\n"));
    publish();
    waitForList();

    ASSERT_EQ(server.requestCount(), first + 3);
    const RawRequest post = server.request(first);
    EXPECT_EQ(post.line, "POST /user.php HTTP/1.1");
    // Compared as a multiset, so header order is ignored but a missing or repeated header fails.
    // Content-Length must equal the body's byte count.
    EXPECT_EQ(post.headerSet(),
              (Headers{host(), agent(), kAccept, "Referer: " + server.url("/user.php"),
                       "Cookie: user=a%20b%26c;pass=t#k", "Content-Type: application/x-www-form-urlencoded",
                       "Content-Length: " + std::to_string(c.body.size())}));
    EXPECT_EQ(post.body, c.body);
    // The account values go query-encoded.
    EXPECT_EQ(server.request(first + 1).line, "GET /user.php?user=a%20b%26c&pass=t%23k HTTP/1.1");
    // The balance re-read carries only Host, User-Agent and Accept, with no cookie or referer.
    EXPECT_EQ(server.request(first + 1).headerSet(), (Headers{host(), agent(), kAccept}));
    EXPECT_EQ(server.request(first + 2).line, "GET /getslist.php?user=a%20b%26c&pass=t%23k HTTP/1.1");

    EXPECT_EQ(dialogs.texts(), QStringList{Q("任务发布成功-任务进度在任务列表总控台显示")});
    // The balance is the text after the marker up to the '<'.
    EXPECT_EQ(form.BalanceText, "11.30");
    EXPECT_EQ(form.Label34->text(), Q("  a b&c  已经登陆  余额为: 11.30"));
    EXPECT_TRUE(form.Button17->isEnabled());
  }
}

TEST_F(VoteTaskWireTest, AnswersDecideTheOutcome) {
  struct Case {
    const char* what;
    RawAnswer answer;
    QStringList messages;
    bool published;
  };
  const QString published = Q("任务发布成功-任务进度在任务列表总控台显示");
  const QString network = publishFailure("网络错误");
  // A 302 counts as published whatever its body says, and so does a 200 page holding the success
  // words. A 301, a 500 and a reset connection all give the network failure. An empty 200 gives
  // "未知错误2". An alert script gives the alert's own text, and a page without one gives an empty
  // box.
  const std::vector<Case> cases = {
      {"302, whatever its body", RawAnswer::http("HTTP/1.1 302 Found", {"Location: /user.php"}, G("余额不足")),
       {published}, true},
      {"the word inside a page", RawAnswer::ok(G("<html><p>任务发布成功哈哈，请等待</p></html>")), {published}, true},
      {"301 is a network failure", RawAnswer::http("HTTP/1.1 301 Moved Permanently", {"Location: /x"}), {network},
       false},
      {"500", RawAnswer::http("HTTP/1.1 500 Internal Server Error"), {network}, false},
      {"connection reset", RawAnswer{"", 0, true}, {network}, false},
      {"empty answer", RawAnswer::ok(""), {publishFailure("未知错误2")}, false},
      {"the platform's reason", RawAnswer::ok(G("<html><script>alert(\"余额不足，请充值\");</script></html>")),
       {Q("余额不足，请充值")}, false},
      {"a page without a reason", RawAnswer::ok("<html>busy</html>"), {""}, false},
  };
  // A valid quantity, so every click passes the checks and reaches the server.
  form.Edit5->setText("10");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.boxes.clear();
    dialogs.enabledDuringBox.clear();
    const size_t first = server.requestCount();
    server.enqueue(c.answer);
    // Only a publication goes on to the balance re-read and the list refresh. A failure sends just
    // the one request.
    if (c.published) {
      server.enqueue(RawAnswer::ok(G("余额为：9.00<")));
      server.enqueue(RawAnswer::ok(""));
    }
    publish();
    if (c.published) waitForList();
    EXPECT_EQ(dialogs.texts(), c.messages);
    // One false entry per box: Button17 is disabled while each box is open.
    EXPECT_EQ(dialogs.enabledDuringBox, std::vector<bool>(c.messages.size(), false));
    EXPECT_EQ(server.requestCount(), first + (c.published ? 3 : 1));
    EXPECT_TRUE(form.Button17->isEnabled());
    EXPECT_TRUE(dialogs.errors.isEmpty());
  }
}

TEST_F(VoteTaskWireTest, BalanceReReadEndsAtTheFirstAmpersandOrAngleAndFailureStillRefreshesTheList) {
  struct Case {
    const char* what;
    RawAnswer balance;
    QStringList messages;
    std::string balanceText;
  };
  const QString published = Q("任务发布成功-任务进度在任务列表总控台显示");
  // The balance is cut at whichever of '&' or '<' comes first after the marker: "7.25</b>&" and
  // "7.25&nbsp;<br>" both give 7.25. With neither present the balance becomes empty. A failed
  // re-read adds a second box and leaves both the balance and the label untouched.
  const std::vector<Case> cases = {
      {"read", RawAnswer::ok(G("余额为：7.25</b>&")), {published}, "7.25"},
      {"an ampersand first", RawAnswer::ok(G("余额为：7.25&nbsp;<br>")), {published}, "7.25"},
      {"neither after the marker", RawAnswer::ok(G("余额为：7.25 yuan")), {published}, ""},
      {"re-read fails", RawAnswer::http("HTTP/1.1 500 Internal Server Error"), {published, Q("刷新失败")}, "kept"},
  };
  form.Edit5->setText("10");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.boxes.clear();
    // Seeded with "kept" so the test can tell whether the re-read overwrote them.
    form.BalanceText = "kept";
    form.Label34->setText("kept");
    const size_t first = server.requestCount();
    server.enqueue(RawAnswer::ok(G("成功哈哈")));
    server.enqueue(c.balance);
    server.enqueue(RawAnswer::ok("ID:1001 new\r\n"));
    publish();
    waitForList();
    EXPECT_EQ(dialogs.texts(), c.messages);
    EXPECT_EQ(form.BalanceText, c.balanceText);
    const QString status = Q("  a b&c  已经登陆  余额为: ") + QString::fromStdString(c.balanceText);
    EXPECT_EQ(form.Label34->text(), c.balanceText == "kept" ? Q("kept") : status);
    ASSERT_EQ(server.requestCount(), first + 3);
    // The list refresh is requested even when the balance re-read failed.
    EXPECT_EQ(server.request(first + 2).line, "GET /getslist.php?user=a%20b%26c&pass=t%23k HTTP/1.1");
  }
}

}  // namespace

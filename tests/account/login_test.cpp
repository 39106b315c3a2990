// Log-in, log-out and the balance, through the main window against the stand-in platform.
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <optional>

#include "account/platform_fixture.h"

namespace {

// Drives the main window's log-in, log-out, balance refresh, recharge and register buttons through
// real clicks and keys against the simulated platform, then checks the recorded dialogs, the
// form's fields and which widgets are visible. The fixture gives bars 1250 fen and publishes two
// tasks of 5 and 7 votes, so a log-in reads a balance of 11.30 and a two-item task list.
// expectStrip checks the log-in strip: the name and password boxes and their buttons show only
// when logged out, and the status line, log-out and refresh buttons only when logged in. The two
// message builders hold the full failure texts with the platform host inserted.
class LoginTest : public PlatformTest {
 protected:
  LoginTest() {
    server.createAccount("bars", "p#w 1", 1250, 10);
    publishTask("bars", G("关注公众号 城南社区，投 18 号"), 5);
    publishTask("bars", G("进入网址 投 张三"), 7);
  }

  // Checks the strip against one state; each failing expectation is tagged with the widget's
  // objectName so the wrong control can be found.
  void expectStrip(bool loggedIn) {
    for (QWidget* control : std::initializer_list<QWidget*>{form.Label26, form.Edit1, form.Label27, form.Edit2,
                                                            form.Button4, form.Button5})
      EXPECT_EQ(control->isHidden(), loggedIn) << control->objectName().toStdString();
    for (QWidget* control : std::initializer_list<QWidget*>{form.Label34, form.Button7, form.Button10})
      EXPECT_EQ(control->isHidden(), !loggedIn) << control->objectName().toStdString();
    // The recharge button stays visible in both states; its handler refuses when nobody is logged
    // in, as RefreshBalanceAndRechargeWindowNeedALogIn shows.
    EXPECT_FALSE(form.Button13->isHidden());
  }

  QString networkFailure() const {
    return Q("登陆失败-网络故障1：\r\n故障分析：本地网络或平台服务器维护 \r\n请尝试到平台网址：") +
           QString::fromStdString(site()) +
           Q(" 登陆操作\r\n 如果平台网址故障 请销后重试，或者加客户QQ联系咨询\r\n"
             "(小提示：手机如何使用本软件：可以用手机浏览器登陆平台网址操作下单)");
  }

  QString dataError() const {
    return Q("登陆失败数据错误-：\r\n请登陆平台尝试登陆平台网址：") + QString::fromStdString(site()) +
           Q(" 登陆帐号密码通用\r\n (提示：更多功能请直接登陆平台网址操作，手机也可以登陆平台网址下单 )");
  }
};

TEST_F(LoginTest, WholeLogInFillsTheAccountStateAndWaitsForTheTaskList) {
  form.show();
  // Blanks around the typed name are trimmed: UserName ends as bars.
  logIn(" bars ", "p#w 1");

  EXPECT_EQ(dialogs.texts(), QStringList{Q("登陆成功")});
  EXPECT_TRUE(dialogs.errors.isEmpty());
  EXPECT_EQ(form.UserName, "bars");
  // Password is the platform's session, not what was typed.
  EXPECT_FALSE(form.Password.empty());
  EXPECT_NE(form.Password, "p#w 1");
  // Edit7 holds the cookie header that later requests send, built from the name and the session
  // token the platform returned.
  EXPECT_EQ(form.Edit7->text().toStdString(), "Cookie: user=bars;pass=" + form.Password);
  EXPECT_TRUE(form.Edit7->isHidden());
  EXPECT_EQ(form.BalanceText, "11.30");  // 12.50 less the two tasks at 0.10 a vote
  EXPECT_EQ(form.Label34->text(), Q("  bars  已经登陆  余额为: 11.30"));
  expectStrip(true);
  for (QLineEdit* price : {form.Edit6, form.Edit13, form.Edit19}) EXPECT_EQ(price->text(), "0.10");
  // RechargeInfo is kept as GBK bytes, so it is converted before comparing, and the recharge
  // window's label must show the same text.
  EXPECT_TRUE(gbk::toQString(form.RechargeInfo).startsWith(Q("支付宝")));
  EXPECT_EQ(recharge.Label3->text(), gbk::toQString(form.RechargeInfo));
  // The payment picture is fetched during the log-in itself, so it is already in the recharge
  // window when the click returns.
  ASSERT_FALSE(recharge.Image2->pixmap().isNull());
  EXPECT_EQ(recharge.Image2->pixmap().size(), QSize(216, 216));
  // Success leaves TabSheet6 current, the same page the failure and empty-box cases end on.
  EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet6);

  // The click returns only once the list has arrived and the wait has ended.
  EXPECT_TRUE(form.LoginListDone.load());
  // One item per published task.
  ASSERT_EQ(form.ListBox1->count(), 2);
  EXPECT_TRUE(form.ListBox1->item(0)->text().startsWith("ID:"));
  EXPECT_TRUE(form.Button4->isEnabled());
}

TEST_F(LoginTest, RefreshBalanceClickedWhileTheLogInWaitsForTheListIsHandledInTheWait) {
  // The task-list request is held 1.5 s, once, which keeps the log-in inside its wait long enough
  // for the poll below to click refresh.
  server.scriptFault(sim::Site::Platform, "/getslist.php", [] {
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::Hold;
    fault.holdMs = 1500;
    fault.times = 1;
    return fault;
  }());
  form.show();
  bool listWasPending = false;
  QStringList messagesInTheWait;
  // Fires once the log-in's own message has been answered and the wait has begun.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // Button10 shows only once the strip is logged in, and LoginListDone false means the list has
    // not arrived; both must hold for the click to land inside the wait.
    if (!form.Button10->isVisible() || form.LoginListDone.load()) return;
    poll.stop();
    listWasPending = true;
    // This click is handled while logIn's own click is still running, so the refresh's message is
    // recorded before logIn returns.
    QTest::mouseClick(form.Button10, Qt::LeftButton);
    messagesInTheWait = dialogs.texts();
  });
  poll.start(20);
  logIn("bars", "p#w 1");
  // Stopped again in case the wait ended before the timer ever saw the condition.
  poll.stop();

  EXPECT_TRUE(listWasPending);
  // The log-in's success comes first, then the refresh that was handled inside the wait.
  EXPECT_EQ(messagesInTheWait, (QStringList{Q("登陆成功"), Q("余额刷新成功")}));
  EXPECT_EQ(form.ListBox1->count(), 2);
  EXPECT_TRUE(form.Button4->isEnabled());
  EXPECT_TRUE(form.Button10->isEnabled());
}

TEST_F(LoginTest, FailuresLeaveTheStripLoggedOut) {
  struct Case {
    const char* what;
    std::function<void(sim::SimServer&)> arrange;
    QString password;
    QStringList messages;
  };
  // Built once before the loop, since site() does not change for the fixture's server.
  const QString network = networkFailure();
  const QString data = dataError();
  // Refused connections, a 404 and a failing account page after the redirect all show the network
  // message followed by the data message; a 200 page that matches neither success nor error shows
  // only the data message; a wrong password shows only its own message.
  const std::vector<Case> cases = {
      {"wrong password", [](sim::SimServer&) {}, "wrong", {Q("登陆失败-：用户名或密码错误。\r\n     (请重新登陆)")}},
      {"platform unreachable", [](sim::SimServer& s) { s.setRefusing(sim::Site::Platform, true); }, "p#w 1",
       {network, data}},
      {"page of neither kind", [](sim::SimServer& s) { s.scriptFault(sim::Site::Platform, "/dl.php", answer(200, "")); },
       "p#w 1", {data}},
      {"404 counts as a network failure",
       [](sim::SimServer& s) { s.scriptFault(sim::Site::Platform, "/dl.php", answer(404, "gone")); }, "p#w 1",
       {network, data}},
      // The account page behind the redirect cannot be fetched: as if the POST had failed.
      {"account page fails", [](sim::SimServer& s) { s.scriptFault(sim::Site::Platform, "/user.php", answer(500, "")); },
       "p#w 1", {network, data}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.boxes.clear();
    c.arrange(server);
    // A stale name is planted so each case proves a failure clears UserName rather than merely
    // leaving it unset.
    form.UserName = "left over";
    logIn("bars", c.password);
    // Faults and refusing are reset after each log-in so no case leaks into the next.
    server.clearFaults();
    server.setRefusing(sim::Site::Platform, false);

    EXPECT_EQ(dialogs.texts(), c.messages);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(form.UserName, "");
    EXPECT_EQ(form.Edit7->text(), "");
    expectStrip(false);
    EXPECT_TRUE(form.Button4->isEnabled());
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet6);
    EXPECT_EQ(form.ListBox1->count(), 0);
  }
}

TEST_F(LoginTest, EmptyBoxesAreRefusedAfterThePageSwitch) {
  // Name empty, password empty, and both empty each give the same single message.
  const std::vector<std::pair<QString, QString>> cases = {{"", "p#w 1"}, {"bars", ""}, {"", ""}};
  for (const auto& [name, password] : cases) {
    SCOPED_TRACE(name.toStdString() + "/" + password.toStdString());
    dialogs.boxes.clear();
    // Starting on tab 0 shows that the switch to TabSheet6 happens before the empty boxes are
    // refused.
    form.PageControl1->setCurrentIndex(0);
    logIn(name, password);
    EXPECT_EQ(dialogs.texts(), QStringList{Q("登陆-未填写帐号或密码")});
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet6);
    EXPECT_TRUE(form.Button4->isEnabled());
  }
}

TEST_F(LoginTest, LoggedInPageWithoutRedirectCountsAsSuccessWithEmptySession) {
  // The log-in POST answers 200 with the logged-in marker but no redirect and no cookies, so no
  // name or session reaches the form.
  server.scriptFault(sim::Site::Platform, "/dl.php", answer(200, G("<p>已经登录</p>")));
  logIn("bars", "p#w 1");

  EXPECT_EQ(dialogs.texts(), QStringList{Q("登陆成功")});
  EXPECT_EQ(form.Edit7->text(), "Cookie: user=;pass=");
  EXPECT_EQ(form.Password, "");
  // UserName stays empty although bars was typed.
  EXPECT_EQ(form.UserName, "");
  expectStrip(true);
  // The status line is built with an empty name and an empty balance.
  EXPECT_EQ(form.Label34->text(), Q("    已经登陆  余额为: "));
  EXPECT_TRUE(form.LoginListDone.load());

  // The other handlers still see nobody logged in.
  dialogs.boxes.clear();
  QTest::mouseClick(form.Button13, Qt::LeftButton);
  EXPECT_EQ(dialogs.texts(), QStringList{Q("请先登陆")});
  EXPECT_TRUE(recharge.isHidden());
}

TEST_F(LoginTest, LogOutKeepsTheTypedBoxesSoEnterLogsInAgain) {
  form.show();
  logIn("bars", "p#w 1");
  ASSERT_EQ(form.UserName, "bars");
  // Kept to show that log-out leaves the unit price as it was.
  const std::string unitPrice = form.UnitPrice;
  // The recharge window copies the status line on its own schedule, so the test polls until the
  // copy catches up before logging out.
  ASSERT_TRUE(eventually([&] { return recharge.Label7->text() == form.Label34->text(); }));
  ASSERT_FALSE(recharge.Label7->text().isEmpty());

  QTest::mouseClick(form.Button7, Qt::LeftButton);
  EXPECT_EQ(form.UserName, "");
  EXPECT_EQ(form.Password, "");
  EXPECT_EQ(form.BalanceText, "");
  EXPECT_EQ(form.Edit7->text(), "");
  // Nothing claims a log-in any more: the recharge window's copy of the status line empties too.
  EXPECT_EQ(form.Label34->text(), "");
  EXPECT_TRUE(eventually([&] { return recharge.Label7->text().isEmpty(); }));
  expectStrip(false);
  EXPECT_EQ(form.Edit1->text(), "bars");
  EXPECT_EQ(form.Edit2->text(), "p#w 1");
  EXPECT_EQ(form.UnitPrice, unitPrice);
  EXPECT_EQ(form.Edit6->text(), "0.10");
  EXPECT_EQ(form.ListBox1->count(), 2);
  EXPECT_FALSE(recharge.Label3->text().isEmpty());

  // Enter in the password box runs the same log-in as Button4, using the boxes the log-out left
  // filled.
  QTest::keyClick(form.Edit2, Qt::Key_Return);
  // Dialogs were not cleared, so the first success belongs to the first log-in and the second to
  // this one.
  EXPECT_EQ(dialogs.texts(), (QStringList{Q("登陆成功"), Q("登陆成功")}));
  EXPECT_EQ(form.UserName, "bars");
  expectStrip(true);
}

TEST_F(LoginTest, NameWithBlankAmpersandQuoteAndChineseWorksThroughLogInAndBalance) {
  // The name mixes a blank, quotes, an ampersand and Chinese in GBK, all of which must survive
  // form and query encoding.
  const std::string name = G("李 \"a&b\"");
  server.createAccount(name, "secret", 300, 10);
  form.show();
  logIn(gbk::toQString(name), "secret");
  ASSERT_EQ(dialogs.texts(), QStringList{Q("登陆成功")});

  dialogs.boxes.clear();
  QTest::mouseClick(form.Button10, Qt::LeftButton);
  EXPECT_EQ(dialogs.texts(), QStringList{Q("余额刷新成功")});
  // 300 fen and no published tasks read as 3.00.
  EXPECT_EQ(form.BalanceText, "3.00");
}

TEST_F(LoginTest, RefreshBalanceRewritesTheStatusLine) {
  struct Case {
    const char* what;
    std::optional<sim::Fault> fault;  // in place of the balance page
    QStringList messages;
    QString statusLine;
    std::string balance;
  };
  // With no fault the real balance page gives 11.30; a 200 page without the balance marker empties
  // balance and status line with no message; a failing request shows a failure message and leaves
  // the old status line and balance untouched.
  const std::vector<Case> cases = {
      {"balance page", std::nullopt, {Q("余额刷新成功")}, Q("  bars  已经登陆  余额为: 11.30"), "11.30"},
      {"page without the marker", answer(200, "nothing to read"), {}, Q("  bars  已经登陆  余额为: "), ""},
      {"request fails", answer(500, ""), {Q("刷新失败")}, Q("before"), "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.boxes.clear();
    // Each case starts from a fresh session that made no log-in requests, so only the refresh
    // talks to the platform.
    enterSession("bars");
    // The planted balance and status line show which fields the refresh rewrites and which it
    // leaves.
    form.BalanceText = "old";
    form.Label34->setText("before");
    if (c.fault) server.scriptFault(sim::Site::Platform, "/user.php", *c.fault);
    QTest::mouseClick(form.Button10, Qt::LeftButton);
    server.clearFaults();

    EXPECT_EQ(dialogs.texts(), c.messages);
    EXPECT_EQ(form.Label34->text(), c.statusLine);
    EXPECT_EQ(form.BalanceText, c.balance);
    EXPECT_TRUE(form.Button10->isEnabled());
  }
}

TEST_F(LoginTest, RefreshBalanceAndRechargeWindowNeedALogIn) {
  QTest::mouseClick(form.Button10, Qt::LeftButton);
  QTest::mouseClick(form.Button13, Qt::LeftButton);
  // Refresh asks the user to log in or register; recharge asks them to log in first.
  EXPECT_EQ(dialogs.texts(), (QStringList{Q("请登陆，没有帐号请先点击注册"), Q("请先登陆")}));
  EXPECT_TRUE(form.Button10->isEnabled());
  EXPECT_TRUE(recharge.isHidden());

  enterSession("bars");
  QTest::mouseClick(form.Button13, Qt::LeftButton);
  EXPECT_TRUE(recharge.isVisible());
  // Once a session exists, the recharge window opens modeless.
  EXPECT_FALSE(recharge.isModal());
}

TEST_F(LoginTest, RegisterButtonShowsTheRegistrationWindowModally) {
  QTest::mouseClick(form.Button5, Qt::LeftButton);
  // Exactly one modal window was recorded, and it is the registration window.
  ASSERT_EQ(dialogs.modalWindows.size(), 1u);
  EXPECT_EQ(dialogs.modalWindows[0], &registration);
}

}  // namespace

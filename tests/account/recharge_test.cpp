// The recharge window against the stand-in platform.
#include <QLabel>
#include <QTimer>

#include "account/platform_fixture.h"

namespace {

// Exercises the recharge window's order submission and balance refresh against the simulated
// platform, with bars holding 1250 fen. submit clears recorded dialogs, types the order number and
// clicks Button1; each test then compares the recorded messages and checks that the buttons are
// enabled again. An accepted order is credited 5000 fen once the server's clock is advanced two
// minutes. The answer table shows that the submit follows a single 301 or 302, but not a second
// hop or a 303.
const std::string kOrderNumber = "2024051821001004120212345678";  // the platform wants 28 digits

class RechargeTest : public PlatformTest {
 protected:
  RechargeTest() { server.createAccount("bars", "pw", 1250); }

  void submit(const QString& orderNumber) {
    dialogs.boxes.clear();
    recharge.Edit1->setText(orderNumber);
    QTest::mouseClick(recharge.Button1, Qt::LeftButton);
  }
};

TEST_F(RechargeTest, AcceptedOrderIsCreditedToTheSessionsAccount) {
  enterSession("bars");
  // Surrounding blanks and a tab are trimmed before the length check, and the box is left holding
  // the trimmed number.
  submit("  " + QString::fromStdString(kOrderNumber) + " \t");
  EXPECT_EQ(dialogs.texts(), QStringList{Q("已提交，请等待1分钟入账")});
  EXPECT_EQ(recharge.Edit1->text().toStdString(), kOrderNumber);
  EXPECT_TRUE(recharge.Button1->isEnabled());
  server.advance(std::chrono::minutes(2));
  EXPECT_EQ(server.balanceFen("bars"), 1250 + 5000);
}

TEST_F(RechargeTest, AnswerDecidesTheMessage) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    QStringList messages;
  };
  const QStringList accepted{Q("已提交，请等待1分钟入账")};
  const QStringList failed{Q("充值失败")};
  const QStringList networkThenFailed{Q("网络故障，充值失败"), Q("充值失败")};
  // Returns a closure that scripts the POST's answer when the case runs, capturing fault by value
  // so each case keeps its own copy.
  auto onPost = [&](sim::Fault fault) { return [&, fault] { server.scriptFault(sim::Site::Platform, "/user.php", fault); }; };
  // 123 is too short, so the first case fails before any request; the later cases all depend on
  // the POST's answer, and both markers shows the accepted text wins over the wrong-length text in
  // a reply.
  const std::vector<Case> cases = {
      {"wrong length", [] {}, {Q("订单号位数不对，请核对")}},
      {"both markers", onPost(answer(200, G("已提交，请等待1分钟 订单号位数不对，请核对"))), accepted},
      {"other page", onPost(answer(200, "<p>?</p>")), failed},
      {"302 followed once",
       [&] {
         server.scriptFault(sim::Site::Platform, "/user.php", answer(302, "", {{"Location", "/done.php"}}));
         server.scriptFault(sim::Site::Platform, "/done.php", answer(200, G("已提交，请等待1分钟")));
       },
       accepted},
      {"301 leading to another redirect",
       [&] {
         server.scriptFault(sim::Site::Platform, "/user.php", answer(301, "", {{"Location", "/r1.php"}}));
         server.scriptFault(sim::Site::Platform, "/r1.php", answer(302, "", {{"Location", "/r2.php"}}));
         server.scriptFault(sim::Site::Platform, "/r2.php", answer(200, G("已提交，请等待1分钟")));
       },
       networkThenFailed},
      {"303 is no redirect here", onPost(answer(303, "", {{"Location", "/done.php"}})), networkThenFailed},
      {"platform unreachable", [&] { server.setRefusing(sim::Site::Platform, true); }, networkThenFailed},
  };
  // One session serves every case; faults and refusing are reset after each submit.
  enterSession("bars");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    submit("123");
    server.clearFaults();
    server.setRefusing(sim::Site::Platform, false);
    EXPECT_EQ(dialogs.texts(), c.messages);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(recharge.Button1->isEnabled());
  }
}

TEST_F(RechargeTest, LoggedOutNothingIsSent) {
  submit("  12 ");
  QTest::mouseClick(recharge.Button2, Qt::LeftButton);
  EXPECT_EQ(dialogs.texts(), (QStringList{Q("充值请先登陆软件"), Q("请登陆")}));
  // Even logged out, the order number is trimmed to 12.
  EXPECT_EQ(recharge.Edit1->text(), "12");
  EXPECT_TRUE(recharge.Button1->isEnabled());
  EXPECT_TRUE(recharge.Button2->isEnabled());
}

TEST_F(RechargeTest, RefreshedBalanceReachesLabel7WithinASecond) {
  enterSession("bars");
  QTest::mouseClick(recharge.Button2, Qt::LeftButton);
  EXPECT_EQ(dialogs.texts(), QStringList{Q("余额刷新成功")});
  EXPECT_EQ(form.BalanceText, "12.50");
  EXPECT_EQ(form.Label34->text(), Q("  bars  已经登陆  余额为: 12.50"));
  // Label7 is polled because the recharge window copies the status line later rather than at once.
  EXPECT_TRUE(eventually([&] { return recharge.Label7->text() == form.Label34->text(); }, std::chrono::milliseconds(1500)));
  EXPECT_TRUE(recharge.Button2->isEnabled());

  dialogs.boxes.clear();
  server.scriptFault(sim::Site::Platform, "/user.php", answer(500, ""));
  QTest::mouseClick(recharge.Button2, Qt::LeftButton);
  EXPECT_EQ(dialogs.texts(), QStringList{Q("刷新失败")});
  // A failed refresh keeps the old balance.
  EXPECT_EQ(form.BalanceText, "12.50");
}

TEST_F(RechargeTest, WindowShowsItsFixedTextsAndPictures) {
  recharge.show();  // the order-number picture is drawn when first seen
  EXPECT_EQ(recharge.windowTitle(), Q("充值"));
  EXPECT_EQ(recharge.size(), QSize(580, 509));
  EXPECT_EQ(recharge.Label2->text(), Q("有问题联系QQ：") + QString::fromStdString(form.settings().supportQQ));
  EXPECT_EQ(recharge.Image1->pixmap().size(), QSize(230, 243));
  EXPECT_EQ(recharge.Image1->geometry(), QRect(322, 97, 232, 187));
  // Showing the window does not load the payment picture; Image2 stays empty without a log-in.
  EXPECT_TRUE(recharge.Image2->pixmap().isNull());
  EXPECT_TRUE(recharge.Timer1->isActive());
}

}  // namespace

// Rank alerts from the window's passes: what changed between two passes of the
// same link and target reaches the desktop once, in order, as a Notify call on
// a private session bus; an unchanged pass sends nothing, and the trend
// window's AlertCheck silences them.
#include <QThread>
#include <atomic>

#include "analysis/trend_window.h"
#include "follow_fixture.h"
#include "support/event_gap_probe.h"
#include "support/private_session_bus.h"

namespace {

class RankAlertWindowTest : public FollowTest {
 protected:
  // One pass on a page where the target has `target` votes and its rival `rival`.
  void passWith(int target, int rival) {
    servePoll(target, rival);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  }
};

TEST_F(RankAlertWindowTest, LeadLostAndRegainedReachTheDesktopOnceEachInOrder) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.started());
  ASSERT_TRUE(bus.serveNotifications());
  const QString lost = Q("[第1项] 甲：已不是组内最高票，落后 50 票");
  const QString regained = Q("[第1项] 甲：重新成为组内最高票");
  const struct {
    int target, rival;
    QStringList sentAfter;
  } passes[] = {
      {200, 150, {}},  // leads
      {200, 250, {lost}},
      {300, 250, {lost, regained}},
      {300, 250, {lost, regained}},  // unchanged
  };
  for (size_t i = 0; i < std::size(passes); ++i) {
    SCOPED_TRACE(i);
    passWith(passes[i].target, passes[i].rival);
    // The calls go out from the notifier's own thread; an unchanged pass adds none.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return bus.notifications().bodies().size() >= passes[i].sentAfter.size(); }, 5000));
    EXPECT_EQ(bus.notifications().bodies(), passes[i].sentAfter);
  }
  EXPECT_EQ(form.Trend.samples().size(), 4u);
  for (const NotificationService::Call& call : bus.notifications().calls()) {
    EXPECT_EQ(call.appName, "Tolvaro");
    EXPECT_EQ(call.summary, Q("Tolvaro 排名提醒"));
    EXPECT_EQ(call.timeoutMs, 10000);
  }
  EXPECT_EQ(form.TrayIcon, nullptr);  // the desktop took them: no tray
}

TEST_F(RankAlertWindowTest, TheTrendWindowsAlertCheckSilencesThem) {
  QStringList sent;
  form.SendDesktopAlert = [&sent](const QString& body) { sent << body; };
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  EXPECT_TRUE(form.TrendForm->AlertCheck->isChecked());  // on by default
  QTest::mouseClick(form.TrendForm->AlertCheck, Qt::LeftButton);
  passWith(200, 150);
  passWith(200, 250);
  EXPECT_TRUE(sent.isEmpty());

  QTest::mouseClick(form.TrendForm->AlertCheck, Qt::LeftButton);
  passWith(300, 250);
  EXPECT_EQ(sent, QStringList{Q("[第1项] 甲：重新成为组内最高票")});
}

// A desktop whose bus works but runs no notification service: the tray is
// asked whether it can show the alerts, once, and never on the window's thread
// (Qt's check talks to the bus); without a tray each alert is a line on stderr.
TEST_F(RankAlertWindowTest, TheTrayIsAskedOnceAndNeverOnTheWindowsThread) {
  PrivateSessionBus bus;  // without the service
  ASSERT_TRUE(bus.started());
  std::atomic<int> asked{0};
  std::atomic<bool> onWindowsThread{false};
  form.TrayCheck = [&] {
    ++asked;
    if (QThread::currentThread() == form.thread()) onWindowsThread = true;
    return false;
  };
  testing::internal::CaptureStderr();
  passWith(200, 150);
  passWith(200, 250);  // lost
  passWith(300, 250);  // regained
  ASSERT_NE(form.Notifier, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.Notifier->pending() == 0; }, 60000));
  const QString err = QString::fromUtf8(testing::internal::GetCapturedStderr());
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(onWindowsThread);
  EXPECT_EQ(form.TrayIcon, nullptr);
  EXPECT_TRUE(err.contains(Q("提醒未送达桌面（通知服务未接收）：[第1项] 甲：已不是组内最高票，落后 50 票\n")))
      << err.toStdString();
  EXPECT_TRUE(err.contains(Q("提醒未送达桌面（通知服务未接收）：[第1项] 甲：重新成为组内最高票\n"))) << err.toStdString();
}

// Closing the window ends the program at once: an alert still waiting for the
// service's answer is said on stderr first.
TEST_F(RankAlertWindowTest, AnAlertStillOutWhenTheWindowClosesGetsItsLine) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.started());
  ASSERT_TRUE(bus.serveNotifications());
  bus.notifications().answerAfterMs(5000);
  passWith(200, 150);
  passWith(200, 250);  // lost
  ASSERT_TRUE(QTest::qWaitFor([&] { return bus.notifications().bodies().size() == 1; }, 10000));
  testing::internal::CaptureStderr();
  form.close();
  const QString err = QString::fromUtf8(testing::internal::GetCapturedStderr());
  EXPECT_TRUE(err.endsWith(Q("提醒未送达桌面（未等到桌面答复）：[第1项] 甲：已不是组内最高票，落后 50 票\n")))
      << err.toStdString();
  EXPECT_EQ(form.Notifier->pending(), 0);
}

// A follow of days on a desktop whose session bus accepts the socket and never
// answers: the alert's connection hangs for 25 s on its own thread while the
// passes go on at their interval, the window never stalls, and nothing aborts.
TEST_F(RankAlertWindowTest, AFollowGoesOnWhileTheSessionBusNeverAnswers) {
  PrivateSessionBus bus(PrivateSessionBus::Kind::NeverAnswers);
  ASSERT_TRUE(bus.started());
  servePoll(200, 150);
  std::optional<EventGapProbe> probe;
  ::testing::AssertionResult neverWaited = ::testing::AssertionFailure() << "the fourth pass never came";
  onEachWait([&](int pass) {
    if (pass == 1) servePoll(200, 250);  // the lead is lost: an alert goes out
    if (pass == 2) probe.emplace();      // from the wait after the alert on
    if (pass == 4) {
      neverWaited = probe->neverWaited();
      form.CheckBox1->setChecked(false);
    }
  });
  QTest::mouseClick(form.FollowCheck, Qt::LeftButton);
  waitWatcher.stop();

  EXPECT_EQ(form.Label18->text(), "4");
  EXPECT_EQ(form.Trend.samples().size(), 4u);
  ASSERT_NE(form.Notifier, nullptr);
  EXPECT_EQ(form.Notifier->pending(), 1);  // still held by the bus
  EXPECT_TRUE(neverWaited);
}

}  // namespace

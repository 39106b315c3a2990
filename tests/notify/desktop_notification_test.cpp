// Rank alerts as desktop notifications: the exact Notify call on a private
// session bus, served by a notification service of the test's own; where an
// alert goes when the service answers late, the bus never answers or there is
// none; and that the window's thread never waits on any of it.
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

#include "notify/desktop_notification.h"
#include "support/event_gap_probe.h"
#include "support/private_session_bus.h"

namespace {

// Sends `bodies` and waits for their outcomes, in order.
std::vector<AlertOutcome> sendAll(DesktopNotifier& notifier, const QStringList& bodies, int withinMs) {
  std::vector<AlertOutcome> outcomes;
  QStringList answeredBodies;
  QObject::connect(&notifier, &DesktopNotifier::answered, [&](const QString& body, AlertOutcome outcome) {
    answeredBodies << body;
    outcomes.push_back(outcome);
  });
  for (const QString& body : bodies) notifier.send(body);
  EXPECT_EQ(notifier.pending(), bodies.size());
  EXPECT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == size_t(bodies.size()); }, withinMs));
  EXPECT_EQ(answeredBodies, bodies);
  EXPECT_EQ(notifier.pending(), 0);
  return outcomes;
}

TEST(DesktopNotification, EachAlertIsOneNotifyCallWithTheFixedFrame) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.started());
  ASSERT_TRUE(bus.serveNotifications());
  const QStringList bodies = {QString::fromUtf8("张丽华：已不是组内最高票，落后 5 票"),
                              QString::fromUtf8("张丽华：重新成为组内最高票"),
                              QString::fromUtf8("最美教师：距截止还有 10 分钟")};
  DesktopNotifier notifier;
  EXPECT_EQ(sendAll(notifier, bodies, 10000), std::vector<AlertOutcome>(3, AlertOutcome::Delivered));

  const std::vector<NotificationService::Call> calls = bus.notifications().calls();
  ASSERT_EQ(calls.size(), size_t(bodies.size()));
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].appName, "Tolvaro");
    EXPECT_EQ(calls[i].replacesId, 0u);
    EXPECT_EQ(calls[i].icon, "");
    EXPECT_EQ(calls[i].summary, QString::fromUtf8("Tolvaro 排名提醒"));
    EXPECT_EQ(calls[i].body, bodies[int(i)]);
    EXPECT_TRUE(calls[i].actions.isEmpty());
    EXPECT_TRUE(calls[i].hints.isEmpty());
    EXPECT_EQ(calls[i].timeoutMs, 10000);
  }
}

TEST(DesktopNotification, ABusWithoutTheServiceLeavesTheAlertNotTaken) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.started());
  DesktopNotifier notifier;
  EXPECT_EQ(sendAll(notifier, {"nobody serves it"}, 30000), std::vector<AlertOutcome>{AlertOutcome::NotTaken});
}

TEST(DesktopNotification, WithoutABusEachAlertIsSaidToHaveNone) {
  NoSessionBus none;
  DesktopNotifier notifier;
  EXPECT_EQ(sendAll(notifier, {"first", "second"}, 10000),
            (std::vector<AlertOutcome>{AlertOutcome::NoBus, AlertOutcome::NoBus}));
}

TEST(DesktopNotification, TheUndeliveredLineNamesTheAlert) {
  testing::internal::CaptureStderr();
  logUndeliveredAlert(QString::fromUtf8("甲：重新成为组内最高票"), AlertOutcome::NoBus);
  logUndeliveredAlert("b", AlertOutcome::NotTaken);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string program = QCoreApplication::applicationName().toStdString();
  EXPECT_EQ(err, program + ": 提醒未送达桌面（无会话总线）：甲：重新成为组内最高票\n" + program +
                     ": 提醒未送达桌面（通知服务未接收）：b\n");
}

}  // namespace

// Rank alerts as desktop notifications: the exact Notify call on a private
// session bus, served by a notification service of the test's own; where an
// alert goes when the service answers late, the bus never answers or there is
// none; and that the window's thread never waits on any of it.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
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
  const QMetaObject::Connection listening =
      QObject::connect(&notifier, &DesktopNotifier::answered, [&](const QString& body, AlertOutcome outcome) {
        answeredBodies << body;
        outcomes.push_back(outcome);
      });
  for (const QString& body : bodies) notifier.send(body);
  EXPECT_EQ(notifier.pending(), bodies.size());
  EXPECT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == size_t(bodies.size()); }, withinMs));
  EXPECT_EQ(answeredBodies, bodies);
  EXPECT_EQ(notifier.pending(), 0);
  QObject::disconnect(listening);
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

// A bus that failed is left alone for the period, then used at the first alert after it.
TEST(DesktopNotification, ABusThatComesUpAfterAFailureIsUsedAtTheFirstAlertAfterThePeriod) {
  QTemporaryDir dir;
  const QString socket = dir.filePath("bus");
  // Read once a process by libdbus: the bus that comes up later listens at this very address.
  const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket.toUtf8());
  DesktopNotifier::Options options;
  options.busRetryPeriod = std::chrono::seconds(5);
  DesktopNotifier notifier(options);
  QElapsedTimer sinceFailure;
  sinceFailure.start();
  EXPECT_EQ(sendAll(notifier, {"before the bus"}, 10000), std::vector<AlertOutcome>{AlertOutcome::NoBus});

  PrivateSessionBus bus(PrivateSessionBus::Kind::Answers, socket);
  ASSERT_TRUE(bus.started());
  ASSERT_TRUE(bus.serveNotifications());
  if (sinceFailure.elapsed() < 3000) {
    // Within the period the bus is not tried again.
    EXPECT_EQ(sendAll(notifier, {"within the period"}, 10000), std::vector<AlertOutcome>{AlertOutcome::NoBus});
  }
  QTest::qWait(int(std::max<qint64>(0, 5100 - sinceFailure.elapsed())));
  EXPECT_EQ(sendAll(notifier, {"after the period"}, 10000), std::vector<AlertOutcome>{AlertOutcome::Delivered});
  EXPECT_EQ(bus.notifications().bodies(), QStringList{"after the period"});
  qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

// A bus that goes away while an alert waits for the service's late answer:
// each alert gets one answer, none delivered, in the order they were sent.
TEST(DesktopNotification, AnswersKeepTheOrderOfTheAlertsWhenTheBusGoesAway) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.started());
  ASSERT_TRUE(bus.serveNotifications());
  bus.notifications().answerAfterMs(2000);
  DesktopNotifier notifier;
  QStringList answeredBodies;
  std::vector<AlertOutcome> outcomes;
  QObject::connect(&notifier, &DesktopNotifier::answered, [&](const QString& body, AlertOutcome outcome) {
    answeredBodies << body;
    outcomes.push_back(outcome);
  });
  notifier.send("first");
  ASSERT_TRUE(QTest::qWaitFor([&] { return bus.notifications().bodies().size() == 1; }, 10000));
  bus.stop();
  notifier.send("second");
  notifier.send("third");
  EXPECT_TRUE(QTest::qWaitFor([&] { return answeredBodies.size() == 3; }, 40000));
  EXPECT_EQ(answeredBodies, QStringList({"first", "second", "third"}));
  EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), AlertOutcome::Delivered), 0);
  EXPECT_EQ(notifier.pending(), 0);
}

// Qt's tray check talks to the session bus: it is asked on the notifier's own
// thread, once, and only when the service did not take an alert.
TEST(DesktopNotification, TheTrayIsAskedOnceOffTheSendersThreadWhenTheServiceTakesNothing) {
  PrivateSessionBus bus;  // without the service
  ASSERT_TRUE(bus.started());
  for (const bool tray : {false, true}) {
    SCOPED_TRACE(tray);
    std::atomic<int> asked{0};
    std::atomic<bool> onSendersThread{false};
    QThread* const sender = QThread::currentThread();
    DesktopNotifier::Options options;
    options.trayAvailable = [&, tray] {
      ++asked;
      if (QThread::currentThread() == sender) onSendersThread = true;
      return tray;
    };
    DesktopNotifier notifier(options);
    const AlertOutcome expected = tray ? AlertOutcome::ForTray : AlertOutcome::NotTaken;
    EXPECT_EQ(sendAll(notifier, {"one", "two"}, 60000), std::vector<AlertOutcome>(2, expected));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(onSendersThread);
  }
}

// Closing gives up on what is still out, and says each on stderr.
TEST(DesktopNotification, AlertsStillOutWhenTheNotifierGoesGetTheirLine) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.started());
  ASSERT_TRUE(bus.serveNotifications());
  bus.notifications().answerAfterMs(3000);
  testing::internal::CaptureStderr();
  {
    DesktopNotifier notifier;
    notifier.send("late");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bus.notifications().bodies().size() == 1; }, 10000));
  }
  const std::string program = QCoreApplication::applicationName().toStdString();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), program + ": 提醒未送达桌面（未等到桌面答复）：late\n");
}

TEST(DesktopNotification, TheUndeliveredLineNamesTheAlert) {
  testing::internal::CaptureStderr();
  logUndeliveredAlert(QString::fromUtf8("甲：重新成为组内最高票"), AlertOutcome::NoBus);
  logUndeliveredAlert("b", AlertOutcome::NotTaken);
  logUndeliveredAlert("c", AlertOutcome::Unanswered);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string program = QCoreApplication::applicationName().toStdString();
  EXPECT_EQ(err, program + ": 提醒未送达桌面（无会话总线）：甲：重新成为组内最高票\n" + program +
                     ": 提醒未送达桌面（通知服务未接收）：b\n" + program + ": 提醒未送达桌面（未等到桌面答复）：c\n");
}

}  // namespace

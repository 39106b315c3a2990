// Rank alerts as desktop notifications: the exact Notify call on a private
// session bus, served by a notification service of the test's own.
#include <gtest/gtest.h>

#include "app/desktop_notification.h"
#include "support/private_session_bus.h"

namespace {

TEST(DesktopNotification, EachAlertIsOneNotifyCallWithTheFixedFrame) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.started());
  ASSERT_TRUE(bus.serveNotifications());
  const QStringList bodies = {QString::fromUtf8("张丽华：已不是组内最高票，落后 5 票"),
                              QString::fromUtf8("张丽华：重新成为组内最高票"),
                              QString::fromUtf8("最美教师：距截止还有 10 分钟")};
  for (const QString& body : bodies) EXPECT_TRUE(notifyDesktop(body));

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

TEST(DesktopNotification, FalseWhenNoServiceOrNoBusAnswers) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.started());
  EXPECT_FALSE(notifyDesktop("nobody serves it"));
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tolvaro-test-bus");
  EXPECT_FALSE(notifyDesktop("no bus there"));
}

}  // namespace

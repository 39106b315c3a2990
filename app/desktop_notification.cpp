#include "app/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace {

constexpr int kShownMs = 10000;
// A bus that holds the call longer has no service worth waiting for.
constexpr int kAnswerWithinMs = 2000;

// The session bus named in the environment now: Qt's own session connection is
// made once and would keep a bus that has since gone.
QDBusConnection sessionBus() {
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  if (address.isEmpty()) return QDBusConnection::sessionBus();
  return QDBusConnection::connectToBus(address, "tolvaro-notifications " + address);
}

}  // namespace

bool notifyDesktop(const QString& body) {
  QDBusConnection bus = sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage notify = QDBusMessage::createMethodCall(
      "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "Notify");
  notify << QString("Tolvaro") << 0u << QString() << QString::fromUtf8("Tolvaro 排名提醒") << body << QStringList()
         << QVariantMap() << kShownMs;
  return bus.call(notify, QDBus::Block, kAnswerWithinMs).type() == QDBusMessage::ReplyMessage;
}

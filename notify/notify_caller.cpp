#include "notify/notify_caller.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

constexpr int kShownMs = 10000;
// A service that answers within this counts as having shown the alert.
constexpr int kAnswerWithinMs = 25000;

}  // namespace

NotifyCaller::~NotifyCaller() { drop(); }

void NotifyCaller::call(uint64_t id, const QString& body) {
  if (!connected()) {
    emit answered(id, AlertOutcome::NoBus);
    return;
  }
  QDBusMessage notify = QDBusMessage::createMethodCall(
      "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "Notify");
  notify << QString("Tolvaro") << 0u << QString() << QString::fromUtf8("Tolvaro 排名提醒") << body << QStringList()
         << QVariantMap() << kShownMs;
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection(connection_).asyncCall(notify, kAnswerWithinMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    if (!call->isError()) {
      emit answered(id, AlertOutcome::Delivered);
      return;
    }
    const bool busGone = !QDBusConnection(connection_).isConnected();
    if (busGone) drop();
    emit answered(id, busGone ? AlertOutcome::NoBus : notTaken());
  });
}

AlertOutcome NotifyCaller::notTaken() {
  if (!options_.trayAvailable) return AlertOutcome::NotTaken;
  if (!tray_) tray_ = options_.trayAvailable();
  return *tray_ ? AlertOutcome::ForTray : AlertOutcome::NotTaken;
}

bool NotifyCaller::connected() {
  if (!connection_.isEmpty()) {
    if (QDBusConnection(connection_).isConnected()) return true;
    drop();
  }
  const auto now = std::chrono::steady_clock::now();
  if (lastAttempt_ && now - *lastAttempt_ < options_.busRetryPeriod) return false;
  lastAttempt_ = now;
  // A connection by bus type, not by address: when the bus never answers Hello,
  // Qt drops a connection made by address without closing it, and libdbus aborts.
  const QString name = QString("tolvaro-notifications-%1").arg(++attempts_);
  if (!QDBusConnection::connectToBus(QDBusConnection::SessionBus, name).isConnected()) {
    // A failed connection is closed, so that the next attempt starts afresh.
    QDBusConnection::disconnectFromBus(name);
    return false;
  }
  connection_ = name;
  return true;
}

void NotifyCaller::drop() {
  if (connection_.isEmpty()) return;
  QDBusConnection::disconnectFromBus(connection_);
  connection_.clear();
}

#include "support/private_session_bus.h"

#include <csignal>

namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
constexpr const char* kServiceConnection = "test notification service";

}  // namespace

std::vector<NotificationService::Call> NotificationService::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

QStringList NotificationService::bodies() const {
  QStringList bodies;
  for (const Call& call : calls()) bodies << call.body;
  return bodies;
}

uint NotificationService::Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                                 const QString& body, const QStringList& actions, const QVariantMap& hints,
                                 int timeoutMs) {
  std::lock_guard lock(mutex_);
  calls_.push_back({appName, replacesId, icon, summary, body, actions, hints, timeoutMs});
  return uint(calls_.size());
}

PrivateSessionBus::PrivateSessionBus()
    : savedAddress_(qgetenv(kAddressVariable)), hadAddress_(qEnvironmentVariableIsSet(kAddressVariable)) {
  daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
  if (!daemon_.waitForStarted(10000)) return;
  while (!daemon_.canReadLine())
    if (!daemon_.waitForReadyRead(10000)) return;
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  qputenv(kAddressVariable, address_.toUtf8());
}

PrivateSessionBus::~PrivateSessionBus() {
  if (serviceThread_.isRunning()) {
    QDBusConnection::disconnectFromBus(kServiceConnection);
    serviceThread_.quit();
    serviceThread_.wait();
  }
  if (daemon_.state() != QProcess::NotRunning) {
    ::kill(static_cast<pid_t>(daemon_.processId()), SIGTERM);
    daemon_.waitForFinished(10000);
  }
  hadAddress_ ? qputenv(kAddressVariable, savedAddress_) : qunsetenv(kAddressVariable);
}

bool PrivateSessionBus::serveNotifications() {
  service_.moveToThread(&serviceThread_);
  serviceThread_.start();
  QDBusConnection bus = QDBusConnection::connectToBus(address_, kServiceConnection);
  return bus.isConnected() &&
         bus.registerObject("/org/freedesktop/Notifications", &service_, QDBusConnection::ExportAllSlots) &&
         bus.registerService("org.freedesktop.Notifications");
}

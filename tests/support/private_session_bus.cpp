/*
 * Starts a dbus-daemon of the test's own and points DBUS_SESSION_BUS_ADDRESS at it while the
 * object lives, then puts the variable back as it was, unset included. NotificationService records
 * every Notify call under a mutex and may sleep before it answers. AlertBusFixture builds one of
 * four cases: a variable naming no socket, a bus that never answers, a bus with the service, or
 * the service answering after 3 s. Each case is ready only once all its steps succeed.
 * serveNotifications needs the address the constructor read, and the destructor ends the service's
 * thread before the daemon.
 */
#include "support/private_session_bus.h"

#include <QFile>
#include <QThread>
#include <csignal>

#include <sys/prctl.h>

#include "support/own_child.h"

namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
constexpr const char* kServiceConnection = "test notification service";

}  // namespace

// Returns a copy taken under the lock, so a test can read while the service thread appends.
std::vector<NotificationService::Call> NotificationService::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

// Goes through calls(), so the lock is held only for the copy.
QStringList NotificationService::bodies() const {
  QStringList bodies;
  for (const Call& call : calls()) bodies << call.body;
  return bodies;
}

uint NotificationService::Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                                 const QString& body, const QStringList& actions, const QVariantMap& hints,
                                 int timeoutMs) {
  uint id = 0;
  {
    std::lock_guard lock(mutex_);
    calls_.push_back({appName, replacesId, icon, summary, body, actions, hints, timeoutMs});
    // The id is the count of calls so far, taken under the lock: the first call gets 1, the second
    // 2.
    id = uint(calls_.size());
  }
  // Received at once, answered late: a caller that ends meanwhile still reached the service.
  if (const int delay = answerDelayMs_.load(); delay > 0) QThread::msleep(static_cast<unsigned long>(delay));
  return id;
}

// The old value is saved first, so the destructor restores it even when the daemon never starts.
// hadAddress_ tells an unset variable from one set empty.
PrivateSessionBus::PrivateSessionBus(Kind kind, const QString& socketPath)
    : savedAddress_(qgetenv(kAddressVariable)), hadAddress_(qEnvironmentVariableIsSet(kAddressVariable)) {
  QStringList arguments{"--session", "--nofork", "--print-address"};
  if (!socketPath.isEmpty()) arguments << "--address=unix:path=" + socketPath;
  // This kind throws away the arguments built so far, socketPath included. It listens on "bus" in
  // the temporary directory, under a policy that only allows sending and owning names.
  if (kind == Kind::NeverAnswers) {
    QFile config(configDir_.filePath("never-answers.conf"));
    // Returning here leaves address_ empty, so started() is false.
    if (!config.open(QIODevice::WriteOnly)) return;
    config.write(("<busconfig><type>session</type><listen>unix:path=" + configDir_.filePath("bus").toUtf8() +
                  "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                  "<allow own=\"*\"/></policy></busconfig>"));
    config.close();
    arguments = {"--config-file=" + config.fileName(), "--nofork", "--print-address"};
  }
  // stdout stays apart from stderr, so the line read below is the printed address alone.
  daemon_.setProcessChannelMode(QProcess::SeparateChannels);
  daemon_.setStandardErrorFile(QProcess::nullDevice());  // it reports each message its policy drops
  // A test process that dies (a sanitizer's halt, a kill) never reaches the
  // destructor: the kernel then ends the daemon with it.
  daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  daemon_.start("dbus-daemon", arguments);
  // On any timeout the address stays empty and the variable is left untouched.
  if (!daemon_.waitForStarted(10000)) return;
  while (!daemon_.canReadLine())
    if (!daemon_.waitForReadyRead(10000)) return;
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  // The variable is set only once a real address is known.
  qputenv(kAddressVariable, address_.toUtf8());
}

PrivateSessionBus::~PrivateSessionBus() {
  if (serviceThread_.isRunning()) {
    QDBusConnection::disconnectFromBus(kServiceConnection);
    serviceThread_.quit();
    serviceThread_.wait();
  }
  stop();
  // When the variable was unset before, it is unset again rather than set empty.
  hadAddress_ ? qputenv(kAddressVariable, savedAddress_) : qunsetenv(kAddressVariable);
}

void PrivateSessionBus::stop() {
  if (daemon_.state() == QProcess::NotRunning) return;
  // A daemon that already ended has nothing left to signal.
  signalOwnChild(daemon_, SIGTERM);
  daemon_.waitForFinished(10000);
}

// The service is moved to its own thread before the connection exists, so a caller blocking on
// Notify's reply from the main thread can still be answered. The named connection is the one the
// destructor drops.
bool PrivateSessionBus::serveNotifications() {
  service_.moveToThread(&serviceThread_);
  serviceThread_.start();
  QDBusConnection bus = QDBusConnection::connectToBus(address_, kServiceConnection);
  // Stops at the first refused step; the thread keeps running until the destructor ends it.
  return bus.isConnected() &&
         bus.registerObject("/org/freedesktop/Notifications", &service_, QDBusConnection::ExportAllSlots) &&
         bus.registerService("org.freedesktop.Notifications");
}

NoSessionBus::NoSessionBus()
    : savedAddress_(qgetenv(kAddressVariable)), hadAddress_(qEnvironmentVariableIsSet(kAddressVariable)) {
  qputenv(kAddressVariable, "unix:path=/nonexistent/tolvaro-test-bus");
}

NoSessionBus::~NoSessionBus() {
  hadAddress_ ? qputenv(kAddressVariable, savedAddress_) : qunsetenv(kAddressVariable);
}

AlertBusFixture::AlertBusFixture(AlertBus kind) {
  if (kind == AlertBus::None) {
    none_.emplace();
    ready_ = true;
    return;
  }
  bus_.emplace(kind == AlertBus::NeverAnswers ? PrivateSessionBus::Kind::NeverAnswers : PrivateSessionBus::Kind::Answers);
  // A never-answering bus is ready without a service, as it would answer no registration.
  if (!bus_->started()) return;
  if (kind == AlertBus::NeverAnswers) {
    ready_ = true;
    return;
  }
  if (!bus_->serveNotifications()) return;
  // Each Notify then sleeps 3000 ms before its reply.
  if (kind == AlertBus::ServiceAnswersIn3s) bus_->notifications().answerAfterMs(3000);
  ready_ = true;
}

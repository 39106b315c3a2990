#pragma once
// A session bus of the test's own: `dbus-daemon --session` started here, its
// address in DBUS_SESSION_BUS_ADDRESS while it lives, ended by its process id.
// libdbus reads that address once a process, so a test that sends to the bus
// needs a process of its own (ctest runs each test so).
// With it, a freedesktop notification service that records every Notify call.
// NoSessionBus points the variable at a socket that does not exist.
#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QVariantMap>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

class NotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Call {
    QString appName;
    uint replacesId = 0;
    QString icon, summary, body;
    QStringList actions;
    QVariantMap hints;
    int timeoutMs = 0;
  };

  std::vector<Call> calls() const;
  QStringList bodies() const;
  // Each call is answered this late (the service's own thread sleeps meanwhile).
  void answerAfterMs(int ms) const { answerDelayMs_ = ms; }

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int timeoutMs);

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  mutable std::atomic<int> answerDelayMs_{0};
};

class PrivateSessionBus {
 public:
  enum class Kind {
    Answers,
    // Accepts the socket but never answers Hello: a policy that lets nothing
    // be received, as a broken desktop's bus may do.
    NeverAnswers,
  };

  // Check started() before use. With `socketPath`, the bus listens there: a
  // process whose libdbus already read that address (and found nothing) can
  // reach a bus that comes up later.
  explicit PrivateSessionBus(Kind kind = Kind::Answers, const QString& socketPath = {});
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  bool started() const { return !address_.isEmpty(); }
  // Ends the daemon now, as a desktop's bus that goes away.
  void stop();
  const QString& address() const { return address_; }

  // Serves org.freedesktop.Notifications from a thread of its own, as a caller
  // in this process blocks on the answer; false when the bus refuses it.
  bool serveNotifications();
  const NotificationService& notifications() const { return service_; }

 private:
  QTemporaryDir configDir_;
  QProcess daemon_;
  QString address_;
  QByteArray savedAddress_;
  bool hadAddress_ = false;
  NotificationService service_;
  QThread serviceThread_;
};

// DBUS_SESSION_BUS_ADDRESS names a socket where nothing listens, while it lives.
class NoSessionBus {
 public:
  NoSessionBus();
  ~NoSessionBus();
  NoSessionBus(const NoSessionBus&) = delete;
  NoSessionBus& operator=(const NoSessionBus&) = delete;

 private:
  QByteArray savedAddress_;
  bool hadAddress_ = false;
};

// The desktops an alert may meet, for tests that run the same steps on each.
enum class AlertBus { ServiceAnswers, ServiceAnswersIn3s, NeverAnswers, None };

// The session bus of one AlertBus case while it lives; check ready() before use.
class AlertBusFixture {
 public:
  explicit AlertBusFixture(AlertBus kind);
  bool ready() const { return ready_; }
  // The private bus, none for AlertBus::None.
  const PrivateSessionBus* bus() const { return bus_ ? &*bus_ : nullptr; }

 private:
  std::optional<PrivateSessionBus> bus_;
  std::optional<NoSessionBus> none_;
  bool ready_ = false;
};

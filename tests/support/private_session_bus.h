#pragma once
// A session bus of the test's own: `dbus-daemon --session` started here, its
// address in DBUS_SESSION_BUS_ADDRESS while it lives, ended by its process id.
// With it, a freedesktop notification service that records every Notify call.
#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <mutex>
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

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int timeoutMs);

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

class PrivateSessionBus {
 public:
  PrivateSessionBus();  // check started() before use
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  bool started() const { return !address_.isEmpty(); }
  const QString& address() const { return address_; }

  // Serves org.freedesktop.Notifications from a thread of its own, as a caller
  // in this process blocks on the answer; false when the bus refuses it.
  bool serveNotifications();
  const NotificationService& notifications() const { return service_; }

 private:
  QProcess daemon_;
  QString address_;
  QByteArray savedAddress_;
  bool hadAddress_ = false;
  NotificationService service_;
  QThread serviceThread_;
};

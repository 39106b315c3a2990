#pragma once
// Rank alerts as the desktop's own notifications: the freedesktop notification
// service on the session bus, which every Linux desktop runs. Nothing here
// waits on the caller's thread: connecting to a session bus that never answers
// holds libdbus for 25 s, and a service may answer late.
#include <QObject>
#include <QString>

class QThread;
class NotifyCaller;

// Where an alert went.
enum class AlertOutcome {
  Delivered,  // the service answered the call, however late
  NotTaken,   // the bus works, but no service took the call in time
  NoBus,      // no session bus could be reached (tried again at most once a minute)
};

// Sends each alert as one Notify call (app "Tolvaro", summary "Tolvaro 排名提醒",
// shown 10 s) from a thread of its own; `answered` comes back on the thread
// that made this object, in the order the alerts were sent.
class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  explicit DesktopNotifier(QObject* parent = nullptr);
  ~DesktopNotifier() override;

  void send(const QString& body);
  // Alerts sent whose outcome has not come back yet.
  int pending() const { return pending_; }

 signals:
  void answered(const QString& body, AlertOutcome outcome);

 private:
  QThread* thread_;
  NotifyCaller* caller_;
  int pending_ = 0;
};

// The line on stderr for an alert that neither the desktop nor the tray took,
// so that none is lost silently.
void logUndeliveredAlert(const QString& body, AlertOutcome outcome);

#pragma once
// Rank alerts as the desktop's own notifications: the freedesktop notification
// service on the session bus, which every Linux desktop runs. Nothing here
// waits on the caller's thread: connecting to a session bus that never answers
// holds libdbus for 25 s, and a service may answer late.
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QThread;
class NotifyCaller;
class AlertsInOrder;

// Where an alert went.
enum class AlertOutcome {
  Delivered,  // the service answered the call, however late
  NotTaken,   // the bus works, but no service took the call in time
  ForTray,    // as NotTaken, and the desktop has a tray that can show it
  NoBus,      // no session bus could be reached (tried again at most once a period)
  Unanswered,  // still on its way when the notifier was closed
};

// Sends each alert as one Notify call (app "Tolvaro", summary "Tolvaro 排名提醒",
// shown 10 s) from a thread of its own; `answered` comes back on the thread
// that made this object, in the order the alerts were sent.
class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  struct Options {
    // A bus that failed is tried again at the first alert after this long, not sooner:
    // each attempt on a bus that never answers holds the notifier's thread for 25 s.
    std::chrono::milliseconds busRetryPeriod{std::chrono::minutes(1)};
    // Whether a tray could show what the service did not take. It talks to the
    // bus, so it is asked on the notifier's thread, once, at the first alert
    // not taken; none: never (the outcome stays NotTaken).
    std::function<bool()> trayAvailable;
  };

  explicit DesktopNotifier(QObject* parent = nullptr);
  explicit DesktopNotifier(Options options, QObject* parent = nullptr);
  // Alerts whose outcome has not come back get their line on stderr.
  ~DesktopNotifier() override;

  void send(const QString& body);
  // Alerts sent whose outcome has not come back yet.
  int pending() const;
  // Gives up on the alerts still out: each that the desktop has not been seen
  // to take gets its line on stderr now, and no `answered` follows for it.
  void abandonPending();

 signals:
  void answered(const QString& body, AlertOutcome outcome);

 private:
  void takeAnswer(uint64_t id, AlertOutcome outcome);

  QThread* thread_;
  NotifyCaller* caller_;
  std::unique_ptr<AlertsInOrder> alerts_;
};

// The line on stderr for an alert that neither the desktop nor the tray took,
// so that none is lost silently.
void logUndeliveredAlert(const QString& body, AlertOutcome outcome);

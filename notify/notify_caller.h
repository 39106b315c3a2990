#pragma once
// The notifier's side on its own thread: the connection to the session bus and
// the Notify calls.
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "notify/desktop_notification.h"

class NotifyCaller : public QObject {
  Q_OBJECT

 public:
  explicit NotifyCaller(const DesktopNotifier::Options& options) : options_(options) {}
  ~NotifyCaller() override;

 public slots:
  void call(uint64_t id, const QString& body);

 signals:
  // Possibly out of the order of the calls: a failed connection answers at
  // once while an earlier call still waits for the service.
  void answered(uint64_t id, AlertOutcome outcome);

 private:
  // The bus, connected now or after at most one attempt; false when there is none.
  bool connected();
  void drop();
  // NotTaken, or ForTray when the desktop has a tray (asked once).
  AlertOutcome notTaken();

  const DesktopNotifier::Options options_;
  QString connection_;  // the name of a connection that worked, else empty
  int attempts_ = 0;
  std::optional<std::chrono::steady_clock::time_point> lastAttempt_;
  std::optional<bool> tray_;
};

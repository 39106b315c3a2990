#pragma once
// The notifier's side on its own thread: the connection to the session bus and
// the Notify calls.
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

#include "notify/desktop_notification.h"

class NotifyCaller : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~NotifyCaller() override;

 public slots:
  void call(const QString& body);

 signals:
  void answered(const QString& body, AlertOutcome outcome);

 private:
  // The bus, connected now or after at most one attempt; false when there is none.
  bool connected();
  void drop();

  QString connection_;  // the name of a connection that worked, else empty
  int attempts_ = 0;
  std::optional<std::chrono::steady_clock::time_point> lastAttempt_;
};

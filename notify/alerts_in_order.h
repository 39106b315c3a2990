#pragma once
// The alerts a notifier has sent and not yet reported, in the order sent. The
// bus answers them in any order (a failed connection at once, a slow service
// late); they are reported in the order they went out.
#include <QString>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "notify/desktop_notification.h"

class AlertsInOrder {
 public:
  struct Answered {
    QString body;
    AlertOutcome outcome;
  };

  // The id the answer for `body` will carry.
  uint64_t add(const QString& body);
  // Records the outcome of alert `id`; the alerts that can be reported now, in
  // the order sent: none while an earlier one is still out.
  std::vector<Answered> answer(uint64_t id, AlertOutcome outcome);
  // Every alert not reported yet, in the order sent, with its outcome when it
  // has come back but waits for an earlier one; the list is emptied.
  std::vector<std::pair<QString, std::optional<AlertOutcome>>> takeAll();
  int size() const { return int(alerts_.size()); }

 private:
  struct Alert {
    uint64_t id;
    QString body;
    std::optional<AlertOutcome> outcome;
  };
  std::deque<Alert> alerts_;
  uint64_t nextId_ = 0;
};

/*
 * Keeps sent alerts in a deque in send order, each with its id from add and an outcome once one
 * comes back. answer records outcomes in any order but releases only the unbroken run of answered
 * alerts at the front; takeAll empties the queue whatever has come back.
 */
#include "notify/alerts_in_order.h"

uint64_t AlertsInOrder::add(const QString& body) {
  alerts_.push_back({nextId_, body, std::nullopt});
  return nextId_++;
}

std::vector<AlertsInOrder::Answered> AlertsInOrder::answer(uint64_t id, AlertOutcome outcome) {
  for (Alert& alert : alerts_)
    if (alert.id == id) alert.outcome = outcome;
  std::vector<Answered> ready;
  // Example: after alerts 0 and 1, answering 1 releases nothing; answering 0 then releases both, 0
  // first.
  while (!alerts_.empty() && alerts_.front().outcome) {
    ready.push_back({alerts_.front().body, *alerts_.front().outcome});
    alerts_.pop_front();
  }
  return ready;
}

std::vector<std::pair<QString, std::optional<AlertOutcome>>> AlertsInOrder::takeAll() {
  std::vector<std::pair<QString, std::optional<AlertOutcome>>> all;
  for (const Alert& alert : alerts_) all.emplace_back(alert.body, alert.outcome);
  alerts_.clear();
  return all;
}

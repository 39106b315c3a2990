#pragma once
#include <QPointer>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/http_client.h"

class TForm1;
struct TaskListFlags;

// Fetches the task list once, hands it to the window's thread, then, a second
// later, sets both completion flags and its own. Several may run at once; each frees
// itself when it ends and may outlive its window.
class xiancheng1 : public QThread {
  Q_OBJECT

 public:
  explicit xiancheng1(TForm1& form);

  // Set when this worker ends, after the shared flags.
  const std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);

 protected:
  void run() override;

 private:
  const std::string userName_;
  const std::string password_;
  const std::string platformBase_;
  const std::vector<std::string> connectTo_;
  const HttpLimits limits_;
  const QPointer<TForm1> form_;  // read on the window's thread only
  const uint64_t refresh_;            // this refresh's place among the window's refreshes
  const uint64_t sessionGeneration_;  // the session the list is fetched for
  const std::shared_ptr<TaskListFlags> flags_;
};

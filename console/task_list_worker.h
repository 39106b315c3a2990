#pragma once
#include <QPointer>
#include <QThread>
#include <memory>
#include <string>
#include <vector>

#include "net/http_client.h"

class TForm1;
struct TaskListFlags;

// Fetches the task list once, hands it to the window's thread, then, a second
// later, sets both completion flags. Several may run at once; each frees
// itself when it ends and may outlive its window.
class xiancheng1 : public QThread {
  Q_OBJECT

 public:
  explicit xiancheng1(TForm1& form);

 protected:
  void run() override;

 private:
  const std::string userName_;
  const std::string password_;
  const std::string platformBase_;
  const std::vector<std::string> connectTo_;
  const HttpLimits limits_;
  const QPointer<TForm1> form_;  // read on the window's thread only
  const std::shared_ptr<TaskListFlags> flags_;
};

#pragma once
#include <QPointer>
#include <QThread>
#include <string>

#include "net/settings.h"

class QPlainTextEdit;

// Fetches the announcement once per run and hands it to the window's thread,
// retrying until it arrives.
class getgg : public QThread {
  Q_OBJECT

 public:
  getgg(const Settings& settings, QPlainTextEdit* memo);

  // Pause after the n-th failed attempt (1-based): 1 s, doubling, at most 30 s.
  static int retryPauseMs(int failedAttempts);

 protected:
  void run() override;

 private:
  void deliver(const std::string& body);
  // Sleeps in short steps so that interruption ends the wait at once.
  void pause(int ms);

  const std::string url_;
  const std::vector<std::string> connectTo_;
  const HttpLimits limits_;
  QPointer<QPlainTextEdit> memo_;
};

#pragma once
#include <QEventLoop>
#include <functional>

// A wait on the window's thread for a handler that blocks until it is done
// (log-in, the console, a request): a nested event loop handles events as they
// arrive and re-checks `done` every 100 ms. No time-out of its own. A run that
// must go on under a dialog awaits instead (net/awaitables.h).
class WindowWait {
 public:
  explicit WindowWait(std::function<bool()> done);

  // Returns at once when `done` already holds.
  void run();
  // Re-checks `done` at once. Callable from any thread, also before run(); a
  // caller on another thread must be finished with it before the wait goes.
  void wake();

 private:
  void check();

  std::function<bool()> done_;
  QEventLoop loop_;
};

// WindowWait(done).run().
void waitUntil(const std::function<bool()>& done);

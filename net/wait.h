#pragma once
#include <QEventLoop>
#include <functional>

// A wait on the window's thread: a nested event loop handles events as they
// arrive and re-checks `done` every 100 ms, so a counted wait of N checks lasts
// at least N x 100 ms. No time-out of its own.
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

// A wait of at least `ms`, counted in checks 100 ms apart rather than by the
// clock. Checks that fall due while a handler run inside the wait waits in a
// loop of its own are skipped, so an interrupted wait resumes where it stood.
void waitCounted(long long ms);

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

// What a counted wait does besides counting.
struct CountedWaitHooks {
  // While this holds, checks neither count nor fall due: a run started inside
  // the wait waits out a time of its own, and the interrupted wait resumes
  // where it stood.
  std::function<bool()> paused;
  // Ends the wait at the next check.
  std::function<bool()> cancelled;
  // The wait fell due while another loop runs above it (a dialog's), so it
  // cannot return until that loop ends. This runs there instead, inside that
  // loop; true starts the count again, false lets the wait end when it can.
  // Unset, the wait ends when that loop has ended.
  std::function<bool()> dueUnderAnotherLoop;
};

// A wait of at least `ms`, counted in checks 100 ms apart rather than by the clock.
void waitCounted(long long ms, const CountedWaitHooks& hooks = {});

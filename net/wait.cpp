#include "net/wait.h"

#include "net/hand_over.h"

#include <QThread>
#include <QTimer>
#include <utility>

WindowWait::WindowWait(std::function<bool()> done) : done_(std::move(done)) {}

void WindowWait::run() {
  if (done_()) return;
  QTimer checkTimer;
  checkTimer.setInterval(100);
  QObject::connect(&checkTimer, &QTimer::timeout, &loop_, [this] { check(); });
  checkTimer.start();
  loop_.exec();
}

void WindowWait::wake() {
  // Queued to the loop, so a wake that comes before run() is handled inside it;
  // one still pending when the wait goes is dropped with the loop.
  struct Wake {
    WindowWait* wait;
    HandOver order;
  };
  QMetaObject::invokeMethod(
      &loop_, [wake = Wake{this, {}}] { wake.order.run([&] { wake.wait->check(); }); }, Qt::QueuedConnection);
}

void WindowWait::check() {
  if (done_()) loop_.quit();
}

void waitUntil(const std::function<bool()>& done) { WindowWait(done).run(); }

void waitCounted(long long ms, const CountedWaitHooks& hooks) {
  QThread* const thread = QThread::currentThread();
  const int ownLevel = thread->loopLevel() + 1;  // the loop that run() enters
  long long elapsed = 0;
  bool acting = false;  // the hook runs: its own waits tick this check too
  waitUntil([&] {
    if (hooks.cancelled && hooks.cancelled()) return true;
    if (acting || (hooks.paused && hooks.paused())) return false;
    if (elapsed < ms) {
      elapsed += 100;
      return false;
    }
    if (thread->loopLevel() == ownLevel || !hooks.dueUnderAnotherLoop) return true;
    acting = true;
    const bool again = hooks.dueUnderAnotherLoop();
    acting = false;
    if (again) elapsed = 0;
    return !again;
  });
}

#include "net/wait.h"

#include "net/hand_over.h"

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

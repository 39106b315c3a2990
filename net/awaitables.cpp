#include "net/awaitables.h"

#include <QTimer>

#include "net/hand_over.h"

void Pause::await_suspend(std::coroutine_handle<> awaiting) {
  // Tied to the owner: a timer of a window that has gone never fires.
  QTimer::singleShot(ms_, owner_, [awaiting] { awaiting.resume(); });
}

void Delivery::deliver() {
  std::coroutine_handle<> awaiting;
  {
    std::lock_guard lock(mutex_);
    delivered_ = true;
    awaiting = std::exchange(awaiting_, nullptr);
  }
  if (awaiting) resumeLater(awaiting);
}

bool Delivery::Arrival::await_ready() const {
  std::lock_guard lock(delivery_->mutex_);
  return delivery_->delivered_;
}

bool Delivery::Arrival::await_suspend(std::coroutine_handle<> awaiting) {
  std::lock_guard lock(delivery_->mutex_);
  if (delivery_->delivered_) return false;  // delivered between await_ready and now: go on at once
  delivery_->awaiting_ = awaiting;
  return true;
}

void Delivery::resumeLater(std::coroutine_handle<> awaiting) {
  // Never resumed on the delivering thread: the run belongs to the owner's.
  struct Resume {
    QPointer<QObject> owner;
    std::coroutine_handle<> awaiting;
    HandOver order;
  };
  QMetaObject::invokeMethod(
      qApp,
      [resume = Resume{owner_, awaiting, {}}] {
        resume.order.run([&] {
          if (resume.owner) resume.awaiting.resume();
        });
      },
      Qt::QueuedConnection);
}

QCoro::Task<> countedWait(QObject* owner, long long ms, CountedWaitHooks hooks) {
  long long elapsed = 0;
  while (elapsed < ms) {
    co_await Pause(owner, 100);
    if (hooks.cancelled && hooks.cancelled()) co_return;
    if (hooks.paused && hooks.paused()) continue;
    elapsed += 100;
  }
}

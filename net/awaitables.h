#pragma once
// What a run of the window awaits instead of nesting an event loop: a pause, a
// counted wait, a delivery from another thread and a work item on a thread of
// its own. Each resumes the run from the event queue, in whichever loop runs
// then, so a dialog opened meanwhile stops nothing. Each resumes only while its
// owner lives: a run whose window has gone is never resumed.
#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <coroutine>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// Resumes after `ms` on the owner's thread.
class Pause {
 public:
  Pause(QObject* owner, int ms) : owner_(owner), ms_(ms) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting);
  void await_resume() const noexcept {}

 private:
  QObject* owner_;
  int ms_;
};

// One delivery that another thread makes and the owner's thread awaits.
class Delivery {
 public:
  explicit Delivery(QObject* owner) : owner_(owner) {}
  Delivery(const Delivery&) = delete;
  Delivery& operator=(const Delivery&) = delete;

  // Callable from any thread, once; the awaiting run resumes from the event queue.
  void deliver();

  // What the owner's thread awaits: co_await delivery.arrival().
  class Arrival {
   public:
    explicit Arrival(Delivery* delivery) : delivery_(delivery) {}
    bool await_ready() const;
    bool await_suspend(std::coroutine_handle<> awaiting);
    void await_resume() const noexcept {}

   private:
    Delivery* delivery_;
  };
  Arrival arrival() { return Arrival(this); }

 private:
  void resumeLater(std::coroutine_handle<> awaiting);

  const QPointer<QObject> owner_;
  mutable std::mutex mutex_;
  bool delivered_ = false;
  std::coroutine_handle<> awaiting_;
};

// What a counted wait does besides counting.
struct CountedWaitHooks {
  // While this holds, checks do not count: a run started inside the wait waits
  // out a time of its own, and the interrupted wait resumes where it stood.
  std::function<bool()> paused;
  // Ends the wait at the next check.
  std::function<bool()> cancelled;
};

// A wait of at least `ms`, counted in pauses of 100 ms rather than by the clock.
QCoro::Task<> countedWait(QObject* owner, long long ms, CountedWaitHooks hooks = {});

// Runs `work` on a thread of its own; its result, or what it threw, comes back
// to the awaiting run.
template <class Result>
QCoro::Task<Result> onWorkerThread(QObject* owner, std::function<Result()> work) {
  Delivery done(owner);
  std::optional<Result> result;
  std::exception_ptr failure;
  {
    // Joined once it has delivered: everything it wrote is then seen here.
    std::jthread worker([&] {
      try {
        result.emplace(work());
      } catch (...) {
        failure = std::current_exception();
      }
      done.deliver();
    });
    co_await done.arrival();
  }
  if (failure) std::rethrow_exception(failure);
  co_return std::move(*result);
}

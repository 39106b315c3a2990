#pragma once
// The longest pause of the thread's event loop while the probe lives: a 10 ms
// timer that notes the time between its ticks. Beside it, which events held
// the loop: every event of the window's thread is timed from its start to the
// start of the next, and those over 30 ms are kept by what they were.
#include <QCoreApplication>
#include <ctime>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaEnum>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>

class EventGapProbe {
 public:
  EventGapProbe() {
    ticker_.setObjectName("gapProbe");
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(10);
    QObject::connect(&ticker_, &QTimer::timeout, [this] { tick(); });
    clock_.start();
    ticker_.start();
  }

  // The longest gap so far, in ms, the one still open included.
  double longestMs() const { return double(std::max(longest_, clock_.nsecsElapsed() - last_)) / 1e6; }
  // How many closed gaps were longer than 30 ms.
  int gapsOver30Ms() const { return over30_; }

  // Of the gaps over 30 ms: those in which the thread ran less than half the
  // time (taken off the processor, or blocked), and those it spent working.
  int gapsOffProcessor() const { return offProcessor_; }
  int gapsWorking() const { return working_; }

  // The events that held the loop over 30 ms, by receiver and kind: how many, the longest.
  struct SlowEvents {
    int count = 0;
    double longestMs = 0;
  };
  const std::map<std::string, SlowEvents>& slowEvents() const { return events_.slow; }
  std::string slowEventsText() const {
    std::string text;
    for (const auto& [what, seen] : events_.slow) {
      char figures[64];
      std::snprintf(figures, sizeof figures, ": %d x, longest %.1f ms\n", seen.count, seen.longestMs);
      text += "  " + what + figures;
    }
    return text;
  }
  // The window never waited: no gap over 30 ms but for one lone gap under 100 ms,
  // as a virtual machine's host may take the processor for that long at any time.
  // A wait on the bus (2 s, 25 s) or a slow step each pass fails it. The
  // figures go with the verdict, so that it can be taken while the probe runs.
  ::testing::AssertionResult neverWaited() const {
    const double longest = longestMs();
    return (over30_ <= 1 && longest < 100 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure())
           << "longest gap " << longest << " ms, " << over30_ << " over 30 ms";
  }

 private:
  // The processor time this thread has used, in ns.
  static qint64 threadCpuNs() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return qint64(used.tv_sec) * 1'000'000'000 + used.tv_nsec;
  }

  void tick() {
    const qint64 now = clock_.nsecsElapsed();
    const qint64 cpu = threadCpuNs();
    if (now - last_ > 30'000'000) {
      ++over30_;
      // A gap in which the thread hardly ran was spent off the processor (or
      // blocked), not at work of its own.
      (cpu - lastCpu_) * 2 < now - last_ ? ++offProcessor_ : ++working_;
    }
    lastCpu_ = cpu;
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }

  // Notes each event of this thread as it begins; the one before it ended meanwhile.
  class EventTimes : public QObject {
   public:
    EventTimes() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventTimes() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::map<std::string, SlowEvents> slow;

   protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
      const qint64 now = clock_.nsecsElapsed();
      if (begun_ && now - start_ > 30'000'000) {
        SlowEvents& seen = slow[what_];
        ++seen.count;
        seen.longestMs = std::max(seen.longestMs, double(now - start_) / 1e6);
      }
      begun_ = true;
      start_ = now;
      // Static names only: the receiver may be gone when the next event begins.
      const char* parent = receiver->parent() ? receiver->parent()->metaObject()->className() : "-";
      const char* kind = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
      what_ = std::string(receiver->metaObject()->className()) + " in " + parent + ", " + (kind ? kind : "?") + " '" +
              receiver->objectName().toStdString() + "'";
      return false;
    }

   private:
    QElapsedTimer clock_ = [] {
      QElapsedTimer clock;
      clock.start();
      return clock;
    }();
    bool begun_ = false;
    qint64 start_ = 0;
    std::string what_;
  };

  EventTimes events_;
  QTimer ticker_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
  int over30_ = 0;
  qint64 lastCpu_ = threadCpuNs();
  int offProcessor_ = 0;
  int working_ = 0;
};

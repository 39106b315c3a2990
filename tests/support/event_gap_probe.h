#pragma once
// The longest pause of the thread's event loop while the probe lives: a 10 ms
// timer that notes the time between its ticks.
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include <gtest/gtest.h>

class EventGapProbe {
 public:
  EventGapProbe() {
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
  void tick() {
    const qint64 now = clock_.nsecsElapsed();
    if (now - last_ > 30'000'000) ++over30_;
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }

  QTimer ticker_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
  int over30_ = 0;
};

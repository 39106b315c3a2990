#pragma once
// The longest pause between two rounds of the window's event loop while a
// blocking operation runs on the window's thread.
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>

// Runs `operation` on the window's thread with a 1 ms timer beside it and
// returns the longest time in ms between two of its ticks.
inline double longestEventGapMs(const std::function<void()>& operation) {
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(1);
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 longest = 0;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  clock.start();
  ticker.start();
  operation();
  ticker.stop();
  longest = std::max(longest, clock.nsecsElapsed() - last);
  return static_cast<double>(longest) / 1e6;
}

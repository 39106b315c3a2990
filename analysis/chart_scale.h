#pragma once
// Axis scales of the trend chart: round steps whose labels all differ, and a
// time format that names the day once the samples leave one.
#include <QTimeZone>
#include <cstdint>
#include <string>

namespace analysis {

struct AxisScale {
  double low = 0;
  double high = 1;
  int tickCount = 2;
  int decimals = 0;  // enough that neighbouring labels differ
};

// At most `maxTicks` ticks from `low` to `high` or a little beyond, a step of
// 1, 2 or 5 times a power of ten and never below `minStep` (1 for counts).
AxisScale niceScale(double low, double high, int maxTicks = 6, double minStep = 0);

// The time axis's format: the time alone within one day, with the date once
// the samples cross midnight in `zone` or span more than a day.
std::string timeAxisFormat(int64_t firstMs, int64_t lastMs, const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace analysis

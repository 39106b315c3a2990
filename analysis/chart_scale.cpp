#include "analysis/chart_scale.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

double stepAtLeast(double wanted) {
  const double power = std::pow(10.0, std::floor(std::log10(wanted)));
  for (const double multiple : {1.0, 2.0, 5.0})
    if (multiple * power >= wanted * (1 - 1e-9)) return multiple * power;
  return 10 * power;
}

}  // namespace

AxisScale niceScale(double low, double high, int maxTicks, double minStep) {
  maxTicks = std::max(maxTicks, 2);
  if (!(high > low)) high = low + std::max(minStep, 1.0);
  double step = std::max(stepAtLeast((high - low) / (maxTicks - 1)), minStep);
  for (;;) {
    const double from = std::floor(low / step) * step;
    const double to = std::ceil(high / step) * step;
    const int ticks = int(std::lround((to - from) / step)) + 1;
    // Rounding outwards may add a step at either end; then the next round step.
    if (ticks <= maxTicks) {
      const int decimals = std::max(0, -int(std::floor(std::log10(step) + 1e-9)));
      return {from, to, ticks, decimals};
    }
    step = stepAtLeast(step * (1 + 1e-6));
  }
}

std::string timeAxisFormat(int64_t firstMs, int64_t lastMs, const QTimeZone& zone) {
  const QDate firstDay = QDateTime::fromMSecsSinceEpoch(firstMs, zone).date();
  const QDate lastDay = QDateTime::fromMSecsSinceEpoch(lastMs, zone).date();
  // A span of more than a day always crosses a midnight.
  return firstDay == lastDay ? "HH:mm:ss" : "MM-dd HH:mm";
}

}  // namespace analysis

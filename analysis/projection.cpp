/*
 * Carries the target's and the rival's counts from the last pass to the closing time, each at its
 * own recent per-minute rate, and turns the outcome into GBK advice. Cases are tried in order: no
 * pass or no closing time, already closed, no pace yet, no rival, then trailing or leading.
 */
#include "analysis/projection.h"

#include <algorithm>
#include <cmath>

#include "analysis/countdown.h"
#include "net/gbk.h"

namespace analysis {

namespace {

// Whole votes, rounded down and held far inside 64 bits whatever the rate.
int64_t wholeVotes(double votes) {
  // The clamp keeps floor's result convertible to int64 even for an infinite or huge rate.
  constexpr double kLimit = 1e15;
  return static_cast<int64_t>(std::floor(std::clamp(votes, -kLimit, kLimit)));
}

std::string adviceText(const char* utf8) { return gbk::fromUtf8(utf8); }

}  // namespace

std::string projectionAdvice(const VoteTrend& trend, int64_t nowMs) {
  const std::vector<TrendSample>& samples = trend.samples();
  if (samples.empty() || !samples.back().closingTime) return {};
  const size_t last = samples.size() - 1;
  const TrendSample& sample = samples[last];
  // closingTime is in seconds and nowMs in milliseconds.
  const int64_t msLeft = *sample.closingTime * 1000 - nowMs;
  if (msLeft <= 0) return closedText();
  // Right after a break there is no pace yet, as at the first pass.
  if (samples.size() < 2 || trend.breakBefore(last)) return adviceText("再跟踪一次即可估算");
  const std::optional<int64_t> rivalCount = rival(sample);
  if (!rivalCount) return {};

  const double minutes = double(msLeft) / 60000.0;
  const auto projected = [&](int64_t count, std::optional<double> perMinute) {
    // A missing rate counts as zero, so that count is held flat.
    return count + wholeVotes(perMinute.value_or(0) * minutes);
  };
  const int64_t target = projected(sample.votes, trend.votesPerMinute(last));
  const int64_t other = projected(*rivalCount, trend.rivalPerMinute(last));
  if (!leads(sample)) {
    // Votes needed to finish one ahead. For example, target projected 100 and rival 120 gives 21:
    // behind by 20, needs 21.
    const int64_t shortfall = other - target + 1;
    if (shortfall <= 0) return adviceText("按当前速度，截止前可反超");
    // Rounds up by negating the floor of the negation. For example, 21 votes over 10 minutes gives
    // -floor(-2.1) = 3.
    const int64_t perMinute = -wholeVotes(-double(shortfall) / minutes);  // rounded up
    return adviceText("按当前速度，截止时落后 ") + std::to_string(shortfall - 1) + adviceText(" 票；需再加 ") +
           std::to_string(shortfall) + adviceText(" 票，约每分钟 ") + std::to_string(perMinute) + adviceText(" 票");
  }
  const int64_t margin = target - other;
  if (margin > 0) return adviceText("按当前速度，截止时领先 ") + std::to_string(margin) + adviceText(" 票");
  // A tie or a projected loss needs 1 - margin votes. For example, margin -5 needs 6.
  return adviceText("按当前速度，截止前将被反超，需再加 ") + std::to_string(1 - margin) + adviceText(" 票");
}

}  // namespace analysis

/*
 * Compares a trend's last pass with the one before it and returns GBK alerts for a lost lead, a
 * regained lead or a worse rank in the group. It adds one closing alert per link within ten
 * minutes of the close. The last pass looked at is remembered by link, target, sample count and
 * time, so a repeated call for it returns nothing. clear forgets both the seen pass and the links
 * already alerted.
 */
#include "analysis/rank_alerts.h"

#include "net/gbk.h"

namespace analysis {

namespace {

constexpr int64_t kClosingAlertMs = 10 * 60000;

std::string alertText(const char* utf8) { return gbk::fromUtf8(utf8); }

}  // namespace

std::vector<std::string> RankAlerts::afterPass(const VoteTrend& trend, std::string_view pollTitle, int64_t nowMs) {
  const std::vector<TrendSample>& samples = trend.samples();
  std::vector<std::string> alerts;
  if (samples.empty()) return alerts;
  if (trend.link() == seenLink_ && trend.target() == seenTarget_ && samples.size() == seenSamples_ &&
      samples.back().timeMs == seenTimeMs_)
    return alerts;
  seenLink_ = trend.link();
  seenTarget_ = trend.target();
  seenSamples_ = samples.size();
  seenTimeMs_ = samples.back().timeMs;

  const TrendSample& now = samples.back();
  const std::string& target = trend.target();
  if (samples.size() >= 2) {
    const TrendSample& before = samples[samples.size() - 2];
    // The branches exclude each other: a lead change wins, and a rank drop is told only when the
    // target did not lead before. A larger rankInGroup is worse.
    if (leads(before) && !leads(now)) {
      alerts.push_back(target + alertText("：已不是组内最高票，落后 ") + std::to_string(gap(now)) + alertText(" 票"));
    } else if (!leads(before) && leads(now)) {
      alerts.push_back(target + alertText("：重新成为组内最高票"));
    } else if (!leads(before) && now.rankInGroup > before.rankInGroup) {
      alerts.push_back(target + alertText("：组内名次由第 ") + std::to_string(before.rankInGroup) +
                       alertText(" 降到第 ") + std::to_string(now.rankInGroup));
    }
  }
  if (now.closingTime) {
    const int64_t msLeft = *now.closingTime * 1000 - nowMs;
    // insert(...).second is true only on a link's first insert, and the insert runs only inside
    // the window, so the alert goes out once per link until clear.
    if (msLeft > 0 && msLeft <= kClosingAlertMs && closingAlerted_.insert(trend.link()).second) {
      // For example, exactly ten minutes gives (600000 + 59999) / 60000 = 10.
      const int64_t minutes = (msLeft + 59999) / 60000;  // 30 s left is still "1 分钟"
      alerts.push_back(std::string(pollTitle) + alertText("：距截止还有 ") + std::to_string(minutes) +
                       alertText(" 分钟"));
    }
  }
  return alerts;
}

void RankAlerts::clear() {
  closingAlerted_.clear();
  seenLink_.clear();
  seenTarget_.clear();
  seenSamples_ = 0;
  seenTimeMs_ = 0;
}

}  // namespace analysis

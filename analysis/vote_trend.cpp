/*
 * Turns each pass's ranks into a TrendSample, works out the rival and the gap from it, and keeps
 * the samples of one link and target in VoteTrend. record appends, but clears first when the link
 * or target changes; clear and restore both raise the generation so that anything drawn from the
 * old history can be seen to be void. Rates look back over at most kRatePasses samples and stop at
 * a break. The CSV functions write one row per sample with the same helpers.
 */
#include "analysis/vote_trend.h"

#include <QDateTime>
#include <algorithm>

#include "net/text.h"

namespace analysis {

// The rank alone sets the rival fields: at rank 1, groupTop holds the target's own votes and
// runnerUp is kept; at any other rank, runnerUp is dropped.
TrendSample trendSample(int64_t timeMs, const PollInfo& poll, const TargetRanks& ranks) {
  const bool leading = ranks.rankInGroup == 1;
  return {timeMs,
          ranks.votes,
          ranks.rankOnPage,
          ranks.rankInGroup,
          leading ? ranks.votes : ranks.groupTop,
          leading ? ranks.runnerUp : std::nullopt,
          text::parseDecimal(text::trimmed(poll.voters)),
          poll.expireTime};
}

bool leads(const TrendSample& sample) {
  // Rank 1 is not enough on its own. A runner-up with as many votes (40 against 40) makes a tie,
  // so leads is false and rival falls back to groupTop.
  return sample.rankInGroup == 1 && !(sample.runnerUp && *sample.runnerUp >= sample.votes);
}

std::optional<int64_t> rival(const TrendSample& sample) {
  if (!leads(sample)) return sample.groupTop;
  if (sample.runnerUp) return *sample.runnerUp;
  return std::nullopt;
}

// Behind with 120 against a leader's 150, the gap is 30. Leading with 150 over a runner-up's 120,
// it is -30.
int64_t gap(const TrendSample& sample) {
  const std::optional<int64_t> count = rival(sample);
  return count ? *count - sample.votes : 0;
}

void VoteTrend::record(std::string_view link, std::string_view target, const TrendSample& sample) {
  // Any change of link or target goes through clear, so the generation also moves.
  if (link != link_ || target != target_) {
    clear();
    link_ = link;
    target_ = target;
  }
  samples_.push_back(sample);
}

void VoteTrend::restore(std::string_view link, std::string_view target, std::vector<TrendSample> samples) {
  clear();
  link_ = link;
  target_ = target;
  samples_ = std::move(samples);
}

void VoteTrend::clear() {
  link_.clear();
  target_.clear();
  samples_.clear();
  ++generation_;
}

bool VoteTrend::breakBefore(size_t index) const {
  // Index 0 and out-of-range indices are never breaks. With a repeat of 10 s, breakAfterMs is
  // 300000, so a pause of 300001 ms is a break.
  return index > 0 && index < samples_.size() && samples_[index].timeMs - samples_[index - 1].timeMs > breakAfterMs();
}

template <typename Count>
std::optional<double> VoteTrend::perMinute(size_t index, Count count) const {
  if (index >= samples_.size()) return std::nullopt;
  size_t start = index;
  while (start > 0 && index - start < kRatePasses - 1 && !breakBefore(start)) --start;
  if (start == index) return std::nullopt;
  const TrendSample& first = samples_[start];
  const TrendSample& last = samples_[index];
  const std::optional<int64_t> from = count(first), to = count(last);
  // Only the two ends of the window are checked for a count. A clock that stood still or stepped
  // back gives no rate. From 100 to 130 votes over 120000 ms gives 30 × 60000 / 120000 = 15 per
  // minute.
  if (!from || !to || last.timeMs <= first.timeMs) return std::nullopt;
  return double(*to - *from) * 60000.0 / double(last.timeMs - first.timeMs);
}

std::optional<double> VoteTrend::votesPerMinute(size_t index) const {
  return perMinute(index, [](const TrendSample& sample) { return std::optional<int64_t>(sample.votes); });
}

// rival already has the shape Count is called with, so no wrapper is needed.
std::optional<double> VoteTrend::rivalPerMinute(size_t index) const { return perMinute(index, &rival); }

std::string trendCsvHeader() {
  return "time,votes,rank_on_page,rank_in_group,group_top,gap,runner_up,voters,votes_per_minute,seconds_left\n";
}

std::string trendCsvRow(const VoteTrend& trend, size_t index, const QTimeZone& zone) {
  const TrendSample& sample = trend.samples()[index];
  const auto optional = [](const auto& value) { return value ? std::to_string(*value) : std::string(); };
  std::string row = QDateTime::fromMSecsSinceEpoch(sample.timeMs, zone).toString(Qt::ISODate).toStdString();
  for (const int64_t number : {int64_t{sample.votes}, int64_t{sample.rankOnPage}, int64_t{sample.rankInGroup},
                               int64_t{sample.groupTop}, gap(sample)})
    row += ',' + std::to_string(number);
  // runner_up is filled only while leading, even though a tied sample at rank 1 also stores one.
  row += ',' + (leads(sample) ? optional(sample.runnerUp) : std::string()) + ',' + optional(sample.voters) + ',';
  // Not printf: the process's locale may write a decimal comma.
  if (const std::optional<double> rate = trend.votesPerMinute(index))
    row += QString::number(*rate, 'f', 2).toStdString();
  row += ',';
  // Whole seconds from the pass to the close, 0 once it has passed.
  if (sample.closingTime)
    row += std::to_string(std::max<int64_t>(0, (*sample.closingTime * 1000 - sample.timeMs) / 1000));
  return row + '\n';
}

std::string trendCsv(const VoteTrend& trend, const QTimeZone& zone) {
  std::string csv = trendCsvHeader();
  // Each row computes its own rate again, looking back over up to kRatePasses samples.
  for (size_t i = 0; i < trend.samples().size(); ++i) csv += trendCsvRow(trend, i, zone);
  return csv;
}

}  // namespace analysis

#include "analysis/vote_trend.h"

#include <QDateTime>
#include <algorithm>

#include "net/text.h"

namespace analysis {

TrendSample trendSample(int64_t timeMs, const TargetRanks& ranks, std::string_view votersText) {
  return {timeMs, ranks.votes, ranks.rankInGroup == 1 ? ranks.votes : ranks.groupTop,
          text::parseInteger(text::trimmed(votersText))};
}

int64_t gap(const TrendSample& sample) { return int64_t{sample.groupTop} - sample.votes; }

void VoteTrend::record(std::string_view link, std::string_view target, const TrendSample& sample) {
  if (link != link_ || target != target_) {
    clear();
    link_ = link;
    target_ = target;
  }
  samples_.push_back(sample);
}

void VoteTrend::clear() {
  link_.clear();
  target_.clear();
  samples_.clear();
}

std::optional<double> VoteTrend::votesPerMinute(size_t index) const {
  if (index == 0 || index >= samples_.size()) return std::nullopt;
  const TrendSample& first = samples_[index - std::min(index, kRatePasses - 1)];
  const TrendSample& last = samples_[index];
  if (last.timeMs <= first.timeMs) return std::nullopt;
  return (double(last.votes) - double(first.votes)) * 60000.0 / double(last.timeMs - first.timeMs);
}

std::string trendCsv(const VoteTrend& trend, const QTimeZone& zone) {
  std::string csv = "time,votes,group_top,gap,voters,votes_per_minute\r\n";
  const std::vector<TrendSample>& samples = trend.samples();
  for (size_t i = 0; i < samples.size(); ++i) {
    const TrendSample& sample = samples[i];
    csv += QDateTime::fromMSecsSinceEpoch(sample.timeMs, zone).toString(Qt::ISODate).toStdString();
    csv += ',' + std::to_string(sample.votes) + ',' + std::to_string(sample.groupTop) + ',' +
           std::to_string(gap(sample)) + ',';
    if (sample.voters) csv += std::to_string(*sample.voters);
    csv += ',';
    // Not printf: the process's locale may write a decimal comma.
    if (const std::optional<double> rate = trend.votesPerMinute(i)) csv += QString::number(*rate, 'f', 2).toStdString();
    csv += "\r\n";
  }
  return csv;
}

}  // namespace analysis

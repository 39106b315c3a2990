#pragma once
// The history of one link's repeated passes: the target's count against its
// group's top, how far behind it is and how fast it gains.
#include <QTimeZone>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/ranking.h"

namespace analysis {

struct TrendSample {
  int64_t timeMs = 0;  // milliseconds since 1970, UTC
  int32_t votes = 0;
  int32_t groupTop = 0;            // the greatest count of the target's group, its own when it leads
  std::optional<int32_t> voters;  // none when the page's field is no number
};

// The sample of a pass that found the target; `votersText` is the poll's field as cut from the page.
TrendSample trendSample(int64_t timeMs, const TargetRanks& ranks, std::string_view votersText);

// How far the target lies behind its group's top; 0 when it leads.
int64_t gap(const TrendSample& sample);

class VoteTrend {
 public:
  // The rate looks back over this many passes, the latest included.
  static constexpr size_t kRatePasses = 5;

  // Adds a pass. Another link or another target starts a new history: counts
  // of different contestants make no series.
  void record(std::string_view link, std::string_view target, const TrendSample& sample);
  void clear();

  const std::vector<TrendSample>& samples() const { return samples_; }
  const std::string& link() const { return link_; }
  const std::string& target() const { return target_; }

  // Votes per minute of the target over the passes up to `index`, at most
  // kRatePasses of them; none for the first pass or when no time passed.
  std::optional<double> votesPerMinute(size_t index) const;

 private:
  std::string link_;
  std::string target_;
  std::vector<TrendSample> samples_;
};

// One line per pass under a header, the time in `zone` as ISO 8601 with its
// offset, the rate with two decimals; every field is a number or empty.
std::string trendCsv(const VoteTrend& trend, const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace analysis

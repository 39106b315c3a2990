#pragma once
// The history of one link's repeated passes: the target's count against its
// group's leader (or, when it leads, the runner-up), how far apart they are
// and how fast each gains.
#include <QTimeZone>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/poll.h"
#include "analysis/ranking.h"

namespace analysis {

struct TrendSample {
  int64_t timeMs = 0;  // milliseconds since 1970, UTC
  int32_t votes = 0;
  int32_t rankOnPage = 0;
  int32_t rankInGroup = 0;
  int32_t groupTop = 0;                  // the group's greatest count; the target's own when it leads
  std::optional<int32_t> runnerUp{};     // when the target ranks first: the greatest other count of its group
  std::optional<int32_t> voters{};       // none when the page's field is no number
  std::optional<int64_t> closingTime{};  // the poll's expire_time, seconds since 1970 UTC
};

// The sample of a pass that found the target.
TrendSample trendSample(int64_t timeMs, const PollInfo& poll, const TargetRanks& ranks);

// The target leads its group: more votes than any other of it. A tie at the
// top is no lead: the target is behind by 0 and needs 1 more vote.
bool leads(const TrendSample& sample);

// The count the target races: its group's leader when behind, the runner-up when
// leading; none when it leads a group of its own.
std::optional<int64_t> rival(const TrendSample& sample);

// Rival minus target: positive behind, 0 when tied, negative leading, 0 without a rival.
int64_t gap(const TrendSample& sample);

class VoteTrend {
 public:
  // The rate looks back over this many passes, the latest included.
  static constexpr size_t kRatePasses = 5;

  // A pause longer than three intervals (at least five minutes) between two
  // passes is a break: the chart's lines stop before it and no rate spans it.
  static constexpr int64_t kShortestBreakMs = 5 * 60000;
  void setRepeatSeconds(int seconds) { repeatSeconds_ = seconds; }
  int64_t breakAfterMs() const { return std::max<int64_t>(kShortestBreakMs, int64_t(repeatSeconds_) * 3000); }
  // Pass `index` is the first after a break.
  bool breakBefore(size_t index) const;

  // Adds a pass. Another link or another target starts a new history: counts
  // of different contestants make no series.
  void record(std::string_view link, std::string_view target, const TrendSample& sample);
  void clear();
  // Starts a new history with stored passes, oldest first.
  void restore(std::string_view link, std::string_view target, std::vector<TrendSample> samples);

  const std::vector<TrendSample>& samples() const { return samples_; }
  const std::string& link() const { return link_; }
  const std::string& target() const { return target_; }
  // Changes whenever a new history begins: what was drawn from the old one is void.
  uint64_t generation() const { return generation_; }

  // Votes per minute of the target over the passes up to `index`, at most
  // kRatePasses of them and none before a break; none for the first pass, the
  // first after a break or when no time passed.
  std::optional<double> votesPerMinute(size_t index) const;
  // The same over the rival's counts; none also when a pass of them had no rival.
  std::optional<double> rivalPerMinute(size_t index) const;

 private:
  template <typename Count>
  std::optional<double> perMinute(size_t index, Count count) const;

  std::string link_;
  std::string target_;
  std::vector<TrendSample> samples_;
  uint64_t generation_ = 0;
  int repeatSeconds_ = 10;
};

// The CSV of a history: this header, then trendCsvRow for each pass.
std::string trendCsvHeader();

// One pass as a CSV line ending in LF: the time in `zone` as ISO 8601 with its
// offset, the rate with two decimals, the seconds left until the close; every
// field a number or empty.
std::string trendCsvRow(const VoteTrend& trend, size_t index, const QTimeZone& zone = QTimeZone::systemTimeZone());

std::string trendCsv(const VoteTrend& trend, const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace analysis

#pragma once
// What a pass changed that the customer must hear of at once: the lead lost or
// regained, a worse rank in the group, the last ten minutes before the close.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/vote_trend.h"

namespace analysis {

class RankAlerts {
 public:
  // GBK alert texts for the history's last pass against the one before it; the
  // closing alert comes once per link. Nothing for a pass already seen.
  std::vector<std::string> afterPass(const VoteTrend& trend, std::string_view pollTitle, int64_t nowMs);
  void clear();

 private:
  std::set<std::string> closingAlerted_;  // links whose closing alert went out
  // The pass last looked at: a second call for it alerts nothing again.
  std::string seenLink_, seenTarget_;
  size_t seenSamples_ = 0;
  int64_t seenTimeMs_ = 0;
};

}  // namespace analysis

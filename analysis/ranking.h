#pragma once
// Where the target contestant stands: its count, its rank on the page and in
// its group, and its group's top count, read from the option captions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/poll.h"

namespace analysis {

struct TargetRanks {
  std::vector<size_t> marked;  // indices of every option whose caption names the target
  bool found = false;
  // Of the last marked option in page order:
  size_t index = 0;
  int32_t group = 0;
  int32_t votes = 0;
  int32_t rankOnPage = 0;
  int32_t rankInGroup = 0;
  int32_t groupTop = 0;  // the group's greatest count above the target's; 0 when it leads
  std::optional<int32_t> runnerUp;  // when it leads: the greatest count of the group's other options
};

// `captions` are those of `poll.options`, in order. A caption names the target
// when it contains the trimmed target followed by "-->"; an empty target names
// none. nullopt when a count is no signed 32-bit decimal: nothing can be ranked.
std::optional<TargetRanks> rankTarget(const PollInfo& poll, const std::vector<std::string>& captions,
                                      std::string_view target);

}  // namespace analysis

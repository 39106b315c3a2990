#pragma once
// Whether the target's current pace wins the poll: each count carried on at its
// recent rate to the closing time, and what it takes to finish first.
#include <cstdint>
#include <string>

#include "analysis/vote_trend.h"

namespace analysis {

// GBK advice from the history's last pass: how the target ends against its
// rival at the current rates, and how many votes (per minute) it needs.
// "已截止" once closed; "再跟踪一次即可估算" after a single pass; empty with no
// pass, no closing time or no rival.
std::string projectionAdvice(const VoteTrend& trend, int64_t nowMs);

}  // namespace analysis

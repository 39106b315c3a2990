#pragma once
// How long a poll still runs, counted from its expire_time against UTC: never
// from the shown closing time, never in the machine's zone.
#include <cstdint>
#include <optional>
#include <string>

namespace analysis {

// GBK: "剩余 D天HH:MM:SS", "剩余 HH:MM:SS" under a day, "已截止" once the
// closing time is reached, "" without one.
std::string closeCountdown(std::optional<int64_t> closingTime, int64_t nowSeconds);

// The text for a poll that has closed.
const std::string& closedText();

}  // namespace analysis

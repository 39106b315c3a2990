#pragma once
// The outcome of a successful pass as the one JSON object that `parse` and
// `analyse` print, every text converted from GBK to UTF-8.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli/pass.h"

namespace cli {

// `target` is the GBK text the ranks were taken for; none gives "target": null.
nlohmann::json pollJson(const PassResult& pass, const std::optional<std::string>& target);

}  // namespace cli

#pragma once
// `watch`: the analysis repeated at an interval, one line and one CSV row per
// pass, until SIGINT (exit 0) or a failed pass (its message and exit code).
#include <QString>
#include <string>

#include "net/settings.h"

namespace cli {

// `link` and `target` GBK; an empty `csvPath` writes no CSV.
int watch(const std::string& link, const std::string& target, int intervalSeconds, const QString& csvPath,
          const Settings& settings);

}  // namespace cli

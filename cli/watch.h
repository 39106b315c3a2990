#pragma once
// `watch`: the analysis repeated at an interval, one line and one CSV row per
// pass, until SIGINT or SIGTERM (exit 0) or a failed pass (its message and exit
// code); a fetch that failed in a way that may pass (no answer, a refused
// connection, a 5xx answer) is tried again three times first.
#include <QString>
#include <string>

#include "net/settings.h"

namespace cli {

struct WatchOptions {
  std::string link;    // GBK
  std::string target;  // GBK
  int intervalSeconds = 10;
  QString csvPath;      // empty: no CSV
  bool notify = false;  // alerts go to the desktop too
  std::string historyPath;  // empty: the passes stay in memory
};

int watch(const WatchOptions& options, const Settings& settings);

}  // namespace cli

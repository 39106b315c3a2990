#pragma once
// `history`: the stored passes, read offline from the history file that the
// window and `watch` write.
#include <QString>
#include <optional>
#include <string>

namespace cli {

struct HistoryOptions {
  std::string path;                      // the history file
  std::optional<std::string> linkOrId;   // GBK; none lists every stored history
  std::string target;                    // GBK
  QString csvPath;                       // empty: standard output
  bool forget = false;
};

// Lists the stored histories (one line each), prints one history as the trend
// CSV, or forgets it. A file that cannot be read is one line on stderr and exit 7.
int history(const HistoryOptions& options);

}  // namespace cli

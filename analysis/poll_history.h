#pragma once
// The followed polls' passes on disk, in one SQLite file that the window and
// tolvaro-cli share: one history per poll (its vote page's id) and target,
// whatever link it was followed by.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/poll_id.h"
#include "analysis/vote_trend.h"

namespace storage {
class Database;
}

namespace analysis {

// $XDG_DATA_HOME/tolvaro/history.sqlite (~/.local/share/… without it).
std::string defaultHistoryPath();

// A poll's history key: Biz and SupervoteId, as the vote page names them.
std::string pollKeyOf(const PollId& id);

// Why the file cannot serve, as one line: the file and the reason.
struct HistoryError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where a pass goes: its poll, the link it was followed by, the target and the
// poll's title (GBK).
struct PassOrigin {
  std::string pollKey;
  std::string link;
  std::string target;
  std::string title;
};

struct StoredHistory {
  std::string pollKey;
  std::string title;
  std::string target;
  int64_t passes = 0;
  int64_t firstMs = 0;
  int64_t lastMs = 0;
};

// One open history file. Every call throws HistoryError when the file cannot
// serve; it never deletes, truncates or rewrites a file that is not its own.
class HistoryFile {
 public:
  enum class Mode {
    Write,     // creates the file (and its folder) when missing
    Existing,  // a missing file reads as empty and stays missing
  };
  // A lock held by another program longer than this is a failure, not a wait.
  static constexpr int kBusyTimeoutMs = 1000;

  HistoryFile(std::string path, Mode mode);
  ~HistoryFile();
  HistoryFile(const HistoryFile&) = delete;
  HistoryFile& operator=(const HistoryFile&) = delete;

  const std::string& path() const { return path_; }

  // Commits one pass before it returns.
  void record(const PassOrigin& origin, const TrendSample& sample);
  // The passes of one poll and target, oldest first.
  std::vector<TrendSample> load(const std::string& pollKey, const std::string& target);
  // The poll keys that `linkOrId` names: a link stored with a pass, a poll key
  // or a SupervoteId.
  std::vector<std::string> pollsNamed(const std::string& linkOrId);
  // Removes one history; the number of passes it held.
  int64_t forget(const std::string& pollKey, const std::string& target);
  std::vector<StoredHistory> histories();

 private:
  void open();
  [[noreturn]] void fail(const std::exception& failure) const;

  std::string path_;
  Mode mode_;
  std::unique_ptr<storage::Database> db_;  // none: a missing file read only
  int64_t writer_ = 0;  // tells two programs' passes of the same millisecond apart
};

// A follow's history: passes go to the file when it serves and stay in memory
// when it does not, so that a bad file never costs the follow.
class FollowedHistory {
 public:
  FollowedHistory() = default;  // keeps nothing on disk
  explicit FollowedHistory(std::string path) : path_(std::move(path)) {}

  // Adds `sample` to `trend`, first loading the stored passes of its poll and
  // target when the trend is empty or held another link or target, and commits
  // it to the file before it returns.
  void record(VoteTrend& trend, const PassOrigin& origin, const TrendSample& sample);
  // Removes the stored passes of `origin`'s poll and target.
  void forget(const PassOrigin& origin);
  // The first failure, once: the file and the reason. Later passes stay in memory.
  std::optional<std::string> takeFailure();
  const std::string& path() const { return path_; }

 private:
  HistoryFile* file();
  void failed(const std::exception& failure);

  std::string path_;
  std::unique_ptr<HistoryFile> file_;
  bool broken_ = false;
  std::optional<std::string> failure_;
};

}  // namespace analysis

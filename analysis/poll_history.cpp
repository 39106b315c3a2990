/*
 * Keeps a poll's trend samples in a SQLite file and restores them when the same poll and target
 * are followed again. HistoryFile opens or creates the file and refuses a database that has tables
 * but another application id. It records, loads, lists and deletes passes keyed by poll key and
 * target, and turns each failure into a HistoryError that names the path. FollowedHistory stands
 * between a VoteTrend and the file: it opens the file lazily and restores a trend when the link or
 * target changes. On a failure it keeps the message and stops using the file, while the follow
 * goes on in memory.
 */
#include "analysis/poll_history.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <thread>
#include <random>
#include <utility>

#include "storage/sqlite.h"

namespace analysis {

namespace {

// "Tolv" in the file's header: the mark of a history this program made.
constexpr int64_t kApplicationId = 0x546f6c76;

// polls holds one row per poll key and target, links holds every link that led to a poll, and
// passes holds one sample per poll, time and writer. The writer in the key lets two programs
// record the same millisecond as separate rows.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS polls(
  id INTEGER PRIMARY KEY, poll_key BLOB NOT NULL, target BLOB NOT NULL, title BLOB NOT NULL,
  UNIQUE(poll_key, target));
CREATE TABLE IF NOT EXISTS links(poll INTEGER NOT NULL, link BLOB NOT NULL, PRIMARY KEY(poll, link)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS passes(
  poll INTEGER NOT NULL, time_ms INTEGER NOT NULL, writer INTEGER NOT NULL,
  votes INTEGER NOT NULL, rank_on_page INTEGER NOT NULL, rank_in_group INTEGER NOT NULL, group_top INTEGER NOT NULL,
  runner_up INTEGER, voters INTEGER, closing_time INTEGER,
  PRIMARY KEY(poll, time_ms, writer)) WITHOUT ROWID;
PRAGMA application_id = 1416588406;
)";
static_assert(kApplicationId == 1416588406);

// SQLite's own words, without the layer's "step: " in front.
std::string reasonOf(const std::exception& failure) {
  const std::string what = failure.what();
  // Example: "step: database is locked" becomes "database is locked"; the last ": " is used, and a
  // text without one is kept whole.
  const size_t colon = what.rfind(": ");
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

std::optional<int64_t> optionalInteger(const storage::Statement& row, int column) {
  if (row.isNull(column)) return std::nullopt;
  return row.integer(column);
}

template <typename T>
std::optional<int64_t> wider(const std::optional<T>& value) {
  if (!value) return std::nullopt;
  return int64_t(*value);
}

std::optional<int64_t> pollRow(storage::Database& db, const std::string& pollKey, const std::string& target) {
  storage::Statement row = db.prepare("SELECT id FROM polls WHERE poll_key = ? AND target = ?");
  row.bind(pollKey, target);
  if (!row.step()) return std::nullopt;
  return row.integer(0);
}

}  // namespace

std::string defaultHistoryPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
         "/tolvaro/history.sqlite";
}

std::string pollKeyOf(const PollId& id) { return id.biz + "/" + id.supervoteId; }

HistoryFile::HistoryFile(std::string path, Mode mode) : path_(std::move(path)), mode_(mode) {
  // A HistoryError from open() already names the path and passes unchanged; fail() wraps any other
  // exception, so callers see one error type.
  try {
    open();
  } catch (const HistoryError&) {
    throw;
  } catch (const std::exception& failure) {
    fail(failure);
  }
}

HistoryFile::~HistoryFile() = default;

void HistoryFile::fail(const std::exception& failure) const { throw HistoryError(path_ + ": " + reasonOf(failure)); }

void HistoryFile::open() {
  const QString path = QString::fromStdString(path_);
  // Reading a history that was never written leaves db_ empty, and every method then returns
  // nothing instead of creating the file.
  if (mode_ == Mode::Existing && !QFileInfo::exists(path)) return;
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    throw HistoryError(path_ + ": cannot create its folder");
  // One thread uses a history file at a time: SQLite need not lock each call.
  db_ = std::make_unique<storage::Database>(path_, true);
  db_->setBusyTimeout(kBusyTimeoutMs);
  // Read before anything is written: a file that is not ours stays as it is.
  // Both in one read, so that another program making the file at this moment is seen whole or not at all.
  int64_t applicationId = 0, tables = 0;
  {
    storage::Statement header =
        db_->prepare("SELECT (SELECT application_id FROM pragma_application_id()), count(*) FROM sqlite_master");
    if (header.step()) {
      applicationId = header.integer(0);
      tables = header.integer(1);
    }
  }
  // A file with no tables is taken over whatever its id; a file with tables must carry this
  // program's id.
  if (applicationId != kApplicationId && tables != 0)
    throw HistoryError(path_ + ": another program's database, not a Tolvaro history");
  // Losing power may cost the last passes; a killed program loses none that were committed.
  db_->executeScript("PRAGMA synchronous = NORMAL");
  if (applicationId == kApplicationId) return;
  if (mode_ == Mode::Existing) {
    db_.reset();  // an empty file holds no history, and stays as it is
    return;
  }
  // Two programs making the file at once: the journal's switch fails at once rather than wait, so it is tried again.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  // Each attempt switches to WAL and creates the schema in one transaction. After any failure it
  // sleeps 10 ms and tries again until kBusyTimeoutMs has passed, then rethrows the last failure.
  for (;;) {
    try {
      db_->prepare("PRAGMA journal_mode = WAL").run();
      storage::Transaction create(*db_);
      db_->executeScript(kSchema);
      create.commit();
      return;
    } catch (const std::exception&) {
      if (std::chrono::steady_clock::now() >= deadline) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

void HistoryFile::record(const PassOrigin& origin, const TrendSample& sample) {
  if (!db_) return;
  // Chosen once per file object. Two random values shifted right by one give 31 bits each, and the
  // first is moved up 31 bits, making a non-negative 62-bit id that tells this program's passes
  // from another's.
  if (!writer_) writer_ = int64_t(std::random_device()() >> 1) << 31 | int64_t(std::random_device()() >> 1);
  try {
    storage::Transaction transaction(*db_);
    db_->prepare("INSERT OR IGNORE INTO polls(poll_key, target, title) VALUES(?, ?, ?)")
        .bind(origin.pollKey, origin.target, origin.title)
        .run();
    // Read back after the insert, so the id is found whether the row was just made or ignored as a
    // repeat of poll key and target.
    const int64_t poll = pollRow(*db_, origin.pollKey, origin.target).value_or(0);
    db_->prepare("INSERT OR IGNORE INTO links(poll, link) VALUES(?, ?)").bind(poll, origin.link).run();
    // Unlike the two inserts above, this one is not OR IGNORE: a second pass by the same writer at
    // the same millisecond fails and, through fail(), throws.
    db_->prepare(
           "INSERT INTO passes(poll, time_ms, writer, votes, rank_on_page, rank_in_group, group_top, runner_up, "
           "voters, closing_time) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(poll, sample.timeMs, writer_, sample.votes, sample.rankOnPage, sample.rankInGroup, sample.groupTop,
              wider(sample.runnerUp), wider(sample.voters), sample.closingTime)
        .run();
    transaction.commit();
  } catch (const std::exception& failure) {
    fail(failure);
  }
}

std::vector<TrendSample> HistoryFile::load(const std::string& pollKey, const std::string& target) {
  std::vector<TrendSample> samples;
  if (!db_) return samples;
  try {
    storage::Statement row = db_->prepare(
        "SELECT time_ms, votes, rank_on_page, rank_in_group, group_top, runner_up, voters, closing_time FROM passes "
        "WHERE poll = (SELECT id FROM polls WHERE poll_key = ? AND target = ?) ORDER BY time_ms, writer");
    row.bind(pollKey, target);
    while (row.step()) {
      TrendSample& sample = samples.emplace_back();
      sample.timeMs = row.integer(0);
      sample.votes = int32_t(row.integer(1));
      sample.rankOnPage = int32_t(row.integer(2));
      sample.rankInGroup = int32_t(row.integer(3));
      sample.groupTop = int32_t(row.integer(4));
      // A NULL column leaves the sample's field at its default; stored values are narrowed back to
      // 32 bits.
      if (const std::optional<int64_t> runnerUp = optionalInteger(row, 5)) sample.runnerUp = int32_t(*runnerUp);
      if (const std::optional<int64_t> voters = optionalInteger(row, 6)) sample.voters = int32_t(*voters);
      sample.closingTime = optionalInteger(row, 7);
    }
  } catch (const std::exception& failure) {
    fail(failure);
  }
  return samples;
}

std::vector<std::string> HistoryFile::pollsNamed(const std::string& linkOrId) {
  std::vector<std::string> keys;
  if (!db_) return keys;
  try {
    // Keys reached through a stored link come first; keys named directly are added after them,
    // with no repeats.
    storage::Statement linked = db_->prepare(
        "SELECT DISTINCT polls.poll_key FROM links JOIN polls ON polls.id = links.poll WHERE links.link = ?");
    linked.bind(linkOrId);
    while (linked.step()) keys.push_back(linked.bytes(0));
    storage::Statement all = db_->prepare("SELECT DISTINCT poll_key FROM polls");
    while (all.step()) {
      const std::string key = all.bytes(0);
      // Example: key "biz1/42" and linkOrId "42": the key is longer, ends with "42", and byte 4 is
      // '/', so it is named; in "biz1/142" that byte is '1'.
      const bool named = key == linkOrId || (key.size() > linkOrId.size() && key.ends_with(linkOrId) &&
                                              key[key.size() - linkOrId.size() - 1] == '/');
      if (named && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
  } catch (const std::exception& failure) {
    fail(failure);
  }
  return keys;
}

int64_t HistoryFile::forget(const std::string& pollKey, const std::string& target) {
  if (!db_) return 0;
  try {
    storage::Transaction transaction(*db_);
    const std::optional<int64_t> poll = pollRow(*db_, pollKey, target);
    if (!poll) return 0;
    // Counted before the deletes, so the caller learns how many passes were removed.
    storage::Statement count = db_->prepare("SELECT count(*) FROM passes WHERE poll = ?");
    count.bind(*poll);
    const int64_t passes = count.step() ? count.integer(0) : 0;
    for (const char* sql : {"DELETE FROM passes WHERE poll = ?", "DELETE FROM links WHERE poll = ?",
                            "DELETE FROM polls WHERE id = ?"})
      db_->prepare(sql).bind(*poll).run();
    transaction.commit();
    return passes;
  } catch (const std::exception& failure) {
    fail(failure);
  }
}

std::vector<StoredHistory> HistoryFile::histories() {
  std::vector<StoredHistory> stored;
  if (!db_) return stored;
  try {
    // The inner join leaves out polls with no passes; the list is ordered by each poll's first
    // pass.
    storage::Statement row = db_->prepare(
        "SELECT polls.poll_key, polls.title, polls.target, count(*), min(passes.time_ms), max(passes.time_ms) "
        "FROM polls JOIN passes ON passes.poll = polls.id GROUP BY polls.id ORDER BY min(passes.time_ms)");
    while (row.step())
      stored.push_back({row.bytes(0), row.bytes(1), row.bytes(2), row.integer(3), row.integer(4), row.integer(5)});
  } catch (const std::exception& failure) {
    fail(failure);
  }
  return stored;
}

void FollowedHistory::record(VoteTrend& trend, const PassOrigin& origin, const TrendSample& sample) {
  // An empty trend or a new link or target starts over: the trend is cleared and refilled from the
  // file, so a follow resumed later goes on from its earlier samples.
  if (trend.samples().empty() || trend.link() != origin.link || trend.target() != origin.target) {
    trend.clear();
    if (HistoryFile* history = file(); history && !origin.pollKey.empty()) {
      try {
        trend.restore(origin.link, origin.target, history->load(origin.pollKey, origin.target));
      } catch (const std::exception& failure) {
        // After a failed load, file() returns null from here on, so this pass is kept only in
        // memory.
        failed(failure);
      }
    }
  }
  trend.record(origin.link, origin.target, sample);
  if (HistoryFile* history = file(); history && !origin.pollKey.empty()) {
    try {
      history->record(origin, sample);
    } catch (const std::exception& failure) {
      failed(failure);
    }
  }
}

void FollowedHistory::forget(const PassOrigin& origin) {
  if (HistoryFile* history = file(); history && !origin.pollKey.empty()) {
    try {
      history->forget(origin.pollKey, origin.target);
    } catch (const std::exception& failure) {
      failed(failure);
    }
  }
}

// Returns the kept message once and clears it, so each failure is reported a single time.
std::optional<std::string> FollowedHistory::takeFailure() { return std::exchange(failure_, std::nullopt); }

HistoryFile* FollowedHistory::file() {
  if (broken_ || path_.empty()) return nullptr;
  if (!file_) {
    try {
      // Opened on first use in Write mode, which creates the file and its folder. A failure leaves
      // file_ null and marks the history broken.
      file_ = std::make_unique<HistoryFile>(path_, HistoryFile::Mode::Write);
    } catch (const std::exception& failure) {
      failed(failure);
    }
  }
  return file_.get();
}

void FollowedHistory::failed(const std::exception& failure) {
  // Said once; the follow goes on in memory and the file is left alone from here on.
  broken_ = true;
  file_.reset();
  failure_ = failure.what();
}

}  // namespace analysis

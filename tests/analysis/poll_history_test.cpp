// The followed polls' history in a real SQLite file: what goes in comes back
// after a reopen, two writers lose nothing, and a file that cannot serve is
// named once, left as it was, and the follow goes on in memory.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <set>
#include <thread>

#include "analysis/poll_history.h"
#include "storage/sqlite.h"

namespace analysis {
namespace {

// The base time is in milliseconds, 1.8e9 seconds since 1970. Passes built from it are usually
// spaced 10000 ms apart.
constexpr int64_t kHistoryStart = 1'800'000'000'000;

// Every stored pass is behind its group: groupTop is votes + 5 and runnerUp stays empty.
// closingTime is one day after the base, in seconds: 1'800'000'000 + 86400.
TrendSample storedPassAt(int64_t timeMs, int32_t votes) {
  TrendSample sample;
  sample.timeMs = timeMs;
  sample.votes = votes;
  sample.rankOnPage = 2;
  sample.rankInGroup = 2;
  sample.groupTop = votes + 5;
  sample.voters = 900;
  sample.closingTime = kHistoryStart / 1000 + 86400;
  return sample;
}

// Every stored field takes part, so any column lost or swapped on the way through SQLite fails the
// check. Two empty optionals compare equal.
bool sameSample(const TrendSample& a, const TrendSample& b) {
  return a.timeMs == b.timeMs && a.votes == b.votes && a.rankOnPage == b.rankOnPage &&
         a.rankInGroup == b.rankInGroup && a.groupTop == b.groupTop && a.runnerUp == b.runnerUp &&
         a.voters == b.voters && a.closingTime == b.closingTime;
}

// The pollKey joins the biz and the supervote id with '/'. Later, pollsNamed finds the poll by
// that id alone. "poll" is the title that histories() reports back.
const PassOrigin kOrigin{"MzA5NjY4NTE2OA/463789275", "http://mp.weixin.qq.com/s/vote-teacher", "\xd5\xc5\xc0\xf6",
                         "poll"};

// A file that cannot be opened reads as an empty array. A missing file therefore compares equal
// before and after.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own temporary folder, removed at the end. path() only names the file; nothing
// creates it here.
class PollHistoryTest : public ::testing::Test {
 protected:
  std::string path() const { return folder.filePath("history.sqlite").toStdString(); }
  QTemporaryDir folder;
};

// The shapes cover empty optionals and the 32-bit limits. Passes are 10 s apart, so five of them
// end at start + 40000, which histories() must report along with the count and title.
TEST_F(PollHistoryTest, EveryShapeOfPassComesBackAfterAReopen) {
  const struct {
    const char* name;
    std::optional<int32_t> runnerUp, voters;
    std::optional<int64_t> closingTime;
    int32_t votes, rankInGroup;
  } shapes[] = {
      {"behind, every field", std::nullopt, 8455, 1'900'000'000, 10, 3},
      {"leading, with a runner-up", 12, 8455, 1'900'000'000, 30, 1},
      {"no voters, no closing time", std::nullopt, std::nullopt, std::nullopt, 7, 2},
      {"alone in its group", std::nullopt, 1, 4'102'444'800, 0, 1},
      {"counts at the ends of 32 bits", INT32_MIN, INT32_MAX, 9'007'199'254'740'991, INT32_MAX, INT32_MAX},
  };
  std::vector<TrendSample> written;
  {
    // The writer is closed at the end of this scope, so the read below goes through a new
    // connection and sees only what reached the file.
    HistoryFile file(path(), HistoryFile::Mode::Write);
    for (const auto& shape : shapes) {
      // groupTop is given the pass's own votes, so the target ties its group's top.
      TrendSample sample{kHistoryStart + int64_t(written.size()) * 10000, shape.votes, 4, shape.rankInGroup, shape.votes,
                         shape.runnerUp, shape.voters, shape.closingTime};
      file.record(kOrigin, sample);
      written.push_back(sample);
    }
  }
  HistoryFile reopened(path(), HistoryFile::Mode::Existing);
  const std::vector<TrendSample> read = reopened.load(kOrigin.pollKey, kOrigin.target);
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(shapes[i].name);
    EXPECT_TRUE(sameSample(read[i], written[i]));
  }
  // Another target of the same poll is another history.
  EXPECT_TRUE(reopened.load(kOrigin.pollKey, "other").empty());
  // The second target was never written, so the file holds exactly one history.
  const std::vector<StoredHistory> stored = reopened.histories();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].passes, 5);
  EXPECT_EQ(stored[0].firstMs, kHistoryStart);
  EXPECT_EQ(stored[0].lastMs, kHistoryStart + 40000);
  EXPECT_EQ(stored[0].title, "poll");
}

// The first follow writes three passes and closes. A second follow under another link of the same
// pollKey first loads those three into the trend. The trend then holds 4 samples starting at 100
// votes, and it reports the newer link.
TEST_F(PollHistoryTest, AnotherLinkOfThePollContinuesItsHistoryAndAlertsCompareWithTheLastStoredPass) {
  {
    FollowedHistory history(path());
    VoteTrend trend;
    for (int i = 0; i < 3; ++i) history.record(trend, kOrigin, storedPassAt(kHistoryStart + i * 10000, 100 + i));
    EXPECT_FALSE(history.takeFailure());
  }
  FollowedHistory history(path());
  VoteTrend trend;
  PassOrigin shortLink = kOrigin;
  shortLink.link = "http://url.cn/teach5";
  history.record(trend, shortLink, storedPassAt(kHistoryStart + 30000, 103));
  ASSERT_EQ(trend.samples().size(), 4u);
  EXPECT_EQ(trend.samples()[0].votes, 100);
  EXPECT_EQ(trend.link(), shortLink.link);

  HistoryFile file(path(), HistoryFile::Mode::Existing);
  // Both links, the key and the id after the slash all lead to the same poll. A mere tail of the
  // id such as "89275" matches nothing.
  for (const std::string& name : {kOrigin.link, shortLink.link, kOrigin.pollKey, std::string("463789275")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(file.pollsNamed(name), std::vector<std::string>{kOrigin.pollKey});
  }
  EXPECT_TRUE(file.pollsNamed("89275").empty());
  // forget returns the number of passes it removed, 4 here. It also drops the poll's links, so the
  // short link no longer names the poll.
  EXPECT_EQ(file.forget(kOrigin.pollKey, kOrigin.target), 4);
  EXPECT_TRUE(file.load(kOrigin.pollKey, kOrigin.target).empty());
  EXPECT_TRUE(file.pollsNamed(shortLink.link).empty());
}

// Existing mode on a missing path reads as empty and must not leave a file behind.
TEST_F(PollHistoryTest, AMissingFileReadsAsEmptyAndIsNotCreated) {
  HistoryFile file(path(), HistoryFile::Mode::Existing);
  EXPECT_TRUE(file.histories().empty());
  EXPECT_TRUE(file.load(kOrigin.pollKey, kOrigin.target).empty());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path())));
}

// The file is made first, so the writers race only on writes; creation is covered by the next
// test. Both write the same timestamps. The 100000 offset keeps their vote counts apart, so a
// count of one for each value proves nothing was lost or overwritten. Exceptions are carried out
// through exception_ptr because one escaping a thread would end the process.
TEST_F(PollHistoryTest, TwoWritersAtOnceLoseNoPass) {
  constexpr int kPasses = 400;
  HistoryFile(path(), HistoryFile::Mode::Write);
  const auto writer = [this](int64_t offset) {
    HistoryFile file(path(), HistoryFile::Mode::Write);
    // Both write the same milliseconds: neither may overwrite the other.
    for (int i = 0; i < kPasses; ++i) file.record(kOrigin, storedPassAt(kHistoryStart + i, int32_t(offset + i)));
  };
  std::exception_ptr failures[2];
  std::thread first([&] {
    try {
      writer(0);
    } catch (...) {
      failures[0] = std::current_exception();
    }
  });
  std::thread second([&] {
    try {
      writer(100000);
    } catch (...) {
      failures[1] = std::current_exception();
    }
  });
  first.join();
  second.join();
  for (const std::exception_ptr& failure : failures) EXPECT_FALSE(failure);
  const std::vector<TrendSample> read = HistoryFile(path(), HistoryFile::Mode::Existing).load(kOrigin.pollKey, kOrigin.target);
  std::multiset<int32_t> votes;
  for (const TrendSample& sample : read) votes.insert(sample.votes);
  ASSERT_EQ(read.size(), size_t(2 * kPasses));
  for (int i = 0; i < kPasses; ++i) {
    EXPECT_EQ(votes.count(i), 1u);
    EXPECT_EQ(votes.count(100000 + i), 1u);
  }
}

// Forty fresh files, each opened for writing by two threads at once. Each file must end up with
// both passes, and neither thread may throw.
TEST_F(PollHistoryTest, TwoWritersMakingTheFileAtTheSameMomentBothKeepIt) {
  for (int round = 0; round < 40; ++round) {
    const std::string file = folder.filePath(QString("fresh-%1.sqlite").arg(round)).toStdString();
    std::string failures[2];
    std::thread writers[2];
    for (int w = 0; w < 2; ++w)
      writers[w] = std::thread([&, w] {
        try {
          HistoryFile(file, HistoryFile::Mode::Write).record(kOrigin, storedPassAt(kHistoryStart + w, w));
        } catch (const std::exception& failure) {
          failures[w] = failure.what();
        }
      });
    for (std::thread& writer : writers) writer.join();
    SCOPED_TRACE(round);
    EXPECT_EQ(failures[0] + failures[1], "");
    EXPECT_EQ(HistoryFile(file, HistoryFile::Mode::Existing).load(kOrigin.pollKey, kOrigin.target).size(), 2u);
  }
}

// A file that cannot serve: `prepare` sets it up and returns what undoes it.
struct BadFile {
  const char* name;
  const char* reason;  // in the one line, after the file's name
  std::function<std::function<void()>(const QString& path)> prepare;
  // When false, the file may change or may not exist at all, and it is not compared.
  bool keepsBytes = true;  // the file as it was before
  const char* file = "history.sqlite";
  bool rootWritesAnyway = false;  // permissions do not hold root back
};

// The ASSERT returns only from this helper. Callers must check HasFatalFailure themselves, as the
// test below does.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class BadHistoryFileTest : public PollHistoryTest, public ::testing::WithParamInterface<BadFile> {};

// After each of four passes the test takes any failure. Exactly one line must appear across all of
// them: it starts with "path: " and contains the reason, and an empty reason matches any line. The
// trend still holds all 4 samples in memory.
TEST_P(BadHistoryFileTest, OneLineNamesTheFileTheFollowGoesOnAndTheFileStaysAsItWas) {
  const BadFile& bad = GetParam();
  // Permissions do not hold root back, so this case would prove nothing when run as root.
  if (bad.rootWritesAnyway && geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  const QString file = folder.filePath(bad.file);
  const std::function<void()> undo = bad.prepare(file);
  if (HasFatalFailure()) return;
  const QByteArray before = fileBytes(file);

  FollowedHistory history(file.toStdString());
  VoteTrend trend;
  std::vector<std::string> lines;
  for (int i = 0; i < 4; ++i) {
    history.record(trend, kOrigin, storedPassAt(kHistoryStart + i * 10000, 100 + i));
    if (std::optional<std::string> failure = history.takeFailure()) lines.push_back(*failure);
  }
  // Undo runs before any ASSERT below can end the test, so the folder's permissions and the
  // file-size limit are always restored.
  if (undo) undo();

  EXPECT_EQ(trend.samples().size(), 4u);
  ASSERT_EQ(lines.size(), 1u);
  // rfind with a start of 0 only matches at the front, so this checks that the line begins with
  // the file's name.
  EXPECT_EQ(lines[0].rfind(file.toStdString() + ": ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(bad.reason), std::string::npos) << lines[0];
  if (bad.keepsBytes) {
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_FALSE(QFile::exists(file + "-wal"));
  }
}

// Returns an empty function, so the test skips the undo step.
std::function<void()> noUndo(const QString&) { return {}; }

INSTANTIATE_TEST_SUITE_P(
    Files, BadHistoryFileTest,
    ::testing::Values(
        BadFile{"NotADatabase", "file is not a database",
                [](const QString& path) {
                  // The text is repeated so the file is larger than a SQLite header but is not a
                  // database.
                  writeBytes(path, QByteArray("time,votes\n2026-12-17T10:00:00+08:00,5\n").repeated(200));
                  return noUndo(path);
                }},
        BadFile{"AnotherProgramsDatabase", "another program's database",
                [](const QString& path) {
                  // A valid SQLite database with a foreign table. The history must refuse it
                  // rather than add its own tables to it.
                  storage::Database other(path.toStdString());
                  other.executeScript("CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); "
                                      "INSERT INTO notes(body) VALUES('keep me');");
                  return noUndo(path);
                }},
        BadFile{"AFolderWhereNothingCanBeCreated", "",
                [](const QString& path) {
                  // A file in place of the folder: even root cannot create anything below it.
                  writeBytes(QFileInfo(path).absolutePath(), "x");
                  // The parent of "blocked/history.sqlite" is a regular file, so the folder cannot
                  // be made. No file exists to compare, hence keepsBytes is false.
                  return noUndo(path);
                },
                false, "blocked/history.sqlite"},
        BadFile{"AReadOnlyFolder", "unable to open database file",
                [](const QString& path) -> std::function<void()> {
                  // The owner keeps read and execute on the folder but loses write, so SQLite
                  // cannot create the file there.
                  const QString folder = QFileInfo(path).absolutePath();
                  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
                  return [folder] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); };
                },
                true, "history.sqlite", true},
        BadFile{"ALockHeldTooLong", "database is locked",
                [](const QString& path) -> std::function<void()> {
                  // The file is made with its schema first. A second connection then holds an
                  // exclusive transaction until undo, so every write fails as locked. The
                  // shared_ptr keeps that connection alive inside the undo lambda.
                  HistoryFile(path.toStdString(), HistoryFile::Mode::Write);
                  auto holder = std::make_shared<storage::Database>(path.toStdString());
                  holder->executeScript("BEGIN EXCLUSIVE");
                  return [holder] { holder->executeScript("ROLLBACK"); };
                },
                false},
        BadFile{"AFullDisk", "",
                [](const QString& path) -> std::function<void()> {
                  {
                    // The file is created and closed before the limit is set, so only the writes
                    // of the passes hit it.
                    HistoryFile file(path.toStdString(), HistoryFile::Mode::Write);
                  }
                  // Files may grow no further: the WAL cannot take the pass.
                  std::signal(SIGXFSZ, SIG_IGN);
                  rlimit old{};
                  getrlimit(RLIMIT_FSIZE, &old);
                  rlimit full = old;
                  full.rlim_cur = 1;
                  // With the limit at 1 byte, SIGXFSZ (ignored above) turns a growing write into a
                  // failed write instead of ending the process.
                  setrlimit(RLIMIT_FSIZE, &full);
                  return [old] { setrlimit(RLIMIT_FSIZE, &old); };
                },
                false}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace analysis

// The history file through tolvaro-cli: `watch` writes it, killed or not, two
// at once; `history` reads it back offline by either link of a poll; a file
// that is no history leaves the watch running and stays as it was.
#include <unistd.h>

#include <QDateTime>
#include <QScopeGuard>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <memory>

#include "cli/cli_fixture.h"
#include "support/own_child.h"

namespace {

// The column list that history prints, and that a watch writes to its own CSV: ten columns,
// starting with the time and the votes.
const char* const kStoredCsvHeader =
    "time,votes,rank_on_page,rank_in_group,group_top,gap,runner_up,voters,votes_per_minute,seconds_left";

// A pass line's local time and votes.
struct ShownPass {
  // Both fields are kept as text, so they compare directly with the CSV fields read back by
  // `history`.
  QString time;
  QString votes;
};

// Each test gets a fresh temporary directory, so the history file never exists when a test starts.
class HistoryTest : public CliTest {
 protected:
  // Every run in these tests points at the test's own history file instead of the default one.
  QStringList withHistory(const QStringList& arguments) const { return arguments + QStringList{"--history", historyPath}; }

  // A watch of the demo poll, a pass every second.
  std::unique_ptr<QProcess> startWatch(const QString& link, const QString& interval = "1") {
    auto watcher = std::make_unique<QProcess>();
    // The target is always 张丽华, whose demo count is 512.
    watcher->start(cliProgram(), withHistory(withLink("watch", link, {"--target", U("张丽华"), "--interval", interval})));
    EXPECT_TRUE(watcher->waitForStarted(10000));
    return watcher;
  }

  // Reads pass lines until `count` have come.
  static std::vector<ShownPass> readPasses(QProcess& watcher, size_t count) {
    // Captures the time and the votes of a pass line. Retry, alert and other lines do not match.
    static const QRegularExpression passLine(R"(^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)  votes (\d+) )");
    std::vector<ShownPass> shown;
    while (shown.size() < count) {
      // If no output comes within 30 s, or the process has ended, this returns fewer than `count`
      // passes; callers check the size.
      while (!watcher.canReadLine())
        if (!watcher.waitForReadyRead(30000)) return shown;
      const QRegularExpressionMatch match = passLine.match(QString::fromUtf8(watcher.readLine()));
      // Lines that do not match are read and dropped, so they do not stall the loop.
      if (match.hasMatch()) shown.push_back({match.captured(1), match.captured(2)});
    }
    return shown;
  }

  // Ends a watch by its own process id with `signal` and waits for it.
  static void end(QProcess& watcher, int signal) {
    // signalOwnChild sends the signal to this process's id.
    ASSERT_TRUE(signalOwnChild(watcher, signal));
    ASSERT_TRUE(watcher.waitForFinished(10000));
  }

  // The stored passes of the demo poll as `history` prints them, header first.
  QStringList storedRows(const QString& link) {
    const CliRun run = runCli(withHistory({"history", link, "--target", U("张丽华")}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // SkipEmptyParts drops the empty piece after the final newline, leaving the header plus one
    // entry per stored pass.
    return QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
  }

  // dir must stay declared before historyPath: members are initialised in declaration order, and
  // historyPath calls dir.filePath.
  QTemporaryDir dir;
  const QString historyPath = dir.filePath("history.sqlite");
};

// The CSV row's time as the pass line shows it: local, to the second.
QString localTimeOf(const QString& row) {
  // The first CSV field is an ISO time with its zone. It is turned into local time and printed
  // like a pass line, so the two compare as text.
  return QDateTime::fromString(row.section(',', 0, 0), Qt::ISODate).toLocalTime().toString("yyyy-MM-dd HH:mm:ss");
}

// SIGKILL gives the watch no chance to tidy up, so every pass it printed must already have been
// stored when it was printed.
TEST_F(HistoryTest, AWatchKilledWhileFollowingLeavesEveryPassItPrinted) {
  std::unique_ptr<QProcess> watcher = startWatch(article("vote-teacher"));
  const std::vector<ShownPass> shown = readPasses(*watcher, 4);
  ASSERT_EQ(shown.size(), 4u);
  end(*watcher, SIGKILL);
  // A process killed by a signal is reported by QProcess as a crash.
  EXPECT_EQ(watcher->exitStatus(), QProcess::CrashExit);
  // Lines printed after the last one read were committed too.
  const std::vector<ShownPass> more = readPasses(*watcher, 100);

  const QStringList rows = storedRows(article("vote-teacher"));
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(rows[0], kStoredCsvHeader);
  std::vector<ShownPass> stored;
  // mid(1) skips the header; field 1 of a row is the vote count.
  for (const QString& row : rows.mid(1)) stored.push_back({localTimeOf(row), row.section(',', 1, 1)});
  std::vector<ShownPass> printed = shown;
  printed.insert(printed.end(), more.begin(), more.end());
  // Every printed pass must be among the stored rows.
  EXPECT_GE(stored.size(), printed.size());
  EXPECT_LE(stored.size(), printed.size() + 1);  // at most the pass in flight was not printed
  for (const ShownPass& pass : printed) {
    SCOPED_TRACE(pass.time.toStdString());
    // Passes are matched by time and votes rather than by position.
    EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [&](const ShownPass& row) {
      return row.time == pass.time && row.votes == pass.votes;
    }));
  }

  // A watch started again continues the one history.
  std::unique_ptr<QProcess> again = startWatch(article("vote-teacher"), "3600");
  // With an interval of 3600 s, only the first pass runs before SIGINT, so the history grows by
  // exactly one row.
  ASSERT_EQ(readPasses(*again, 1).size(), 1u);
  end(*again, SIGINT);
  EXPECT_EQ(storedRows(article("vote-teacher")).size(), rows.size() + 1);
}

// One watch of each link, each ended after its first pass, so the shared history should hold two
// passes.
TEST_F(HistoryTest, AShortLinkAndItsArticleLinkShareOneHistory) {
  for (const QString& link : {QString("http://url.cn/teach5"), article("vote-teacher")}) {
    std::unique_ptr<QProcess> watcher = startWatch(link, "3600");
    ASSERT_EQ(readPasses(*watcher, 1).size(), 1u);
    end(*watcher, SIGINT);
    EXPECT_EQ(watcher->exitCode(), 0);
  }
  const QStringList byShortLink = storedRows("http://url.cn/teach5");
  // Three entries: the header and one pass from each watch.
  EXPECT_EQ(byShortLink.size(), 3);
  EXPECT_EQ(storedRows(article("vote-teacher")), byShortLink);
  EXPECT_EQ(storedRows(" 463789275\n"), byShortLink);  // the poll id, blanks around it dropped

  // With no link, history lists one tab-separated line per stored poll and target. Field 1 is the
  // target, field 2 the pass count, and fields 3 and 4 the local times of the first and last pass.
  const CliRun list = runCli(withHistory({"history"}));
  EXPECT_EQ(list.exitCode, 0);
  const QStringList lines = QString::fromUtf8(list.out).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 1);
  const QStringList fields = lines[0].split('\t');
  ASSERT_EQ(fields.size(), 6);
  EXPECT_EQ(fields[1], U("张丽华"));
  EXPECT_EQ(fields[2], "2 passes");
  // byShortLink[0] is the header, so entries 1 and 2 are the first and last passes.
  EXPECT_EQ(fields[3], localTimeOf(byShortLink[1]));
  EXPECT_EQ(fields[4], localTimeOf(byShortLink[2]));

  // With --csv, the same rows go to the file and stdout stays empty.
  const QString csvPath = dir.filePath("out.csv");
  const CliRun toFile = runCli(withHistory({"history", "http://url.cn/teach5", "--target", U("张丽华"), "--csv", csvPath}));
  EXPECT_EQ(toFile.exitCode, 0);
  EXPECT_TRUE(toFile.out.isEmpty());
  QFile csv(csvPath);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts), byShortLink);

  // The passes are forgotten by the short link, and the check reads by the article link, so both
  // links must reach the one stored history.
  const CliRun forget = runCli(withHistory({"history", "http://url.cn/teach5", "--target", U("张丽华"), "--forget"}));
  EXPECT_EQ(forget.exitCode, 0);
  EXPECT_EQ(QString::fromUtf8(forget.out), "2 passes forgotten\n");
  EXPECT_EQ(storedRows(article("vote-teacher")), QStringList{kStoredCsvHeader});
}

// Two processes with different links to the same poll write to the same file at the same time.
TEST_F(HistoryTest, TwoWatchesOfOnePollWritingAtOnceLoseNothing) {
  std::unique_ptr<QProcess> first = startWatch(article("vote-teacher"));
  std::unique_ptr<QProcess> second = startWatch("http://url.cn/teach5");
  std::vector<ShownPass> shown = readPasses(*first, 6);
  const std::vector<ShownPass> other = readPasses(*second, 6);
  ASSERT_EQ(shown.size() + other.size(), 12u);
  for (QProcess* watcher : {first.get(), second.get()}) {
    end(*watcher, SIGINT);
    EXPECT_EQ(watcher->exitCode(), 0);
    // After SIGINT, pass lines still buffered are drained, so every printed pass is counted.
    for (const ShownPass& pass : readPasses(*watcher, 100)) shown.push_back(pass);
    // Neither watch may report a failed write.
    EXPECT_EQ(watcher->readAllStandardError(), QByteArray());
  }
  shown.insert(shown.end(), other.begin(), other.end());
  // Every printed pass from both watches must be stored, plus the header entry.
  EXPECT_EQ(storedRows(article("vote-teacher")).size(), qsizetype(shown.size()) + 1);
}

// Reading a history that does not exist prints only the header, lists nothing, and must not create
// the file.
TEST_F(HistoryTest, WithoutAFileHistoryPrintsTheHeaderAloneAndCreatesNothing) {
  EXPECT_EQ(storedRows(article("vote-teacher")), QStringList{kStoredCsvHeader});
  const CliRun list = runCli(withHistory({"history"}));
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_TRUE(list.out.isEmpty());
  EXPECT_FALSE(QFile::exists(historyPath));

  const struct {
    QStringList arguments;
    const char* says;
  } misuses[] = {
      {{"history", "http://url.cn/teach5"}, "needs --target"},
      {{"history", "--target", "x"}, "need a LINK"},
      {{"history", "a", "b", "--target", "x"}, "at most one LINK"},
      {{"analyse", "http://url.cn/teach5", "--forget"}, "--forget belongs to history"},
  };
  // Each misuse must exit with code 1, and its message must contain the quoted words.
  for (const auto& misuse : misuses) {
    SCOPED_TRACE(misuse.says);
    const CliRun run = runCli(withHistory(misuse.arguments));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(misuse.says)) << run.err.toStdString();
  }
}

TEST_F(HistoryTest, AFileThatIsNoHistoryIsNamedOnceTheWatchGoesOnAndTheFileStaysAsItWas) {
  const QByteArray notes = QByteArray("not a history, but my notes\n").repeated(100);
  {
    QFile file(historyPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(notes);
  }
  std::unique_ptr<QProcess> watcher = startWatch(article("vote-teacher"));
  // Passes still print even though the history cannot be used.
  EXPECT_EQ(readPasses(*watcher, 3).size(), 3u);
  end(*watcher, SIGINT);
  EXPECT_EQ(watcher->exitCode(), 0);
  const QStringList errors = QString::fromUtf8(watcher->readAllStandardError()).split('\n', Qt::SkipEmptyParts);
  // The problem is reported once for the whole watch, not once per pass.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(historyPath + ": file is not a database")) << errors[0].toStdString();
  QFile file(historyPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The notes must be byte for byte as written; the watch neither overwrote nor grew the file.
  EXPECT_EQ(file.readAll(), notes);

  const CliRun read = runCli(withHistory({"history"}));
  // Reading the same file with `history` fails outright with exit code 7.
  EXPECT_EQ(read.exitCode, 7);
  EXPECT_EQ(read.err, historyPath + ": file is not a database\n");
}

TEST_F(HistoryTest, AReadOnlyHistoryIsNamedOnceTheWatchGoesOnAndTheFileStaysAsItWas) {
  // A first watch creates a valid history with one pass, so the later failure comes from
  // permissions, not from the file's format.
  std::unique_ptr<QProcess> first = startWatch(article("vote-teacher"), "3600");
  ASSERT_EQ(readPasses(*first, 1).size(), 1u);
  end(*first, SIGINT);
  QFile history(historyPath);
  ASSERT_TRUE(history.open(QIODevice::ReadOnly));
  // A snapshot of the bytes, compared again at the end.
  const QByteArray before = history.readAll();
  history.close();
  // Root writes anyway, so the watch then runs as nobody, from a copy that nobody
  // can reach wherever the tree lies (a checkout under /root is closed to it).
  QString program = cliProgram();
  if (geteuid() == 0) {
    program = dir.filePath("tolvaro-cli");
    ASSERT_TRUE(QFile::copy(cliProgram(), program));
    // The copy is readable and executable by everyone, so the unprivileged child can run it.
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                   QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
  }
  // The file and its folder read-only.
  const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  const auto traversable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
  // The file becomes read-only, and its folder is listable but not writable, so no new file can be
  // made beside it either.
  ASSERT_TRUE(QFile::setPermissions(historyPath, readable));
  ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | traversable));
  // Restores owner write on the folder when the test ends, so QTemporaryDir can remove what it
  // holds.
  const auto writableAgain = qScopeGuard([this, readable, traversable] {
    QFile::setPermissions(dir.path(), readable | traversable | QFile::WriteOwner);
  });

  QProcess watcher;
  // The modifier runs in the child before exec. setgid comes first, because once the uid is
  // dropped the group can no longer be changed; if either call fails, the child exits with 99.
  if (geteuid() == 0)
    watcher.setChildProcessModifier([] {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    });
  watcher.start(program, withHistory(withLink("watch", article("vote-teacher"),
                                               {"--target", U("张丽华"), "--interval", "1"})));
  ASSERT_TRUE(watcher.waitForStarted(10000));
  EXPECT_EQ(readPasses(watcher, 3).size(), 3u);
  end(watcher, SIGINT);
  EXPECT_EQ(watcher.exitCode(), 0);
  QStringList named;
  // Only stderr lines that name the history path are counted, and there must be exactly one.
  for (const QString& line : QString::fromUtf8(watcher.readAllStandardError()).split('\n'))
    if (line.contains(historyPath)) named << line;
  ASSERT_EQ(named.size(), 1);
  EXPECT_TRUE(named[0].startsWith("tolvaro-cli: history kept in memory only: " + historyPath + ": "))
      << named[0].toStdString();
  ASSERT_TRUE(history.open(QIODevice::ReadOnly));
  // The read-only history must be exactly as it was before the watch.
  EXPECT_EQ(history.readAll(), before);
}

}  // namespace

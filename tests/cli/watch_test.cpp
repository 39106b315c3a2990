// tolvaro-cli watch: one line and one CSV row per pass, ended by SIGINT or by
// a failed pass.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>

#include "cli/cli_fixture.h"

namespace {

class WatchTest : public CliTest {
 protected:
  void start(const QStringList& more) {
    watcher.start(TOLVARO_CLI_BINARY, withLink("watch", article("vote-teacher"),
                                               QStringList{"--target", U("张丽华"), "--csv", csvPath} + more));
    ASSERT_TRUE(watcher.waitForStarted(10000));
  }

  QString firstLine() {
    while (!watcher.canReadLine())
      if (!watcher.waitForReadyRead(30000)) return {};
    return QString::fromUtf8(watcher.readLine());
  }

  QStringList csvLines() const {
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir dir;
  const QString csvPath = dir.filePath("passes.csv");
  QProcess watcher;
};

TEST_F(WatchTest, SigintEndsItWithZeroAndTheRowsWritten) {
  // Far longer than the test lasts: the interrupt ends the wait, not the interval.
  start({"--interval", "3600"});
  const QString line = firstLine();
  EXPECT_TRUE(line.contains(QRegularExpression(
      R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  votes 512  rank 3 on page, 3 in group  group top 730  gap 218\n$)")))
      << line.toStdString();
  ::kill(static_cast<pid_t>(watcher.processId()), SIGINT);
  ASSERT_TRUE(watcher.waitForFinished(30000));
  EXPECT_EQ(watcher.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(watcher.exitCode(), 0);

  const QStringList rows = csvLines();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0], "time,votes,rank_on_page,rank_in_group,group_top,gap");
  EXPECT_TRUE(
      rows[1].contains(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d),512,3,3,730,218$)")))
      << rows[1].toStdString();
}

TEST_F(WatchTest, AFailedPassEndsItWithItsCodeAndMessageAfterTheRowsBefore) {
  start({"--interval", "1"});
  ASSERT_FALSE(firstLine().isEmpty());
  server.scriptFault(sim::Site::WeChat, "/mp/newappmsgvote", answer(500, ""));
  ASSERT_TRUE(watcher.waitForFinished(60000));
  EXPECT_EQ(watcher.exitCode(), 3);
  EXPECT_EQ(QString::fromUtf8(watcher.readAllStandardError()), U("网络错误2，请重新打开软件，或者重新点击获取按钮\n"));
  EXPECT_EQ(csvLines().size(), 2);
}

TEST_F(WatchTest, ATargetIsRequiredAndTheIntervalWhole) {
  const struct {
    const char* what;
    QStringList arguments;
    QString err;
  } cases[] = {
      {"no target", withLink("watch", article("vote-teacher")), "watch needs --target TEXT.\n"},
      {"interval zero", withLink("watch", article("vote-teacher"), {"--target", "a", "--interval", "0"}),
       "--interval expects a whole number of seconds, 1 or more.\n"},
      {"interval not a number", withLink("watch", article("vote-teacher"), {"--target", "a", "--interval", "1.5"}),
       "--interval expects a whole number of seconds, 1 or more.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CliRun run = runCli(c.arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(c.err)) << run.err.toStdString();
  }
}

}  // namespace

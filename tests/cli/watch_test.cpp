// tolvaro-cli watch: one line and one CSV row per pass with the countdown, the
// advice and alert lines; ended by SIGINT or SIGTERM even during a fetch, or by
// a failed pass once a failed fetch has been tried again three times.
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include <sys/resource.h>

#include "cli/cli_fixture.h"
#include "support/own_child.h"
#include "support/private_session_bus.h"
#include "support/raw_test_server.h"

namespace {

// A pass line up to the gap; the countdown and the advice follow.
const char* const kPassLine = R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  votes )";
const char* const kCsvTime = R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d),)";
const char* const kCsvHeader =
    "time,votes,rank_on_page,rank_in_group,group_top,gap,runner_up,voters,votes_per_minute,seconds_left";

class WatchTest : public CliTest {
 protected:
  void start(const QStringList& arguments) {
    watcher.start(cliProgram(), arguments + QStringList{"--csv", csvPath});
    ASSERT_TRUE(watcher.waitForStarted(10000));
  }

  void startOnTheStandIn(const QStringList& more) {
    start(withLink("watch", article("vote-teacher"), QStringList{"--target", U("张丽华")} + more));
  }

  QString nextLine() {
    while (!watcher.canReadLine())
      if (!watcher.waitForReadyRead(60000)) return {};
    return QString::fromUtf8(watcher.readLine());
  }

  QStringList csvLines() const {
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  // Ends the watch by its process id; it must end at once, not after a held fetch.
  void endWith(int signal) {
    ASSERT_TRUE(signalOwnChild(watcher, signal));
    ASSERT_TRUE(watcher.waitForFinished(10000));
    EXPECT_EQ(watcher.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(watcher.exitCode(), 0);
  }

  QTemporaryDir dir;
  const QString csvPath = dir.filePath("passes.csv");
  QProcess watcher;
};

// A raw server in place of WeChat: each pass fetches the article, then the
// poll page answered here, contestants "a" (the target) and "b" in one group.
class ScriptedWatchTest : public WatchTest {
 protected:
  void pass(int a, int b) {
    wechat.enqueue(article());
    wechat.enqueue(RawAnswer::ok(
        "<script>var voteInfo={\"title\":\"T\",\"vote_permission\":1,\"expire_time\":1893456000,"
        "\"total_person\":9,\"vote_subject\":[{\"type\":1,\"title\":\"g\",\"options\":[{\"name\":\"a\",\"cnt\":" +
        std::to_string(a) + ",\"id\":1},{\"name\":\"b\",\"cnt\":" + std::to_string(b) +
        ",\"id\":2}]}]};\nif(!voteInfo){alert('参数错误');}</script>"));
  }

  // The next pass's poll page comes only after the test has ended.
  void heldPass() {
    wechat.enqueue(article());
    RawAnswer held = RawAnswer::ok("never sent");
    held.delayMs = 600000;
    wechat.enqueue(held);
  }

  void startWatch(const QStringList& more = {}) {
    const QString connectTo = QString("mp.weixin.qq.com:80:127.0.0.1:%1").arg(wechat.port());
    start(QStringList{"watch", "http://mp.weixin.qq.com/s/scripted", "--connect-to", connectTo, "--target", "a",
                      "--interval", "1"} +
          more);
  }

  void waitForRequests(size_t count) {
    while (wechat.requestCount() < count && watcher.state() == QProcess::Running) QThread::msleep(20);
  }

  static RawAnswer article() {
    return RawAnswer::ok("<div data-src=\"/mp/newappmsgvote?action=show&__biz=MzA5==&supervoteid=42\"></div>");
  }

  RawTestServer wechat;
};

TEST_F(WatchTest, SigintEndsItWithZeroAndTheRowsWritten) {
  // Far longer than the test lasts: the interrupt ends the wait, not the interval.
  startOnTheStandIn({"--interval", "3600"});
  const QString line = nextLine();
  EXPECT_TRUE(line.contains(QRegularExpression(
      QString(kPassLine) + U("512  rank 3 on page, 3 in group  group top 730  gap 218  剩余 \\d+天\\d\\d:\\d\\d:\\d\\d  "
                             "再跟踪一次即可估算\\n$"))))
      << line.toStdString();
  endWith(SIGINT);

  const QStringList rows = csvLines();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0], kCsvHeader);
  EXPECT_TRUE(rows[1].contains(QRegularExpression(QString(kCsvTime) + R"(512,3,3,730,218,,3120,,\d+$)")))
      << rows[1].toStdString();
}

TEST_F(ScriptedWatchTest, ASignalEndsItAtOnceDuringAHeldFetch) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    QFile::remove(csvPath);
    const size_t before = wechat.requestCount();
    pass(10, 5);
    heldPass();
    // Each watch a history of its own: the second must not take up the first's.
    startWatch({"--history", dir.filePath(QString("history-%1.sqlite").arg(signal))});
    EXPECT_TRUE(nextLine().contains(QRegularExpression(QString(kPassLine) + "10  rank 1 on page, 1 in group")));
    waitForRequests(before + 4);
    ASSERT_EQ(watcher.state(), QProcess::Running);
    endWith(signal);
    EXPECT_EQ(watcher.readAll(), "");  // nothing more after the pass line
    const QStringList rows = csvLines();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[1].contains(QRegularExpression(QString(kCsvTime) + R"(10,1,1,10,-5,5,9,,\d+$)")))
        << rows[1].toStdString();
  }
}

TEST_F(ScriptedWatchTest, AlertsPrintAndGoToTheDesktopOncePerChange) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.started());
  ASSERT_TRUE(bus.serveNotifications());
  pass(10, 5);   // leads
  pass(10, 13);  // falls behind by 3
  pass(20, 13);  // leads again
  pass(21, 13);  // unchanged
  heldPass();
  startWatch({"--notify"});

  QStringList lines;
  for (int i = 0; i < 6; ++i) lines << nextLine();
  endWith(SIGINT);
  const QRegularExpression passLine(kPassLine);
  EXPECT_TRUE(lines[0].contains(passLine));
  EXPECT_TRUE(lines[1].contains(passLine));
  EXPECT_EQ(lines[2], U("提醒: a：已不是组内最高票，落后 3 票\n"));
  EXPECT_TRUE(lines[3].contains(passLine));
  EXPECT_EQ(lines[4], U("提醒: a：重新成为组内最高票\n"));
  EXPECT_TRUE(lines[5].contains(passLine));
  EXPECT_EQ(watcher.readAll(), "");
  EXPECT_EQ(bus.notifications().bodies(), QStringList({U("a：已不是组内最高票，落后 3 票"), U("a：重新成为组内最高票")}));
  EXPECT_EQ(csvLines().size(), 5);
}

struct WatchDeliveryCase {
  const char* name;
  AlertBus bus;
  bool undeliveredLine;  // waited for before the interrupt
  // The alert is still out at the interrupt: its line comes then. Where the
  // service answers, the answer may or may not have come back by then.
  enum { Never, Maybe, Always } lineAtTheEnd;
};

class WatchAlertDeliveryTest : public ScriptedWatchTest, public ::testing::WithParamInterface<WatchDeliveryCase> {};

// The alert goes out while the passes go on; an interrupt ends the watch within
// a second even while a Notify or the bus's Hello is still unanswered, and an
// alert still out then is said on stderr.
TEST_P(WatchAlertDeliveryTest, PassesGoOnAndAnInterruptEndsItWithinASecond) {
  const WatchDeliveryCase& c = GetParam();
  const AlertBusFixture desktop(c.bus);
  ASSERT_TRUE(desktop.ready());
  const PrivateSessionBus* bus = desktop.bus();
  pass(10, 5);
  pass(10, 13);  // falls behind by 3
  pass(10, 14);
  heldPass();
  startWatch({"--notify"});

  const QRegularExpression passLine(kPassLine);
  EXPECT_TRUE(nextLine().contains(passLine));
  EXPECT_TRUE(nextLine().contains(passLine));
  EXPECT_EQ(nextLine(), U("提醒: a：已不是组内最高票，落后 3 票\n"));
  EXPECT_TRUE(nextLine().contains(passLine));  // the next pass came on time
  const QString alert = U("a：已不是组内最高票，落后 3 票");
  if (bus && c.bus != AlertBus::NeverAnswers) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return bus->notifications().bodies() == QStringList{alert}; }, 10000));
  }
  QByteArray err;
  if (c.undeliveredLine) {
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return (err += watcher.readAllStandardError()).contains(alert.toUtf8()); }, 10000));
  }

  QElapsedTimer ending;
  ending.start();
  endWith(SIGINT);
  EXPECT_LT(ending.elapsed(), 1000);
  err += watcher.readAllStandardError();
  const QString unanswered = U("tolvaro-cli: 提醒未送达桌面（未等到桌面答复）：") + alert + "\n";
  if (c.undeliveredLine) {
    EXPECT_EQ(QString::fromUtf8(err), U("tolvaro-cli: 提醒未送达桌面（无会话总线）：") + alert + "\n");
  } else if (c.lineAtTheEnd == WatchDeliveryCase::Always) {
    EXPECT_EQ(QString::fromUtf8(err), unanswered);
  } else if (c.lineAtTheEnd == WatchDeliveryCase::Maybe) {
    EXPECT_TRUE(err.isEmpty() || QString::fromUtf8(err) == unanswered) << err.toStdString();
  } else {
    EXPECT_EQ(err, "");
  }
  EXPECT_EQ(csvLines().size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Buses, WatchAlertDeliveryTest,
                         ::testing::Values(WatchDeliveryCase{"ServiceAnswers", AlertBus::ServiceAnswers, false,
                                                             WatchDeliveryCase::Maybe},
                                           WatchDeliveryCase{"ServiceAnswersIn3s", AlertBus::ServiceAnswersIn3s, false,
                                                             WatchDeliveryCase::Maybe},
                                           WatchDeliveryCase{"NeverAnswers", AlertBus::NeverAnswers, false,
                                                             WatchDeliveryCase::Always},
                                           WatchDeliveryCase{"None", AlertBus::None, true, WatchDeliveryCase::Never}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedWatchTest, ACsvThatCannotBeWrittenEndsItWithItsCodeAndOneLine) {
  watcher.start(cliProgram(), {"watch", "http://mp.weixin.qq.com/s/scripted", "--connect-to",
                                     QString("mp.weixin.qq.com:80:127.0.0.1:%1").arg(wechat.port()), "--target", "a",
                                     "--csv", "/dev/full"});
  ASSERT_TRUE(watcher.waitForFinished(10000));
  EXPECT_EQ(watcher.exitCode(), 6);
  const QString err = QString::fromUtf8(watcher.readAllStandardError());
  EXPECT_EQ(err, QString("/dev/full: ") + strerror(ENOSPC) + "\n");
  EXPECT_EQ(wechat.requestCount(), 0u);  // not a pass is run that no row could keep
}

// A file system that fills up: the file may grow to `limit` bytes, so a write
// past it gets part of its bytes in and then fails (EFBIG, as SIGXFSZ is
// ignored), as on a disk that is full.
TEST_F(ScriptedWatchTest, ARowThatFailsPartWayIsCutBackAndALaterRunAppendsAfterWholeRows) {
  const qint64 limit = qint64(strlen(kCsvHeader)) + 1 + 70;  // the header, one row and part of the next
  pass(10, 5);
  pass(11, 5);  // its row does not fit: the watch ends there
  watcher.setChildProcessModifier([limit] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit fileSize{rlim_t(limit), rlim_t(limit)};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
  });
  startWatch();
  ASSERT_TRUE(watcher.waitForFinished(60000));
  EXPECT_EQ(watcher.exitCode(), 6);
  // The history's file meets the same limit: it says so once, and the watch goes on without it.
  const QStringList errLines = QString::fromUtf8(watcher.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(errLines.isEmpty());
  EXPECT_EQ(errLines.last(), csvPath + ": " + strerror(EFBIG));
  for (qsizetype i = 0; i + 1 < errLines.size(); ++i)
    EXPECT_TRUE(errLines[i].startsWith("tolvaro-cli: history kept in memory only: ")) << errLines[i].toStdString();
  EXPECT_LE(errLines.size(), 2);
  QStringList rows = csvLines();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[1].contains(QRegularExpression(QString(kCsvTime) + R"(10,1,1,10,-5,5,9,,\d+$)")));
  {
    QFile file(csvPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith('\n'));  // nothing of the failed row
  }

  // A run killed mid-row leaves a torn row: the next run cuts it off first.
  {
    QFile file(csvPath);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("2026-12-17T10:00:00Z,12,1");
  }
  watcher.setChildProcessModifier({});
  pass(12, 5);
  heldPass();
  startWatch();
  EXPECT_TRUE(nextLine().contains(QRegularExpression(QString(kPassLine) + "12  ")));
  endWith(SIGINT);
  rows = csvLines();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0], kCsvHeader);
  EXPECT_TRUE(rows[2].contains(QRegularExpression(QString(kCsvTime) + R"(12,1,1,12,-7,5,9,,\d+$)"))) << rows[2].toStdString();
  for (const QString& row : rows) EXPECT_EQ(row.count(','), 9) << row.toStdString();
}

TEST_F(WatchTest, AFailedFetchIsTriedAgainAndTheWatchGoesOn) {
  sim::Fault failure = answer(500, "");
  failure.times = 2;
  server.scriptFault(sim::Site::WeChat, "/mp/newappmsgvote", failure);
  startOnTheStandIn({"--interval", "3600"});
  EXPECT_EQ(nextLine(), U("第 1 次重试…\n"));
  EXPECT_EQ(nextLine(), U("第 2 次重试…\n"));
  EXPECT_TRUE(nextLine().contains(QRegularExpression(QString(kPassLine) + "512  ")));
  endWith(SIGINT);
  EXPECT_EQ(csvLines().size(), 2);
}

// A single analysis reads a short link whose article fails as a link without a
// poll; a watch takes it as the network failure it is and tries again.
TEST_F(WatchTest, AShortLinksArticleFailingOnceIsTriedAgainAndTheWatchGoesOn) {
  sim::Fault failure = answer(503, "");
  failure.times = 1;
  server.scriptFault(sim::Site::WeChat, "/s/vote-teacher", failure);
  start(withLink("watch", "http://url.cn/teach5", {"--target", U("张丽华"), "--interval", "3600"}));
  EXPECT_EQ(nextLine(), U("第 1 次重试…\n"));
  EXPECT_TRUE(nextLine().contains(QRegularExpression(QString(kPassLine) + "512  ")));
  endWith(SIGINT);
  EXPECT_EQ(csvLines().size(), 2);
}

TEST_F(WatchTest, AFetchFailingFourTimesEndsItWithItsCodeAndMessageAfterTheRowsBefore) {
  startOnTheStandIn({"--interval", "1"});
  ASSERT_FALSE(nextLine().isEmpty());
  server.scriptFault(sim::Site::WeChat, "/mp/newappmsgvote", answer(500, ""));
  ASSERT_TRUE(watcher.waitForFinished(60000));
  EXPECT_EQ(watcher.exitCode(), 3);
  EXPECT_EQ(QString::fromUtf8(watcher.readAllStandardOutput()), U("第 1 次重试…\n第 2 次重试…\n第 3 次重试…\n"));
  EXPECT_EQ(QString::fromUtf8(watcher.readAllStandardError()), U("网络错误2，请重新打开软件，或者重新点击获取按钮\n"));
  EXPECT_EQ(csvLines().size(), 2);
}

// Only a failure that may pass is tried again, as in the window: an answer
// that refuses (a 404) or unreadable counts end the watch at once.
TEST_F(WatchTest, OtherFailuresEndItAtOnce) {
  const struct {
    const char* what;
    const char* path;
    sim::Fault fault;
    int exitCode;
    const char* err;
  } cases[] = {
      {"unreadable counts", "/mp/newappmsgvote",
       answer(200, "voteInfo={\"title\":\"T\",\"vote_subject\":[{\"type\":1,\"title\":\"g\",\"options\":["
                   "{\"name\":\"a\",\"cnt\":\"$FF\",\"id\":1}]}]};alert('参数错误');"),
       5, "投票数据异常，无法计算排名，请重新点击分析网址\n"},
      {"the poll page answers 404", "/mp/newappmsgvote", answer(404, ""), 3,
       "网络错误2，请重新打开软件，或者重新点击获取按钮\n"},
      {"the article answers 404", "/s/vote-teacher", answer(404, ""), 3,
       "分析网址错误-请检查网址是否输入正确，或将软件重新打开尝试。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(csvPath);
    server.clearFaults();
    server.scriptFault(sim::Site::WeChat, c.path, c.fault);
    startOnTheStandIn({"--interval", "1"});
    ASSERT_TRUE(watcher.waitForFinished(60000));
    EXPECT_EQ(watcher.exitCode(), c.exitCode);
    EXPECT_EQ(watcher.readAllStandardOutput(), "");  // no retry
    EXPECT_EQ(QString::fromUtf8(watcher.readAllStandardError()), U(c.err));
    EXPECT_EQ(csvLines(), QStringList{kCsvHeader});
  }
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

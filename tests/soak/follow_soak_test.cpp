// A follow of days, compressed: the stand-in's poll followed at a 1 s interval
// for 2,000 passes while its article fails in bursts of 503s, the desktop's
// notification service answers 3 s late for a while, and a message box stands
// open for a minute, opened while a pass waits for its held poll page. The follow must go on through all of it, the window must
// never stall (a 10 ms probe timer in this process), and the peak resident
// memory must settle. About 45 minutes: it runs only when TOLVARO_SOAK_FOLLOW
// is set (scripts/soak.sh follow; a number in it follows that many passes).
#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <fstream>
#include <string>

#include "analysis/follow_fixture.h"
#include "analysis/trend_window.h"
#include "support/event_gap_probe.h"
#include "support/private_session_bus.h"

namespace {

// TOLVARO_SOAK_FOLLOW=N follows for N passes instead, for a quick look.
int passesToFollow() {
  const int asked = std::atoi(std::getenv("TOLVARO_SOAK_FOLLOW"));
  return asked > 1 ? asked : 2000;
}
constexpr int kLeadFlipEvery = 50;       // passes: each flip is one alert
constexpr int kBurstEvery = 150;         // passes: the article answers 503 twice
constexpr int kLateServiceFrom = 500;    // passes during which the service answers 3 s late
constexpr int kLateServiceUntil = 800;
constexpr int kBoxAtPass = 1000;         // a message box stands open for a minute (half way on a short run)
constexpr int kBoxOpenMs = 60000;
constexpr int kHeldPollMs = 2000;        // the poll page of the pass that the box opens in

// The peak resident memory so far (VmHWM), in MiB.
double peakResidentMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

class FollowSoakTest : public FollowTest {
 protected:
  void SetUp() override {
    if (std::getenv("TOLVARO_SOAK_FOLLOW") == nullptr)
      GTEST_SKIP() << "set TOLVARO_SOAK_FOLLOW=1 (scripts/soak.sh follow)";
  }
};

TEST_F(FollowSoakTest, AFollowOfTwoThousandPassesUnderFaults) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.started());
  ASSERT_TRUE(bus.serveNotifications());
  // The interval as ComboBox2 gives it: one second, below the choices offered.
  form.ComboBox2->addItem("1");
  form.ComboBox2->setCurrentIndex(form.ComboBox2->count() - 1);
  form.show();
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);  // the chart follows every pass

  const int passesWanted = passesToFollow();
  const int boxAtPass = std::min(kBoxAtPass, passesWanted / 2);
  bool leading = true;
  int target = 200, rival = 150;
  const auto serve = [&](int holdMs) {
    sim::Fault poll = answer(200, pollPage(target, rival, inDays(30)));
    poll.holdMs = holdMs;
    server.scriptFault(sim::Site::WeChat, "/mp/newappmsgvote", poll);
  };
  serve(0);
  int retryLines = 0;
  QString lastStatus;
  QTimer statusWatcher;
  statusWatcher.setObjectName("statusWatcher");
  statusWatcher.setInterval(20);
  QObject::connect(&statusWatcher, &QTimer::timeout, [&] {
    const QString status = form.TrendForm->StatusLine->text();
    const qsizetype at = status.indexOf(Q("网络错误"));
    const QString notice = at < 0 ? QString() : status.mid(at);
    if (!notice.isEmpty() && notice != lastStatus) ++retryLines;
    lastStatus = notice;
  });
  statusWatcher.start();

  int delivered = 0, undelivered = 0, flips = 0, bursts = 0;  // outcomes from the second alert on
  int passWhenBoxOpened = 0, passWhenBoxClosed = 0;
  bool heldWhenBoxOpened = false;
  bool counting = false;
  double peakAt100 = 0;
  QElapsedTimer clock;
  clock.start();
  // From the second pass on: the first loads fonts and lays out the windows.
  std::optional<EventGapProbe> probe;
  waitWatcher.setObjectName("waitWatcher");
  onEachWait([&](int pass) {
    if (form.Notifier && !counting) {
      counting = true;
      QObject::connect(form.Notifier, &DesktopNotifier::answered, [&](const QString&, AlertOutcome outcome) {
        outcome == AlertOutcome::Delivered ? ++delivered : ++undelivered;
      });
    }
    if (pass >= passesWanted) {
      form.CheckBox1->setChecked(false);
      return;
    }
    if (pass % kLeadFlipEvery == 0) {
      leading = !leading;
      ++flips;
      target = leading ? 200 + pass : 100 + pass;
      rival = 150 + pass;
      serve(0);
    }
    if (pass % kBurstEvery == 0) {
      ++bursts;
      sim::Fault burst = answer(503, "");
      burst.times = 2;
      server.scriptFault(sim::Site::WeChat, "/s/vote-teacher", burst);
    }
    if (pass == kLateServiceFrom) bus.notifications().answerAfterMs(3000);
    if (pass == kLateServiceUntil) bus.notifications().answerAfterMs(0);
    if (pass == 1) probe.emplace();
    if (pass == 100) peakAt100 = peakResidentMiB();
    if (pass % 100 == 0) {
      std::printf("pass %d after %.0f s: %zu points, %d retry lines, %d alerts delivered, longest gap %.1f ms, "
                  "%d gaps over 30 ms, peak resident %.1f MiB\n",
                  pass, clock.elapsed() / 1000.0, form.Trend.samples().size(), retryLines, delivered,
                  probe->longestMs(), probe->gapsOver30Ms(), peakResidentMiB());
      std::fflush(stdout);
    }
    if (pass == boxAtPass) serve(kHeldPollMs);
  });
  // The box opens while the next pass waits for its held poll page, from a timer
  // of its own, so that the watchers go on ticking inside it.
  QTimer boxWatcher;
  boxWatcher.setObjectName("boxWatcher");
  boxWatcher.setInterval(20);
  QObject::connect(&boxWatcher, &QTimer::timeout, [&] {
    if (form.Label18->text().toInt() != boxAtPass + 1 || form.Button1->isEnabled()) return;
    boxWatcher.stop();
    QTimer::singleShot(kHeldPollMs / 2, &form, [&] {
      passWhenBoxOpened = form.Label18->text().toInt();
      heldWhenBoxOpened = !form.Button1->isEnabled();
      QMessageBox box(QMessageBox::Information, "Tolvaro", Q("打开一分钟"), QMessageBox::Ok, &form);
      QTimer::singleShot(0, &box, [&] { serve(0); });  // the passes after it are not held
      QTimer::singleShot(kBoxOpenMs, &box, &QMessageBox::accept);
      box.exec();
      passWhenBoxClosed = form.Label18->text().toInt();
    });
  });
  boxWatcher.start();
  QTest::mouseClick(form.FollowCheck, Qt::LeftButton);  // returns when the follow ends
  waitWatcher.stop();
  statusWatcher.stop();
  boxWatcher.stop();
  // The last alerts' answers.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.Notifier->pending() == 0; }, 30000));
  const double longestGapMs = probe->longestMs();
  const double peakAtEnd = peakResidentMiB();

  const int passes = form.Label18->text().toInt();
  std::printf("follow soak: %d passes in %.0f s, %zu points, %d retry lines, %d alerts received by the service "
              "(outcomes counted: %d delivered, %d not), peak resident %.1f MiB at pass 100 and %.1f MiB at the end, "
              "longest event gap %.1f ms (%d over 30 ms)\n",
              passes, clock.elapsed() / 1000.0, form.Trend.samples().size(), retryLines,
              int(bus.notifications().calls().size()), delivered, undelivered, peakAt100, peakAtEnd, longestGapMs,
              probe->gapsOver30Ms());
  std::printf("the box stood open from pass %d (opened while that pass waited for its held poll page: %s) to pass %d\n",
              passWhenBoxOpened, heldWhenBoxOpened ? "yes" : "no", passWhenBoxClosed);
  std::printf("of the gaps over 30 ms, %d with the thread off the processor for over half of it, %d working\n",
              probe->gapsOffProcessor(), probe->gapsWorking());
  std::printf("events of the window's thread that held its loop over 30 ms:\n%s", probe->slowEventsText().c_str());
  EXPECT_GE(passes, passesWanted);
  EXPECT_EQ(form.Trend.samples().size(), size_t(passes));
  EXPECT_TRUE(heldWhenBoxOpened);
  EXPECT_GE(passWhenBoxClosed - passWhenBoxOpened, 30);  // a minute at about a pass a second
  EXPECT_EQ(retryLines, 2 * bursts);
  // Each lead change reached the service once; the notifier's first outcome may come before it is counted.
  EXPECT_EQ(bus.notifications().calls().size(), size_t(flips));
  EXPECT_EQ(undelivered, 0);
  EXPECT_EQ(dialogs.texts(), QStringList{Q("已自动生成任务要求，只需要填写票数即可")});
  EXPECT_LT(longestGapMs, 30.0);
}

}  // namespace

// A follow with a dialog standing open: the run of passes is resumed by its
// timers and requests in whichever loop runs, the dialog's included, so a box
// opened mid-pass stops nothing, what a pass throws there ends the run as a
// failing pass does, and re-ticking the toggle never makes two passes at once.
#include <QElapsedTimer>
#include <QMessageBox>
#include <new>

#include "follow_fixture.h"

namespace {

class AnalysisRunTest : public FollowTest {
 protected:
  // The poll page as servePoll gives it, held `holdMs` before each answer.
  void serveHeldPoll(int target, int rival, int holdMs) {
    sim::Fault held = answer(200, pollPage(target, rival, inDays(30)));
    held.holdMs = holdMs;
    server.scriptFault(sim::Site::WeChat, "/mp/newappmsgvote", held);
  }

  // Opens a real message box over the window from a timer of its own, so that
  // the test's watchers go on ticking inside it, and runs `whileOpen` once the
  // box is up; `atClose` runs as it closes after `openMs`.
  void openBoxFor(int openMs, const std::function<void()>& whileOpen, const std::function<void()>& atClose) {
    QTimer::singleShot(0, &form, [this, openMs, whileOpen, atClose] {
      QMessageBox box(QMessageBox::Information, "Tolvaro", Q("打开一会儿"), QMessageBox::Ok, &form);
      QTimer::singleShot(0, &box, whileOpen);
      QTimer::singleShot(openMs, &box, [&box, atClose] {
        atClose();
        box.accept();
      });
      box.exec();
    });
  }

  bool passUnderWay() const { return !form.Button1->isEnabled(); }
};

// The poll page of every pass is held 1 s; a box opened while the second pass
// waits for it stands open 9 s at a 3 s interval: the held pass ends inside the
// box, and the next one starts and ends there too.
TEST_F(AnalysisRunTest, ABoxOpenedDuringAHeldPassStopsNothing) {
  serveHeldPoll(100, 150, 1000);
  form.show();
  bool opened = false;
  QString passWhenOpened, passWhenClosed;
  size_t samplesWhenOpened = 0, samplesWhenClosed = 0;
  QTimer watcher;
  watcher.setInterval(20);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (opened || form.Label18->text() != "2" || !passUnderWay()) return;
    opened = true;
    // Past the article and the worker's start: the poll page is held now.
    QTimer::singleShot(300, &form, [&] {
      openBoxFor(
          9000,
          [&] {
            passWhenOpened = form.Label18->text();
            samplesWhenOpened = form.Trend.samples().size();
            EXPECT_TRUE(passUnderWay());
          },
          [&] {
            passWhenClosed = form.Label18->text();
            samplesWhenClosed = form.Trend.samples().size();
            form.CheckBox1->setChecked(false);
          });
    });
  });
  watcher.start();
  QTest::mouseClick(form.FollowCheck, Qt::LeftButton);  // returns when the follow ends
  watcher.stop();

  EXPECT_EQ(passWhenOpened, "2");
  EXPECT_EQ(samplesWhenOpened, 1u);
  // Passes 2 and 3 ended while the box stood open (about 4 s a pass).
  EXPECT_GE(samplesWhenClosed, 3u);
  EXPECT_GE(passWhenClosed.toInt(), 3);
  EXPECT_EQ(dialogs.texts(), QStringList{kHandedOver});
  EXPECT_TRUE(dialogs.errors.isEmpty());
  EXPECT_TRUE(form.Button1->isEnabled());
}

// What a pass throws while it runs inside a box ends the run there as a failing
// pass does: its text in the error box, the toggle unticked, Button1 enabled,
// no hand-over; the box and the program go on.
TEST_F(AnalysisRunTest, AFailureThrownInAPassInsideADialogEndsTheRunAsAFailingPass) {
  servePoll(200, 150);
  // The lead lost in the second pass sends an alert, which fails as memory would.
  form.SendDesktopAlert = [](const QString&) { throw std::bad_alloc(); };
  struct {
    QStringList errors;
    bool checked = true, enabled = false;
    int runsGoing = -1;
    QString pass;
  } atClose;
  onEachWait([&](int pass) {
    if (pass != 1) return;
    servePoll(200, 250);
    openBoxFor(
        5000, [] {},
        [&] {
          atClose.errors = dialogs.errors;
          atClose.checked = form.CheckBox1->isChecked();
          atClose.enabled = form.Button1->isEnabled();
          atClose.runsGoing = form.RunsGoing;
          atClose.pass = form.Label18->text();
        });
  });
  // The run ends inside the box; the click returns once the box, opened above it, has closed.
  QTest::mouseClick(form.FollowCheck, Qt::LeftButton);
  waitWatcher.stop();

  EXPECT_EQ(atClose.errors, QStringList{"std::bad_alloc"});
  EXPECT_FALSE(atClose.checked);
  EXPECT_TRUE(atClose.enabled);
  EXPECT_EQ(atClose.runsGoing, 0);
  EXPECT_EQ(atClose.pass, "2");
  EXPECT_FALSE(form.FollowCheck->isChecked());
  EXPECT_TRUE(dialogs.texts().isEmpty());  // no hand-over
  EXPECT_EQ(form.Label18->text(), "2");
}

// Unticking and ticking again while a box stands open in the wait: the run goes
// on with one pass per interval, never two at once.
TEST_F(AnalysisRunTest, RetickingDuringADialogGivesOnePassPerInterval) {
  servePoll(100, 150);
  QElapsedTimer clock;
  clock.start();
  std::vector<qint64> passStarts;
  int passesAtOnce = 0;
  QString lastPass;
  QTimer watcher;
  watcher.setInterval(10);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (form.Label18->text() == lastPass) return;
    lastPass = form.Label18->text();
    passStarts.push_back(clock.elapsed());
    passesAtOnce = std::max(passesAtOnce, form.RunsGoing);
  });
  watcher.start();
  onEachWait([&](int pass) {
    if (pass != 1) return;
    openBoxFor(
        8000,
        [&] {
          form.FollowCheck->click();
          form.FollowCheck->click();
          EXPECT_TRUE(form.CheckBox1->isChecked());
        },
        [&] { form.CheckBox1->setChecked(false); });
  });
  QTest::mouseClick(form.FollowCheck, Qt::LeftButton);
  waitWatcher.stop();
  watcher.stop();

  ASSERT_GE(passStarts.size(), 3u);  // two passes at least while the box stood open
  for (size_t i = 1; i < passStarts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(passStarts[i] - passStarts[i - 1], 3000);  // the wait, then the pass
  }
  EXPECT_EQ(passesAtOnce, 1);
  EXPECT_EQ(dialogs.texts(), QStringList{kHandedOver});
}

}  // namespace

// Following a poll from the window: the visible toggles that stand for
// CheckBox1, the run they start and end, and the countdown to the close.
#include <QElapsedTimer>
#include <QMessageBox>
#include <QRegularExpression>

#include "analysis/trend_window.h"
#include "follow_fixture.h"

namespace {

TEST_F(FollowTest, TheToggleIsVisibleInsideTheBoxAndCoversNoOtherControl) {
  form.show();
  ASSERT_TRUE(form.FollowCheck->isVisible());
  EXPECT_EQ(form.FollowCheck->text(), Q("自动跟踪"));
  EXPECT_EQ(form.FollowCheck->accessibleName(), Q("自动跟踪"));
  EXPECT_TRUE(form.GroupBox4->contentsRect().contains(form.FollowCheck->geometry()));
  EXPECT_GE(form.FollowCheck->width(), form.FollowCheck->sizeHint().width());  // the caption fits
  EXPECT_TRUE(form.GroupBox4->contentsRect().contains(form.CloseCountdown->geometry()));
  for (QWidget* other : form.GroupBox4->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other == form.FollowCheck) continue;
    SCOPED_TRACE(other->objectName().toStdString());
    EXPECT_FALSE(form.FollowCheck->geometry().intersects(other->geometry()));
  }
}

TEST_F(FollowTest, TheTogglesAndCheckBox1AlwaysShowTheSameState) {
  form.RunsGoing = 1;  // as while a run is under way: ticking starts nothing
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  QCheckBox* trendToggle = form.TrendForm->FollowCheck;
  const struct {
    const char* name;
    std::function<void()> change;
    bool checked;
  } steps[] = {
      {"the window's toggle ticked", [&] { QTest::mouseClick(form.FollowCheck, Qt::LeftButton); }, true},
      {"CheckBox1 unchecked", [&] { form.CheckBox1->setChecked(false); }, false},
      {"the trend window's toggle ticked", [&] { QTest::mouseClick(trendToggle, Qt::LeftButton); }, true},
      {"the window's toggle unticked", [&] { QTest::mouseClick(form.FollowCheck, Qt::LeftButton); }, false},
      {"CheckBox1 checked", [&] { form.CheckBox1->setChecked(true); }, true},
      {"the trend window's toggle unticked", [&] { QTest::mouseClick(trendToggle, Qt::LeftButton); }, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    EXPECT_EQ(form.CheckBox1->isChecked(), step.checked);
    EXPECT_EQ(form.FollowCheck->isChecked(), step.checked);
    EXPECT_EQ(trendToggle->isChecked(), step.checked);
  }
  EXPECT_EQ(form.Label18->text(), "");
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(FollowTest, TickingStartsARunAndUntickingEndsItWithTheHandOver) {
  servePoll(100, 150);
  QStringList passes;
  onEachWait([&](int pass) {
    passes << form.Label18->text();
    if (pass == 1) {
      // Ticked again while the run waits: it goes on, no second run starts.
      QTest::mouseClick(form.FollowCheck, Qt::LeftButton);
      QTest::mouseClick(form.FollowCheck, Qt::LeftButton);
      EXPECT_TRUE(form.CheckBox1->isChecked());
    } else {
      QTest::mouseClick(form.FollowCheck, Qt::LeftButton);
    }
  });
  QTest::mouseClick(form.FollowCheck, Qt::LeftButton);  // returns when the run ends
  waitWatcher.stop();

  EXPECT_EQ(passes, (QStringList{"1", "2"}));
  EXPECT_EQ(dialogs.texts(), QStringList{kHandedOver});
  EXPECT_FALSE(form.CheckBox1->isChecked());
  EXPECT_EQ(form.Edit3->text(), Q("   直接投  [第1项] 甲"));
  EXPECT_EQ(form.Trend.samples().size(), 2u);
}

TEST_F(FollowTest, AFailingPassEndsTheRunAndUnticksBoth) {
  servePoll(100, 150);
  onEachWait([&](int) { server.scriptFault(sim::Site::WeChat, "/mp/newappmsgvote", answer(404, "")); });
  QTest::mouseClick(form.FollowCheck, Qt::LeftButton);
  waitWatcher.stop();

  EXPECT_EQ(form.Label18->text(), "2");
  EXPECT_EQ(dialogs.texts(), QStringList{Q("网络错误2，请重新打开软件，或者重新点击获取按钮")});
  EXPECT_FALSE(form.CheckBox1->isChecked());
  EXPECT_FALSE(form.FollowCheck->isChecked());
}

TEST_F(FollowTest, TheCountdownRunsFromThePollsExpireTimeAgainstUtc) {
  EXPECT_EQ(form.CloseCountdown->text(), "");  // before the first pass
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  const struct {
    const char* name;
    int64_t expire;
    const char* pattern;
  } cases[] = {
      {"days left", inDays(2) + 3 * 3600 + 1800, "^剩余 2天03:\\d\\d:\\d\\d$"},
      {"under a day", inDays(0) + 5 * 3600 + 1800, "^剩余 05:\\d\\d:\\d\\d$"},
      {"closed", inDays(-1), "^已截止$"},
      {"no closing time", kNoClose, "^$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    servePoll(100, 150, c.expire);
    analyse(article("vote-teacher"));
    EXPECT_TRUE(QRegularExpression(Q(c.pattern)).match(form.CloseCountdown->text()).hasMatch())
        << form.CloseCountdown->text().toStdString();
    EXPECT_TRUE(form.TrendForm->StatusLine->text().startsWith(form.CloseCountdown->text()));
  }
}

// A follow of days must survive a blip: a fetch that fails for a network reason
// is tried again while following; a refusal, or a failure outside a follow, is not.
TEST_F(FollowTest, ANetworkFailureWhileFollowingIsTriedAgain) {
  const struct {
    const char* name;
    bool following;
    int status;
    QStringList notices;
    QStringList boxes;
  } cases[] = {
      {"503 while following", true, 503, {Q("网络错误，2 秒后重试…")}, {kHandedOver}},
      {"404 while following", true, 404, {}, {Q("网络错误2，请重新打开软件，或者重新点击获取按钮")}},
      {"503 on a single pass", false, 503, {}, {Q("网络错误2，请重新打开软件，或者重新点击获取按钮")}},
  };
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.boxes.clear();
    server.clearFaults();
    sim::Fault failOnce = answer(c.status, "");
    failOnce.times = 1;
    server.scriptFault(sim::Site::WeChat, "/mp/newappmsgvote", failOnce);
    QStringList notices;
    QTimer statusWatcher;
    statusWatcher.setInterval(20);
    QObject::connect(&statusWatcher, &QTimer::timeout, [&] {
      // The status line holds the countdown, then the notice.
      const QString status = form.TrendForm->StatusLine->text();
      const QString notice = status.mid(status.indexOf(Q("网络错误")));
      if (status.contains(Q("网络错误")) && !notices.contains(notice)) notices << notice;
      // The pass that follows the retry ends the run.
      if (form.Label18->text() == "1" && form.Button1->isEnabled() && groupBoxes() > 0) form.CheckBox1->setChecked(false);
    });
    statusWatcher.start();
    form.CheckBox1->setChecked(c.following);
    analyse(article("vote-teacher"));
    statusWatcher.stop();
    EXPECT_EQ(notices, c.notices);
    EXPECT_EQ(form.TrendForm->StatusLine->text(), form.CloseCountdown->text());  // the notice goes with the retry
    EXPECT_EQ(dialogs.texts(), c.boxes);
  }
}

// A box left open must not stop a follow of days: the pass that falls due is
// resumed inside the box's loop, and the trend goes on.
TEST_F(FollowTest, TheFollowGoesOnWhileAMessageBoxStandsOpen) {
  servePoll(100, 150);
  size_t samplesWhenOpened = 0, samplesWhenClosed = 0;
  QString passWhenClosed;
  onEachWait([&](int pass) {
    if (pass != 1) return;
    samplesWhenOpened = form.Trend.samples().size();
    QMessageBox box(QMessageBox::Information, "Tolvaro", Q("打开一会儿"), QMessageBox::Ok, &form);
    QTimer::singleShot(4500, &box, &QMessageBox::accept);  // the wait is 3 s
    box.exec();
    samplesWhenClosed = form.Trend.samples().size();
    passWhenClosed = form.Label18->text();
    form.CheckBox1->setChecked(false);
  });
  QTest::mouseClick(form.FollowCheck, Qt::LeftButton);
  waitWatcher.stop();

  EXPECT_EQ(samplesWhenOpened, 1u);
  EXPECT_EQ(samplesWhenClosed, 2u);
  EXPECT_EQ(passWhenClosed, "2");
  // The wait after the pass inside the box ran out after it closed: one hand-over.
  EXPECT_EQ(dialogs.texts(), QStringList{kHandedOver});
  EXPECT_EQ(form.Trend.samples().size(), 2u);
}

TEST_F(FollowTest, UntickingDuringARetryWaitEndsItAtOnceWithNoFurtherFetch) {
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  servePoll(100, 150);
  QElapsedTimer sinceUntick;
  QTimer statusWatcher;
  statusWatcher.setInterval(20);
  QObject::connect(&statusWatcher, &QTimer::timeout, [&] {
    if (sinceUntick.isValid() || !form.TrendForm->StatusLine->text().contains(Q("网络错误"))) return;
    sinceUntick.start();
    form.CheckBox1->setChecked(false);
  });
  onEachWait([&](int) { server.scriptFault(sim::Site::WeChat, "/mp/newappmsgvote", answer(503, "")); });
  statusWatcher.start();
  QTest::mouseClick(form.FollowCheck, Qt::LeftButton);
  statusWatcher.stop();
  waitWatcher.stop();

  ASSERT_TRUE(sinceUntick.isValid());
  EXPECT_LT(sinceUntick.elapsed(), 1000);  // not the 2 s of the wait
  EXPECT_EQ(form.Label18->text(), "2");
  EXPECT_EQ(dialogs.texts(), QStringList{Q("网络错误2，请重新打开软件，或者重新点击获取按钮")});
  EXPECT_EQ(form.TrendForm->StatusLine->text(), form.CloseCountdown->text());
  EXPECT_FALSE(form.FollowCheck->isChecked());
}

// Ticking the toggle with a link that a pass refuses says so as the pass does,
// and the box does not stay ticked over nothing.
TEST_F(FollowTest, TickingWithARefusedLinkUnticksAndSaysWhy) {
  for (const char* link : {"abc", "mp.weixin.qq.com/s/no-scheme-in-the-first-thirty-bytes"}) {
    SCOPED_TRACE(link);
    form.Memo1->setPlainText(Q(link));
    dialogs.boxes.clear();
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    const QStringList singlePass = dialogs.texts();
    ASSERT_EQ(singlePass.size(), 1);

    dialogs.boxes.clear();
    QTest::mouseClick(form.FollowCheck, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), singlePass);
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_FALSE(form.FollowCheck->isChecked());
  }
}

}  // namespace

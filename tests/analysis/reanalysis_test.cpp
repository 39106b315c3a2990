// Re-analysis at an interval, a click during its wait, and Timer2Timer.
#include <QTimer>

#include "analysis_fixture.h"

namespace {

class ReanalysisTest : public AnalysisTest {
 protected:
  ReanalysisTest() {
    form.ComboBox2->setCurrentIndex(0);  // 3 seconds, so that tests stay short
    form.CheckBox1->setChecked(true);
  }

  // Runs `step` every 50 ms while the click below it runs.
  void whileRunning(const std::function<void()>& step) {
    watcher.setInterval(50);
    QObject::connect(&watcher, &QTimer::timeout, step);
    watcher.start();
  }

  bool waitingBetweenPasses() const { return form.Button1->isEnabled() && groupBoxes() > 0; }

  QTimer watcher;
};

TEST_F(ReanalysisTest, PassesRepeatUntilOneFailsThenTheRunEnds) {
  QStringList passesSeen;
  whileRunning([&] {
    if (passesSeen.isEmpty() || passesSeen.back() != form.Label18->text()) passesSeen << form.Label18->text();
    // Each wait finds a fresh board; the third pass's poll fetch fails.
    if (form.Label18->text() == "2" && waitingBetweenPasses())
      server.scriptFault(sim::Site::WeChat, "/mp/newappmsgvote", answer(500, ""));
  });
  analyse(article("vote-teacher"));
  watcher.stop();

  EXPECT_EQ(passesSeen, (QStringList{"1", "2", "3"}));
  EXPECT_EQ(dialogs.texts(), QStringList{Q("网络错误2，请重新打开软件，或者重新点击获取按钮")});
  EXPECT_EQ(form.Label18->text(), "3");
  EXPECT_EQ(groupBoxes(), 0u);  // cleared at the start of the failing pass
  EXPECT_TRUE(form.Button1->isEnabled());
  EXPECT_EQ(form.Edit4->text(), "");  // no hand-over
}

TEST_F(ReanalysisTest, UncheckingDuringTheWaitHandsOverAfterIt) {
  const std::string id = "463789275";
  std::vector<QString> counts;
  whileRunning([&] {
    if (form.Label18->text() == "1" && waitingBetweenPasses() && form.CheckBox1->isChecked()) {
      counts.push_back(form.Label13->text());
      server.advance(std::chrono::minutes(1));  // the demo task on this poll delivers votes meanwhile
      form.CheckBox1->setChecked(false);
    }
  });
  dialogs.modalActions.push_back([this](QWidget&) { form3.ComboBox1->setCurrentIndex(1); });
  analyse(article("vote-teacher"));
  watcher.stop();

  EXPECT_EQ(dialogs.texts(), QStringList{kHandedOver});
  EXPECT_EQ(form.Label18->text(), "1");
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(form.Label13->text(), counts[0]);  // the hand-over follows the wait, with no further pass
  EXPECT_EQ(form.Edit3->text(), Q("   直接投  [第2项] 王建国"));
}

TEST_F(ReanalysisTest, CountsRiseFromPassToPass) {
  std::vector<int> seen;
  whileRunning([&] {
    if (!waitingBetweenPasses()) return;
    const int pass = form.Label18->text().toInt();
    if (static_cast<int>(seen.size()) >= pass) return;
    seen.push_back(form.Label13->text().toInt());
    server.advance(std::chrono::minutes(1));
    if (pass == 2) form.CheckBox1->setChecked(false);
  });
  dialogs.modalActions.push_back([this](QWidget&) { form3.ComboBox1->setCurrentIndex(1); });
  analyse(article("vote-teacher"));
  watcher.stop();

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_LT(seen[0], seen[1]);
  EXPECT_EQ(form.Label18->text(), "2");
}

// A click during the wait starts a run of its own at once, PassCounter from 0;
// the first run's wait goes on after that run has ended, then it hands over too.
TEST_F(ReanalysisTest, AClickDuringTheWaitStartsANewRunAtOnce) {
  bool clicked = false;
  int runsRightAfterClick = 0, runsAtFirstHandOver = 0;
  bool passUnderWayRightAfterClick = false;
  QString passRightAfterClick;
  whileRunning([&] {
    if (dialogs.texts().size() == 1 && runsAtFirstHandOver == 0) runsAtFirstHandOver = form.RunsGoing;
    if (clicked || form.Label18->text() != "1" || !waitingBetweenPasses()) return;
    clicked = true;
    form.CheckBox1->setChecked(false);
    QTest::mouseClick(form.Button1, Qt::LeftButton);  // one pass, then the hand-over
    runsRightAfterClick = form.RunsGoing;
    passUnderWayRightAfterClick = !form.Button1->isEnabled();
    passRightAfterClick = form.Label18->text();
  });
  analyse(article("vote-teacher"));
  watcher.stop();

  ASSERT_TRUE(clicked);
  EXPECT_EQ(runsRightAfterClick, 2);
  EXPECT_TRUE(passUnderWayRightAfterClick);
  EXPECT_EQ(passRightAfterClick, "1");
  EXPECT_EQ(runsAtFirstHandOver, 1);  // the new run handed over while the first one still waited
  EXPECT_EQ(dialogs.texts(), (QStringList{kHandedOver, kHandedOver}));
  EXPECT_EQ(form.Label18->text(), "1");
}

// The new run waits out a whole interval of its own, longer than what the
// first run's wait had left; that wait then still waits out the rest of its own.
TEST_F(ReanalysisTest, AWaitInterruptedByAClickGoesOnFromWhereItStood) {
  enum class Stage { OuterWaits, InnerRuns, InnerEnded } stage = Stage::OuterWaits;
  int ticksOuterWaitedAfter = 0;
  whileRunning([&] {
    switch (stage) {
      case Stage::OuterWaits:
        if (!waitingBetweenPasses()) return;
        stage = Stage::InnerRuns;
        QTest::mouseClick(form.Button1, Qt::LeftButton);  // a run of its own, at once
        break;
      case Stage::InnerRuns:
        if (dialogs.texts().size() == 1) {
          stage = Stage::InnerEnded;  // the new run has handed over
          break;
        }
        if (waitingBetweenPasses()) form.CheckBox1->setChecked(false);  // both runs hand over after their waits
        break;
      case Stage::InnerEnded:
        if (dialogs.texts().size() == 1) ++ticksOuterWaitedAfter;
        break;
    }
  });
  analyse(article("vote-teacher"));
  watcher.stop();

  EXPECT_EQ(stage, Stage::InnerEnded);
  EXPECT_EQ(dialogs.texts(), (QStringList{kHandedOver, kHandedOver}));
  // Nearly all of the first 3 s were left: some 28 pauses of 100 ms, each
  // letting the 50 ms watcher tick at least once. Had the first wait counted
  // on through the new run, it would have ended at once.
  EXPECT_GE(ticksOuterWaitedAfter, 10);
}

TEST_F(AnalysisTest, Timer2BlinksThePromptAndKeepsButton1Caption) {
  const QColor plain = windowTextColor();
  const QColor red(Qt::red);
  form.Memo1->setPlainText("abcdef");  // 6 bytes: blinking
  form.Timer2Timer();
  EXPECT_EQ(labelColor(form.Label25), red);
  EXPECT_EQ(labelColor(form.Label32), red);
  form.Timer2Timer();
  EXPECT_EQ(labelColor(form.Label25), plain);
  EXPECT_EQ(labelColor(form.Label32), plain);
  form.Timer2Timer();
  form.Memo1->setPlainText("abcdefg");  // 7 bytes: still
  form.Timer2Timer();
  EXPECT_EQ(labelColor(form.Label25), plain);
  EXPECT_EQ(labelColor(form.Label32), plain);

  const struct {
    QString link, caption, after;
  } cases[] = {
      {article("vote-teacher"), Q("刷新票数"), Q("刷新票数")},
      {article("vote-teacher"), Q("分析网址"), Q("分析网址")},
      {Q("http://url.cn/teach5"), Q("刷新票数"), Q("分析网址")},
      {"", Q("刷新票数"), Q("分析网址")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link.toStdString() + " " + c.caption.toStdString());
    form.Memo1->setPlainText(c.link);
    form.Button1->setText(c.caption);
    form.Timer2Timer();
    EXPECT_EQ(form.Button1->text(), c.after);
  }
}

TEST_F(AnalysisTest, ReanalysisControlsStartAsTheyShould) {
  EXPECT_FALSE(form.CheckBox1->isChecked());
  EXPECT_FALSE(form.ComboBox2->isEnabled());
  ASSERT_EQ(form.ComboBox2->count(), 32);
  EXPECT_EQ(form.ComboBox2->itemText(0), "3");
  EXPECT_EQ(form.ComboBox2->itemText(27), "30");
  EXPECT_EQ(form.ComboBox2->itemText(31), "60");
  EXPECT_EQ(form.ComboBox2->currentText(), "10");
  EXPECT_GE(form.CheckBox1->x(), form.GroupBox4->width());
  EXPECT_EQ(form.Timer2->interval(), 500);
  EXPECT_TRUE(form.Timer2->isActive());
}

}  // namespace

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "account/recharge_window.h"
#include "account/registration_window.h"
#include "analysis/target_dialog.h"
#include "app/controls.h"
#include "app/main_window.h"
#include "net/wait.h"
#include "app/windows.h"
#include "support/dialog_recorder.h"
#include "support/offline_settings.h"

namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  DialogRecorder dialogs;
  Windows windows{offlineSettings(), dialogs};
  TForm1& form = *windows.form1;
};

TEST_F(MainWindowTest, StartsOnTheVotePageWithTheLoggedOutStrip) {
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Tolvaro 微信投票刷票器V28.3(工作室版)"));
  EXPECT_EQ(form.size(), QSize(661, 585));
  EXPECT_EQ(form.pos(), QPoint(298, 140));
  EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1);

  const QStringList captions{"微信投票", "微信关注粉丝", "网址阅读量-真人点击", "任务列表总控台"};
  ASSERT_EQ(form.PageControl1->count(), captions.size());
  for (int page = 0; page < captions.size(); ++page) EXPECT_EQ(form.PageControl1->tabText(page), captions[page]);

  for (QWidget* shown : std::vector<QWidget*>{form.Label26, form.Edit1, form.Label27, form.Edit2,
                                                        form.Button4, form.Button5, form.Button13})
    EXPECT_FALSE(shown->isHidden()) << shown->objectName().toStdString();
  for (QWidget* hidden :
       std::vector<QWidget*>{form.Label34, form.Button7, form.Button10, form.Edit7, form.Memo4})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  EXPECT_EQ(form.Edit2->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(form.Memo3->toPlainText().isEmpty());
  EXPECT_TRUE(form.UserName.empty());
}

TEST_F(MainWindowTest, StatusLineIsUnderlinedInASlightlyLargerFont) {
  const QFont status = form.Label34->font();
  const QFont caption = form.Label26->font();
  EXPECT_TRUE(status.underline());
  EXPECT_GT(QFontInfo(status).pixelSize(), QFontInfo(caption).pixelSize());
}

TEST_F(MainWindowTest, StartUpSelectsTheVoteFormDefaults) {
  EXPECT_EQ(form.ComboBox3->currentIndex(), 0);
  EXPECT_TRUE(form.RadioButton1->isChecked());
  EXPECT_EQ(form.Edit10->text(), "30");
  EXPECT_TRUE(form.Timer1->isActive());
  EXPECT_EQ(form.Timer1->interval(), 1000);
}

TEST_F(MainWindowTest, ControlsAreFoundByTheirNames) {
  for (const char* name : {"Button4", "Edit7", "TabSheet6", "ListBox1", "ScrollBox1", "Label24", "Memo3"})
    EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(windows.form3->objectName(), "TForm3");
  EXPECT_EQ(windows.form6->objectName(), "TForm6");
  EXPECT_EQ(windows.form7->objectName(), "TForm7");
}

TEST_F(MainWindowTest, ClockFillsLabel24EverySecond) {
  waitUntil([&] { return !form.Label24->text().isEmpty(); });
  const QString first = form.Label24->text();
  waitUntil([&] { return form.Label24->text() != first; });
}

TEST_F(MainWindowTest, WheelAnywhereOnTheWindowScrollsTheResultBox) {
  form.ScrollBox1Content->resize(415, 2000);
  form.show();
  form.PageControl1->setCurrentWidget(form.TabSheet6);
  QScrollBar* bar = form.ScrollBox1->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);

  auto turn = [&](QWidget* target, int delta) {
    const QPoint local = target->rect().center();
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  };
  // One line per event, whatever the size of the turn.
  turn(form.Button11, -360);
  EXPECT_EQ(bar->value(), bar->singleStep());
  turn(form.findChild<QWidget*>("Label70"), -120);
  EXPECT_EQ(bar->value(), 2 * bar->singleStep());
  turn(form.Button11, 120);
  EXPECT_EQ(bar->value(), bar->singleStep());
}

TEST_F(MainWindowTest, ASidewaysSwipeDoesNotScrollTheResultBox) {
  form.ScrollBox1Content->resize(415, 2000);
  form.show();
  QScrollBar* bar = form.ScrollBox1->verticalScrollBar();
  bar->setValue(5 * bar->singleStep());
  struct Case {
    const char* what;
    QPoint angle;
    int expected;
  };
  const std::vector<Case> cases = {
      {"swipe left", QPoint(120, 0), 5 * bar->singleStep()},
      {"swipe right", QPoint(-120, 0), 5 * bar->singleStep()},
      {"diagonal down", QPoint(60, -120), 6 * bar->singleStep()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QPoint local = form.Button1->rect().center();
    QWheelEvent wheel(local, form.Button1->mapToGlobal(local), QPoint(), c.angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.Button1, &wheel);
    EXPECT_EQ(bar->value(), c.expected);
  }
}

TEST_F(MainWindowTest, LinkLabelsActOnceOnALeftClickReleasedOverThem) {
  form.show();
  form.Label35->show();
  struct Case {
    const char* what;
    std::function<void(QWidget*)> gesture;
    int actions;
  };
  const std::vector<Case> cases = {
      {"left click", [](QWidget* label) { QTest::mouseClick(label, Qt::LeftButton); }, 1},
      {"right click", [](QWidget* label) { QTest::mouseClick(label, Qt::RightButton); }, 0},
      {"middle click", [](QWidget* label) { QTest::mouseClick(label, Qt::MiddleButton); }, 0},
      {"released outside",
       [](QWidget* label) {
         QTest::mousePress(label, Qt::LeftButton);
         QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(-5, -5));
       },
       0},
      {"release without a press", [](QWidget* label) { QTest::mouseRelease(label, Qt::LeftButton); }, 0},
      {"double click",  // as the window system delivers one
       [](QWidget* label) {
         QTest::mouseClick(label, Qt::LeftButton);
         QTest::mouseDClick(label, Qt::LeftButton);
         QTest::mouseRelease(label, Qt::LeftButton);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.boxes.clear();
    dialogs.openedUrls.clear();
    c.gesture(form.Label35);
    EXPECT_EQ(static_cast<int>(dialogs.boxes.size()), c.actions) << "Label35";
    c.gesture(form.Label37);
    EXPECT_EQ(static_cast<int>(dialogs.openedUrls.size()), c.actions) << "Label37";
  }
}

TEST_F(MainWindowTest, EnterInThePasswordBoxLogsInAndOtherKeysDoNothing) {
  QTest::keyClick(form.Edit2, Qt::Key_A);
  EXPECT_TRUE(dialogs.boxes.empty());
  form.Edit2->clear();
  QTest::keyClick(form.Edit2, Qt::Key_Return);
  EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("登陆-未填写帐号或密码")});

  // The Enter that closed a message box elsewhere is released here: not a log-in.
  QTest::keyRelease(form.Edit2, Qt::Key_Return);
  EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(MainWindowTest, ExampleLabelShowsTheEighteenExampleLines) {
  form.Label35Click();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  const QString text = dialogs.boxes[0].text;
  ASSERT_TRUE(text.endsWith("\r\n"));
  const QStringList lines = text.chopped(2).split("\r\n");
  ASSERT_EQ(lines.size(), 18);
  EXPECT_EQ(lines[0], QString::fromUtf8("【第三方投票活动  一般【二般的参照例7】 无需提供网址， 只提供 投票步骤即可】"));
  EXPECT_EQ(lines[1], "");
  for (int example = 1; example <= 6; ++example) EXPECT_TRUE(lines[2 + example].startsWith(QString::number(example) + QString::fromUtf8("：")));
  EXPECT_EQ(lines[13], QString(7, ' '));
  EXPECT_EQ(lines[15], " ");
  EXPECT_EQ(lines[17], "");
}

TEST_F(MainWindowTest, TutorialLabelOpensTheVideoPage) {
  form.Label37Click();
  EXPECT_EQ(dialogs.openedUrls, QStringList{"http://127.0.0.1:9/video.html"});
}

TEST_F(MainWindowTest, AFailureNoHandlerCatchesIsShownAndSkipsTheRest) {
  bool rest = false;
  form.runGuarded([&] {
    throw std::runtime_error("disk on fire");
    rest = true;
  });
  EXPECT_EQ(dialogs.errors, QStringList{"disk on fire"});
  EXPECT_FALSE(rest);
}

TEST_F(MainWindowTest, ClosingTheWindowAnnouncesTheEndOfTheProgram) {
  bool closed = false;
  QObject::connect(&form, &TForm1::closed, [&] { closed = true; });
  form.show();
  form.close();
  EXPECT_TRUE(closed);
}

}  // namespace

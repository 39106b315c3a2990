// Rank alerts from the window's passes: what changed between two passes of the
// same link and target goes to the desktop once, in order; an unchanged pass
// sends nothing, and the trend window's AlertCheck silences them. The Notify
// call's bytes on the bus are the desktop notification's own test.
#include "analysis/trend_window.h"
#include "follow_fixture.h"

namespace {

class RankAlertWindowTest : public FollowTest {
 protected:
  RankAlertWindowTest() {
    form.DesktopNotifier = [this](const QString& body) {
      sent << body;
      return true;
    };
  }

  // One pass on a page where the target has `target` votes and its rival `rival`.
  void passWith(int target, int rival) {
    servePoll(target, rival);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  }

  QStringList sent;
};

TEST_F(RankAlertWindowTest, LeadLostAndRegainedAreSentOnceEachInOrder) {
  const struct {
    int target, rival;
    QStringList sentAfter;
  } passes[] = {
      {200, 150, {}},  // leads
      {200, 250, {Q("[第1项] 甲：已不是组内最高票，落后 50 票")}},
      {300, 250, {Q("[第1项] 甲：已不是组内最高票，落后 50 票"), Q("[第1项] 甲：重新成为组内最高票")}},
      {300, 250, {Q("[第1项] 甲：已不是组内最高票，落后 50 票"), Q("[第1项] 甲：重新成为组内最高票")}},
  };
  for (size_t i = 0; i < std::size(passes); ++i) {
    SCOPED_TRACE(i);
    passWith(passes[i].target, passes[i].rival);
    EXPECT_EQ(sent, passes[i].sentAfter);
  }
  EXPECT_EQ(form.Trend.samples().size(), 4u);
}

TEST_F(RankAlertWindowTest, TheTrendWindowsAlertCheckSilencesThem) {
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  EXPECT_TRUE(form.TrendForm->AlertCheck->isChecked());  // on by default
  QTest::mouseClick(form.TrendForm->AlertCheck, Qt::LeftButton);
  passWith(200, 150);
  passWith(200, 250);
  EXPECT_TRUE(sent.isEmpty());

  QTest::mouseClick(form.TrendForm->AlertCheck, Qt::LeftButton);
  passWith(300, 250);
  EXPECT_EQ(sent, QStringList{Q("[第1项] 甲：重新成为组内最高票")});
}

}  // namespace

// The window over the history file: a window started again reads the poll's
// stored passes into its trend and alerts against the last of them; the trend
// window forgets a history once asked; a file that is no history is named in
// the trend window and the follow goes on, the file left as it was.
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "analysis/poll_history.h"
#include "analysis/trend_window.h"
#include "follow_fixture.h"

namespace {

class TrendHistoryTest : public FollowTest {
 protected:
  // A window (as if the program were started again) that keeps its history in the test's file.
  std::unique_ptr<Windows> startWindow() {
    Settings settings = settingsOf(server);
    settings.historyPath = historyPath.toStdString();
    auto started = std::make_unique<Windows>(settings, dialogs);
    TForm3& dialog = *started->form3;
    dialogs.modalActions.clear();
    dialogs.modalActions.push_back([&dialog](QWidget&) { dialog.ComboBox1->setCurrentIndex(0); });
    started->form1->SendDesktopAlert = [this](const QString& body) { alerts << body; };
    return started;
  }

  // One pass of `window` on the test's poll, without following.
  void analyseOnce(TForm1& window) {
    window.Memo1->setPlainText(article("vote-teacher"));
    QTest::mouseClick(window.Button1, Qt::LeftButton);
  }

  std::vector<analysis::TrendSample> stored() const {
    analysis::HistoryFile file(historyPath.toStdString(), analysis::HistoryFile::Mode::Existing);
    const std::vector<std::string> polls = file.pollsNamed(article("vote-teacher").toStdString());
    return polls.empty() ? std::vector<analysis::TrendSample>{} : file.load(polls[0], G("[第1项] 甲"));
  }

  QTemporaryDir dir;
  const QString historyPath = dir.filePath("history.sqlite");
  QStringList alerts;
};

TEST_F(TrendHistoryTest, AWindowStartedAgainReadsThePollsPassesAndAlertsAgainstTheLastStoredOne) {
  servePoll(20, 10);
  {
    std::unique_ptr<Windows> first = startWindow();
    analyseOnce(*first->form1);
    analyseOnce(*first->form1);
    ASSERT_EQ(first->form1->Trend.samples().size(), 2u);
  }
  ASSERT_EQ(stored().size(), 2u);
  EXPECT_TRUE(alerts.isEmpty());

  // The lead was lost while the program was closed: said once, at the first pass.
  servePoll(10, 25);
  std::unique_ptr<Windows> again = startWindow();
  TForm1& window = *again->form1;
  analyseOnce(window);
  const std::vector<analysis::TrendSample>& samples = window.Trend.samples();
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(samples[0].votes, 20);
  EXPECT_EQ(samples[2].votes, 10);
  EXPECT_EQ(alerts, QStringList{Q("[第1项] 甲：已不是组内最高票，落后 15 票")});
  analyseOnce(window);
  EXPECT_EQ(alerts.size(), 1);
  EXPECT_EQ(stored().size(), 4u);

  QTest::mouseClick(window.TrendButton, Qt::LeftButton);
  ASSERT_NE(window.TrendForm, nullptr);
  EXPECT_TRUE(window.TrendForm->ForgetHistoryButton->isEnabled());
  EXPECT_FALSE(window.TrendForm->StatusLine->text().contains(historyPath));
}

TEST_F(TrendHistoryTest, TheTrendWindowForgetsThePollsHistoryOnlyOnceConfirmed) {
  servePoll(20, 10);
  std::unique_ptr<Windows> started = startWindow();
  TForm1& window = *started->form1;
  analyseOnce(window);
  analyseOnce(window);
  QTest::mouseClick(window.TrendButton, Qt::LeftButton);
  ASSERT_NE(window.TrendForm, nullptr);
  QPushButton* forget = window.TrendForm->ForgetHistoryButton;

  dialogs.confirmAnswers = {false};
  QTest::mouseClick(forget, Qt::LeftButton);
  ASSERT_EQ(dialogs.confirms.size(), 1u);
  EXPECT_EQ(dialogs.confirms[0].text, Q("删除此投票与目标选手保存的全部历史记录？此操作无法撤销。"));
  EXPECT_EQ(window.Trend.samples().size(), 2u);
  EXPECT_EQ(stored().size(), 2u);

  dialogs.confirmAnswers = {true};
  QTest::mouseClick(forget, Qt::LeftButton);
  EXPECT_TRUE(window.Trend.samples().empty());
  EXPECT_TRUE(stored().empty());
  EXPECT_FALSE(forget->isEnabled());

  // The next pass starts a history afresh.
  analyseOnce(window);
  EXPECT_EQ(window.Trend.samples().size(), 1u);
  EXPECT_EQ(stored().size(), 1u);
}

TEST_F(TrendHistoryTest, AFileThatIsNoHistoryIsNamedInTheTrendWindowAndTheFollowGoesOn) {
  const QByteArray notes = QByteArray("my own notes\n").repeated(300);
  {
    QFile file(historyPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(notes);
  }
  servePoll(20, 10);
  std::unique_ptr<Windows> started = startWindow();
  TForm1& window = *started->form1;
  analyseOnce(window);
  QTest::mouseClick(window.TrendButton, Qt::LeftButton);
  ASSERT_NE(window.TrendForm, nullptr);
  servePoll(8, 10);
  analyseOnce(window);

  EXPECT_EQ(window.Trend.samples().size(), 2u);
  EXPECT_EQ(alerts, QStringList{Q("[第1项] 甲：已不是组内最高票，落后 2 票")});
  const QString status = window.TrendForm->StatusLine->text();
  EXPECT_TRUE(status.contains(Q("历史记录文件无法使用，跟踪只记在内存中：") + historyPath + ": file is not a database"))
      << status.toStdString();
  EXPECT_EQ(status.count(historyPath), 1);
  QFile file(historyPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), notes);
  EXPECT_FALSE(QFile::exists(historyPath + "-wal"));
}

}  // namespace

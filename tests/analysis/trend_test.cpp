// The vote trend against the stand-in: repeated passes add samples that the
// open trend window follows, a new link starts anew, and the series is saved.
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTimer>

#include "analysis/trend_window.h"
#include "analysis_fixture.h"

namespace {

class TrendTest : public AnalysisTest {
 protected:
  TrendTest() {
    form.ComboBox2->setCurrentIndex(0);  // 3 seconds, so that tests stay short
    // The demo task on this poll delivers votes to 王建国.
    dialogs.modalActions.push_back([this](QWidget&) { form3.ComboBox1->setCurrentIndex(1); });
  }

  // Runs `step` on every wait between two passes, with the pass's number.
  void onEachWait(const std::function<void(int pass)>& step) {
    watcher.setInterval(50);
    QObject::connect(&watcher, &QTimer::timeout, [this, step] {
      const int pass = form.Label18->text().toInt();
      if (pass == waitsSeen || !form.Button1->isEnabled() || groupBoxes() == 0) return;
      waitsSeen = pass;
      step(pass);
    });
    watcher.start();
  }

  // Points of the chart's series named `name`.
  int points(const char* name) const {
    for (QAbstractSeries* series : form.TrendForm->ChartView->chart()->series())
      if (series->name() == Q(name)) return static_cast<QLineSeries*>(series)->count();
    return -1;
  }

  QTimer watcher;
  int waitsSeen = 0;
};

TEST_F(TrendTest, RepeatedPassesAddSamplesThatTheOpenWindowFollows) {
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  ASSERT_NE(form.TrendForm, nullptr);
  EXPECT_TRUE(form.TrendForm->isVisible());
  EXPECT_FALSE(form.TrendForm->isModal());

  struct Shown {
    QString votes, top, voters;
    int votePoints, ratePoints;
  };
  std::vector<Shown> shown;
  onEachWait([&](int pass) {
    shown.push_back({form.Label13->text(), form.Label16->text(), form.Label4->text(), points("我的票数"),
                     points("每分钟票数")});
    server.advance(std::chrono::minutes(1));
    if (pass == 3) form.CheckBox1->setChecked(false);
  });
  form.CheckBox1->setChecked(true);
  analyse(article("vote-teacher"));
  watcher.stop();

  ASSERT_EQ(shown.size(), 3u);
  const std::vector<analysis::TrendSample>& samples = form.Trend.samples();
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(form.Trend.link(), G("http://mp.weixin.qq.com/s/vote-teacher"));
  EXPECT_EQ(form.Trend.target(), G("[第2项] 王建国"));
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(QString::number(samples[i].votes), shown[i].votes);
    // 王建国 leads his group: the top is his own count.
    EXPECT_EQ(shown[i].top, Q("已是最高票"));
    EXPECT_EQ(samples[i].groupTop, samples[i].votes);
    EXPECT_EQ(QString::number(samples[i].voters.value_or(-1)), shown[i].voters);
    EXPECT_EQ(shown[i].votePoints, int(i) + 1);  // drawn before the wait that follows the pass
    EXPECT_EQ(shown[i].ratePoints, int(i));
    if (i > 0) {
      EXPECT_GE(samples[i].timeMs - samples[i - 1].timeMs, 3000);
      EXPECT_GT(samples[i].votes, samples[i - 1].votes);
    }
  }
  EXPECT_EQ(points("组最高票"), 3);
  EXPECT_EQ(points("差距"), 3);
}

TEST_F(TrendTest, SinglePassesAddNothingAndANewLinkForgetsTheHistory) {
  analyse(article("vote-teacher"));  // CheckBox1 unchecked
  EXPECT_TRUE(form.Trend.samples().empty());

  onEachWait([&](int) { form.CheckBox1->setChecked(false); });
  form.CheckBox1->setChecked(true);
  analyse(article("vote-teacher"));
  ASSERT_EQ(form.Trend.samples().size(), 1u);
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  EXPECT_EQ(points("我的票数"), 1);

  // The same poll under its short link is another link: a new history, emptied at once.
  analyse("http://url.cn/teach5");
  EXPECT_TRUE(form.Trend.samples().empty());
  EXPECT_EQ(form.Trend.link(), "");
  EXPECT_EQ(points("我的票数"), 0);
}

TEST_F(TrendTest, TheSeriesIsSavedAsCsvAndTheChartAsPng) {
  const int64_t start = 1798761600000;
  for (int pass = 0; pass < 4; ++pass)
    form.Trend.record("http://a", "t",
                      {.timeMs = start + pass * 10000, .votes = 100 + pass * 5, .rankInGroup = 2, .groupTop = 130,
                       .voters = 900});
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  TrendWindow& window = *form.TrendForm;

  QTemporaryDir dir;
  dialogs.saveAnswers = {dir.filePath("trend"), dir.filePath("chart.png"), "", "",
                         dir.filePath("missing/trend.csv")};
  QTest::mouseClick(window.SaveCsvButton, Qt::LeftButton);
  QTest::mouseClick(window.SavePngButton, Qt::LeftButton);
  ASSERT_EQ(dialogs.saveDialogs.size(), 2u);
  EXPECT_EQ(dialogs.saveDialogs[0].caption, Q("保存CSV"));
  EXPECT_EQ(dialogs.saveDialogs[0].text, "CSV (*.csv)");
  EXPECT_EQ(dialogs.saveDialogs[1].caption, Q("保存图片"));
  EXPECT_EQ(dialogs.saveDialogs[1].text, "PNG (*.png)");

  QFile csv(dir.filePath("trend.csv"));  // the suffix is added when none is typed
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_EQ(csv.readAll().toStdString(), analysis::trendCsv(form.Trend));
  const QImage png(dir.filePath("chart.png"), "PNG");
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), window.ChartView->size() * window.ChartView->devicePixelRatioF());

  // Cancelled dialogs write nothing and say nothing; a path that cannot be written is said.
  const QStringList before = QDir(dir.path()).entryList(QDir::Files);
  QTest::mouseClick(window.SaveCsvButton, Qt::LeftButton);
  QTest::mouseClick(window.SavePngButton, Qt::LeftButton);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
  EXPECT_TRUE(dialogs.boxes.empty());
  QTest::mouseClick(window.SaveCsvButton, Qt::LeftButton);
  EXPECT_EQ(dialogs.texts(), QStringList{Q("无法保存文件：") + QDir::toNativeSeparators(dir.filePath("missing/trend.csv"))});
}

}  // namespace

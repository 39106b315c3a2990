// The vote trend against the stand-in: every pass adds a sample that the open
// trend window follows, a new link starts anew, the series is saved, and the
// chart stays readable from the first pass to a night's follow.
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTimer>
#include <QValueAxis>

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

  // Points of the chart's series named `name`.
  int points(const char* name) const {
    for (QAbstractSeries* series : form.TrendForm->ChartView->chart()->series())
      if (series->name() == Q(name)) return static_cast<QLineSeries*>(series)->count();
    return -1;
  }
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
  waitWatcher.stop();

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
  EXPECT_EQ(points("对手票数"), 3);  // the runner-up, as he leads
  EXPECT_EQ(points("差距"), 3);
}

// Passes recorded while the window stands open but is not told (as
// tolvaro-screens records them) are drawn when 趋势图 is clicked; a minimized
// window is restored by the click and drawn.
TEST_F(TrendTest, AClickOnTheTrendButtonDrawsAnOpenOrMinimizedWindowAfresh) {
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  ASSERT_NE(form.TrendForm, nullptr);
  EXPECT_EQ(points("我的票数"), 0);
  const auto recordBehindItsBack = [this](int64_t atMs) {
    analysis::TrendSample sample;
    sample.timeMs = atMs;
    sample.votes = 10;
    sample.groupTop = 12;
    sample.rankInGroup = 2;
    form.Trend.record("http://mp.weixin.qq.com/s/a", "t", sample);
  };
  recordBehindItsBack(1798761600000);
  recordBehindItsBack(1798761660000);
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  EXPECT_EQ(points("我的票数"), 2);
  EXPECT_FALSE(form.TrendForm->EmptyHint->isVisible());

  form.TrendForm->showMinimized();
  recordBehindItsBack(1798761720000);
  form.TrendForm->refresh();
  EXPECT_EQ(points("我的票数"), 2);
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  EXPECT_FALSE(form.TrendForm->isMinimized());
  EXPECT_EQ(points("我的票数"), 3);
}

TEST_F(TrendTest, EveryPassAddsASampleAndANewLinkForgetsTheHistory) {
  analyse(article("vote-teacher"));  // CheckBox1 unchecked
  ASSERT_EQ(form.Trend.samples().size(), 1u);

  onEachWait([&](int) { form.CheckBox1->setChecked(false); });
  form.CheckBox1->setChecked(true);
  analyse(article("vote-teacher"));
  EXPECT_EQ(form.Trend.samples().size(), 2u);
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  EXPECT_EQ(points("我的票数"), 2);

  // The same poll under its short link is another link: a new history.
  analyse("http://url.cn/teach5");
  EXPECT_EQ(form.Trend.samples().size(), 1u);
  EXPECT_EQ(form.Trend.link(), "http://url.cn/teach5");
  EXPECT_EQ(points("我的票数"), 1);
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

TEST_F(TrendTest, WithoutASampleTheChartShowsTheHintAndNothingCanBeSaved) {
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  TrendWindow& window = *form.TrendForm;
  EXPECT_FALSE(window.EmptyHint->isHidden());
  EXPECT_EQ(window.EmptyHint->text(), Q("勾选「自动跟踪」后，每 3 秒记录一点"));
  for (QAbstractAxis* axis : window.ChartView->chart()->axes()) EXPECT_FALSE(axis->isVisible());
  EXPECT_FALSE(window.SaveCsvButton->isEnabled());
  EXPECT_FALSE(window.SavePngButton->isEnabled());
  EXPECT_EQ(window.TrendAdvice->text(), "");

  form.Trend.record("http://a", "t", {.timeMs = 1798761600000, .votes = 100, .rankInGroup = 2, .groupTop = 130});
  window.refresh();
  EXPECT_TRUE(window.EmptyHint->isHidden());
  for (QAbstractAxis* axis : window.ChartView->chart()->axes()) EXPECT_TRUE(axis->isVisible());
  EXPECT_TRUE(window.SaveCsvButton->isEnabled());
  EXPECT_TRUE(window.SavePngButton->isEnabled());
}

// A target behind its group's leader overtakes it; the rival series and the gap
// follow the leader, then the runner-up, with the gap's sign turning.
TEST_F(TrendTest, TheRivalIsTheLeaderWhileBehindAndTheRunnerUpWhileAhead) {
  const struct {
    int32_t votes, rankInGroup, groupTop;
    std::optional<int32_t> runnerUp;
    double rival, gap;
  } passes[] = {
      {100, 2, 130, std::nullopt, 130, 30},
      {125, 2, 131, std::nullopt, 131, 6},
      {140, 1, 140, 133, 133, -7},
  };
  for (size_t i = 0; i < std::size(passes); ++i)
    form.Trend.record("http://a", "t",
                      {.timeMs = 1798761600000 + int64_t(i) * 10000, .votes = passes[i].votes,
                       .rankInGroup = passes[i].rankInGroup, .groupTop = passes[i].groupTop,
                       .runnerUp = passes[i].runnerUp});
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  const auto series = [this](const char* name) {
    for (QAbstractSeries* one : form.TrendForm->ChartView->chart()->series())
      if (one->name() == Q(name)) return static_cast<QLineSeries*>(one)->points();
    return QList<QPointF>();
  };
  const QList<QPointF> rival = series("对手票数");
  const QList<QPointF> gap = series("差距");
  ASSERT_EQ(rival.size(), 3);
  ASSERT_EQ(gap.size(), 3);
  for (size_t i = 0; i < std::size(passes); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rival[qsizetype(i)].y(), passes[i].rival);
    EXPECT_EQ(gap[qsizetype(i)].y(), passes[i].gap);
  }
  EXPECT_EQ(form.TrendForm->Summary->text(), Q("我的票数：140  第二名：133  差距：-7  每分钟票数：120.0"));
}

TEST_F(TrendTest, TheAxesShowTheDateAcrossMidnightAndRatesThatDiffer) {
  // Four passes ten minutes apart around midnight, gaining a vote now and then.
  const int64_t beforeMidnight = QDateTime(QDate(2027, 1, 1), QTime(23, 40)).toMSecsSinceEpoch();
  for (int pass = 0; pass < 4; ++pass)
    form.Trend.record("http://a", "t",
                      {.timeMs = beforeMidnight + pass * 600000, .votes = 100 + pass / 2, .rankInGroup = 1,
                       .groupTop = 100 + pass / 2});
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  QChart* chart = form.TrendForm->ChartView->chart();
  auto* time = qobject_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal).value(0));
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->format(), "MM-dd HH:mm");

  for (QAbstractAxis* axis : chart->axes(Qt::Vertical)) {
    auto* values = qobject_cast<QValueAxis*>(axis);
    ASSERT_NE(values, nullptr);
    SCOPED_TRACE(values->titleText().toStdString());
    QStringList labels;
    const double step = (values->max() - values->min()) / (values->tickCount() - 1);
    for (int tick = 0; tick < values->tickCount(); ++tick)
      labels << QString::asprintf(values->labelFormat().toLatin1().constData(), values->min() + tick * step);
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()) << labels.join(' ').toStdString();
  }
}

}  // namespace

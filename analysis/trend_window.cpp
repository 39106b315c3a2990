#include "analysis/trend_window.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSaveFile>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/analysis_messages.h"
#include "analysis/vote_trend.h"
#include "app/dialogs.h"
#include "app/keyboard_access.h"
#include "net/gbk.h"

namespace {

QLineSeries* addSeries(QChart* chart, const char* name, const QColor& color) {
  auto* series = new QLineSeries(chart);
  series->setName(QString::fromUtf8(name));
  series->setColor(color);
  series->setPointsVisible(true);  // a single pass shows as a point
  chart->addSeries(series);
  return series;
}

// Room above the highest value so the top line does not run along the frame.
std::pair<double, double> paddedRange(double low, double high) {
  low = std::min(low, 0.0);
  const double span = std::max(high - low, 1.0);
  return {low, high + span * 0.1};
}

}  // namespace

TrendWindow::TrendWindow(const analysis::VoteTrend& trend, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), trend_(trend), dialogs_(dialogs) {
  setObjectName("TrendWindow");
  setWindowTitle(QString::fromUtf8("投票趋势"));
  resize(720, 480);

  chart_ = new QChart;
  chart_->legend()->setAlignment(Qt::AlignBottom);
  votes_ = addSeries(chart_, "我的票数", Qt::red);
  groupTop_ = addSeries(chart_, "组最高票", Qt::blue);
  gap_ = addSeries(chart_, "差距", Qt::darkYellow);
  rate_ = addSeries(chart_, "每分钟票数", Qt::darkGreen);
  timeAxis_ = new QDateTimeAxis;
  timeAxis_->setFormat("HH:mm:ss");
  timeAxis_->setTitleText(QString::fromUtf8("时间"));
  countAxis_ = new QValueAxis;
  countAxis_->setLabelFormat("%d");
  countAxis_->setTitleText(QString::fromUtf8("票数"));
  rateAxis_ = new QValueAxis;
  rateAxis_->setLabelFormat("%.1f");
  rateAxis_->setTitleText(QString::fromUtf8("票/分钟"));
  chart_->addAxis(timeAxis_, Qt::AlignBottom);
  chart_->addAxis(countAxis_, Qt::AlignLeft);
  chart_->addAxis(rateAxis_, Qt::AlignRight);
  for (QLineSeries* series : {votes_, groupTop_, gap_, rate_}) {
    series->attachAxis(timeAxis_);
    series->attachAxis(series == rate_ ? rateAxis_ : countAxis_);
  }

  ChartView = new QChartView(chart_, this);
  ChartView->setObjectName("ChartView");
  ChartView->setRenderHint(QPainter::Antialiasing);
  ChartView->setFocusPolicy(Qt::NoFocus);  // a picture: nothing in it takes keys
  Summary = new QLabel(this);
  Summary->setObjectName("Summary");
  Summary->setTextFormat(Qt::PlainText);
  SaveCsvButton = new QPushButton(QString::fromUtf8("保存CSV"), this);
  SaveCsvButton->setObjectName("SaveCsvButton");
  SavePngButton = new QPushButton(QString::fromUtf8("保存图片"), this);
  SavePngButton->setObjectName("SavePngButton");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Summary, 1);
  buttons->addWidget(SaveCsvButton);
  buttons->addWidget(SavePngButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ChartView, 1);
  layout->addLayout(buttons);

  ChartView->setAccessibleName(QString::fromUtf8("投票趋势图"));
  setKeyboardStops({{SaveCsvButton}, {SavePngButton}});

  connect(SaveCsvButton, &QPushButton::clicked, this, &TrendWindow::saveCsv);
  connect(SavePngButton, &QPushButton::clicked, this, &TrendWindow::savePng);
  refresh();
}

void TrendWindow::refresh() {
  const std::vector<analysis::TrendSample>& samples = trend_.samples();
  QList<QPointF> votes, groupTop, gap, rate;
  double countLow = 0, countHigh = 0, rateLow = 0, rateHigh = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const analysis::TrendSample& sample = samples[i];
    const double time = double(sample.timeMs);
    votes << QPointF(time, sample.votes);
    groupTop << QPointF(time, sample.groupTop);
    gap << QPointF(time, double(analysis::gap(sample)));
    countLow = std::min({countLow, double(sample.votes), double(analysis::gap(sample))});
    countHigh = std::max({countHigh, double(sample.groupTop), double(analysis::gap(sample))});
    if (const std::optional<double> perMinute = trend_.votesPerMinute(i)) {
      rate << QPointF(time, *perMinute);
      rateLow = std::min(rateLow, *perMinute);
      rateHigh = std::max(rateHigh, *perMinute);
    }
  }
  votes_->replace(votes);
  groupTop_->replace(groupTop);
  gap_->replace(gap);
  rate_->replace(rate);

  // One pass still gets a minute of axis around it.
  const qint64 first = samples.empty() ? QDateTime::currentMSecsSinceEpoch() : samples.front().timeMs;
  const qint64 last = samples.empty() ? first : samples.back().timeMs;
  timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(first - (first == last ? 30000 : 0)),
                      QDateTime::fromMSecsSinceEpoch(last + (first == last ? 30000 : 0)));
  const auto [countFrom, countTo] = paddedRange(countLow, countHigh);
  countAxis_->setRange(countFrom, countTo);
  countAxis_->applyNiceNumbers();
  const auto [rateFrom, rateTo] = paddedRange(rateLow, rateHigh);
  rateAxis_->setRange(rateFrom, rateTo);
  rateAxis_->applyNiceNumbers();
  chart_->setTitle(gbk::toQString(trend_.target()));

  if (samples.empty()) {
    Summary->setText(QString::fromUtf8("循环自动获取投票结果时，每次获取记录一点"));
    return;
  }
  const analysis::TrendSample& latest = samples.back();
  const std::optional<double> perMinute = trend_.votesPerMinute(samples.size() - 1);
  Summary->setText(QString::fromUtf8("我的票数：%1  组最高票：%2  差距：%3  每分钟票数：%4")
                       .arg(latest.votes)
                       .arg(latest.groupTop)
                       .arg(analysis::gap(latest))
                       .arg(perMinute ? QString::number(*perMinute, 'f', 1) : QString::fromUtf8("-")));
}

void TrendWindow::saveCsv() {
  saveAs(QString::fromUtf8("保存CSV"), "CSV (*.csv)", "csv", [this](const QString& path) {
    QSaveFile file(path);
    const std::string csv = analysis::trendCsv(trend_);
    return file.open(QIODevice::WriteOnly) && file.write(csv.data(), qint64(csv.size())) == qint64(csv.size()) &&
           file.commit();
  });
}

void TrendWindow::savePng() {
  saveAs(QString::fromUtf8("保存图片"), "PNG (*.png)", "png",
         [this](const QString& path) { return ChartView->grab().save(path, "PNG"); });
}

void TrendWindow::saveAs(const QString& caption, const QString& filter, const QString& suffix,
                         const std::function<bool(const QString&)>& write) {
  QString path = dialogs_.saveFileName(caption, filter);
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += "." + suffix;
  if (!write(path))
    dialogs_.showMessage(QApplication::applicationName(),
                         gbk::toQString(msg::TrendSaveFailed()) + QDir::toNativeSeparators(path));
}

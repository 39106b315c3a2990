/*
 * Draws a followed vote trend in a window: votes, rival and gap on a left count axis and the
 * per-minute rate on a right axis, all over one time axis, with advice, a summary, a status line
 * and save buttons. followHistory adds only samples not yet drawn into growing lines and ranges,
 * and starts over when the trend's generation changes. refresh sets the axes from those ranges,
 * shows all points up to 200 passes or thins each line to the plot's pixel columns beyond that,
 * and splits lines at breaks through showLine. A refresh while the window cannot be seen only
 * marks it stale; showing, restoring or a changed plot width redraws.
 */
#include "analysis/trend_window.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QSaveFile>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/analysis_messages.h"
#include "analysis/chart_points.h"
#include "analysis/chart_scale.h"
#include "analysis/projection.h"
#include "analysis/vote_trend.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/keyboard_access.h"
#include "net/gbk.h"

namespace {

// Beyond this many passes the points would only blur the line.
constexpr qsizetype kPointsShownUpTo = 200;
// Before its first layout the chart has no plot yet: thin as for a wide screen.
constexpr int kColumnsBeforeLayout = 1000;

// The series is parented to the chart and added to it, so it goes with the chart.
QLineSeries* addSeries(QChart* chart, const char* name, const QColor& color) {
  auto* series = new QLineSeries(chart);
  series->setName(QString::fromUtf8(name));
  series->setColor(color);
  chart->addSeries(series);
  return series;
}

// Room above the highest value so the top line does not run along the frame.
std::pair<double, double> paddedRange(double low, double high) {
  // The low end never rises above zero, and the span is at least 1 so a flat line still gets room.
  // For example, 50..80 becomes 0 to 88.
  low = std::min(low, 0.0);
  const double span = std::max(high - low, 1.0);
  return {low, high + span * 0.1};
}

void applyScale(QValueAxis* axis, double low, double high, double minStep) {
  const auto [from, to] = paddedRange(low, high);
  const analysis::AxisScale scale = analysis::niceScale(from, to, 7, minStep);
  axis->setRange(scale.low, scale.high);
  axis->setTickCount(scale.tickCount);
  // Labels get exactly the scale's number of decimals, built as "%.Nf".
  axis->setLabelFormat(QString("%.%1f").arg(scale.decimals));
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const char* caption) {
  auto* check = new QCheckBox(QString::fromUtf8(caption), parent);
  check->setObjectName(name);
  return check;
}

}  // namespace

TrendWindow::TrendWindow(const analysis::VoteTrend& trend, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), trend_(trend), dialogs_(dialogs) {
  setObjectName("TrendWindow");
  setWindowTitle(QString::fromUtf8("投票趋势"));
  resize(720, 520);

  // The chart has no parent here; the QChartView built below takes ownership of it.
  chart_ = new QChart;
  chart_->legend()->setAlignment(Qt::AlignBottom);
  votes_ = addSeries(chart_, "我的票数", Qt::red);
  rival_ = addSeries(chart_, "对手票数", Qt::blue);
  gap_ = addSeries(chart_, "差距", Qt::darkYellow);
  rate_ = addSeries(chart_, "每分钟票数", Qt::darkGreen);
  timeAxis_ = new QDateTimeAxis;
  timeAxis_->setTitleText(QString::fromUtf8("时间"));
  countAxis_ = new QValueAxis;
  countAxis_->setTitleText(QString::fromUtf8("票数"));
  rateAxis_ = new QValueAxis;
  rateAxis_->setTitleText(QString::fromUtf8("票/分钟"));
  chart_->addAxis(timeAxis_, Qt::AlignBottom);
  chart_->addAxis(countAxis_, Qt::AlignLeft);
  chart_->addAxis(rateAxis_, Qt::AlignRight);
  for (QLineSeries* series : {votes_, rival_, gap_, rate_}) {
    series->attachAxis(timeAxis_);
    // Only the rate series uses the right axis; the gap shares the count axis, which may then run
    // below zero.
    series->attachAxis(series == rate_ ? rateAxis_ : countAxis_);
  }

  ChartView = new QChartView(chart_, this);
  ChartView->setObjectName("ChartView");
  ChartView->setFocusPolicy(Qt::NoFocus);  // a picture: nothing in it takes keys
  // The hint is a child of the view, centered over the chart by a grid layout, and shown only when
  // there are no passes.
  EmptyHint = new QLabel(ChartView);
  EmptyHint->setObjectName("EmptyHint");
  EmptyHint->setTextFormat(Qt::PlainText);
  EmptyHint->setAlignment(Qt::AlignCenter);
  auto* overlay = new QGridLayout(ChartView);
  overlay->addWidget(EmptyHint, 0, 0, Qt::AlignCenter);

  TrendAdvice = new QLabel(this);
  TrendAdvice->setObjectName("TrendAdvice");
  TrendAdvice->setTextFormat(Qt::PlainText);
  QFont bold = TrendAdvice->font();
  bold.setBold(true);
  TrendAdvice->setFont(bold);
  Summary = new QLabel(this);
  Summary->setObjectName("Summary");
  Summary->setTextFormat(Qt::PlainText);
  StatusLine = new QLabel(this);
  StatusLine->setObjectName("StatusLine");
  StatusLine->setTextFormat(Qt::PlainText);
  setFontColor(StatusLine, Qt::red);
  FollowCheck = makeCheck(this, "FollowCheck", "自动跟踪");
  AlertCheck = makeCheck(this, "AlertCheck", "桌面提醒");
  AlertCheck->setChecked(true);
  SaveCsvButton = new QPushButton(QString::fromUtf8("保存CSV"), this);
  SaveCsvButton->setObjectName("SaveCsvButton");
  SavePngButton = new QPushButton(QString::fromUtf8("保存图片"), this);
  SavePngButton->setObjectName("SavePngButton");
  ForgetHistoryButton = new QPushButton(QString::fromUtf8("删除历史"), this);
  ForgetHistoryButton->setObjectName("ForgetHistoryButton");

  auto* controls = new QHBoxLayout;
  controls->addWidget(FollowCheck);
  controls->addWidget(AlertCheck);
  controls->addWidget(Summary, 1);
  controls->addWidget(SaveCsvButton);
  controls->addWidget(SavePngButton);
  controls->addWidget(ForgetHistoryButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ChartView, 1);
  layout->addWidget(TrendAdvice);
  layout->addLayout(controls);
  layout->addWidget(StatusLine);

  ChartView->setAccessibleName(QString::fromUtf8("投票趋势图"));
  // The chart view is left out of the keyboard stops, matching its NoFocus policy.
  setKeyboardStops({{FollowCheck}, {AlertCheck}, {SaveCsvButton}, {SavePngButton}, {ForgetHistoryButton}});

  connect(SaveCsvButton, &QPushButton::clicked, this, &TrendWindow::saveCsv);
  connect(SavePngButton, &QPushButton::clicked, this, &TrendWindow::savePng);
  // A wider plot has room for more detail, a narrower one for less.
  connect(chart_, &QChart::plotAreaChanged, this, [this] {
    // Only a thinned chart depends on the plot width, and it is redrawn only when visible and when
    // its column count actually changed.
    if (thinnedTo_ && canBeSeen() && plotColumns() != thinnedTo_) refresh();
  });
}

// The chart goes with the children, after this window's own members: its last
// signals must not reach them.
TrendWindow::~TrendWindow() { disconnect(chart_, nullptr, this, nullptr); }

void TrendWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // stale_ was set by a refresh skipped while the window was hidden.
  if (stale_) refresh();
}

void TrendWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Restored from the task bar: what came meanwhile is drawn now.
  if (event->type() == QEvent::WindowStateChange && stale_ && canBeSeen()) refresh();
}

// Two pixels a column: at most about two points a pixel, and still every column's extremes.
int TrendWindow::plotColumns() const {
  // Physical pixels are used: 800 logical pixels at ratio 1.5 give 1200, so 600 columns. Before
  // layout the width is under 2, so 1000 columns are used.
  const double pixels = chart_->plotArea().width() * ChartView->devicePixelRatioF();
  return pixels >= 2 ? int(pixels / 2) : kColumnsBeforeLayout;
}

void TrendWindow::followHistory() {
  // A new generation means the samples drawn so far no longer belong to the trend, so the lines
  // and ranges start over.
  if (trend_.generation() != drawn_.generation) {
    drawn_ = Drawn();
    drawn_.generation = trend_.generation();
  }
  const std::vector<analysis::TrendSample>& samples = trend_.samples();
  // The four lines are in the order votes, rival, gap, rate, which is the index order that
  // showLine uses.
  auto& [votes, rival, gap, rate] = drawn_.lines;
  // Starting at the count already drawn means that, within one generation, samples may only be
  // appended.
  for (size_t i = drawn_.samples; i < samples.size(); ++i) {
    const analysis::TrendSample& sample = samples[i];
    const double time = double(sample.timeMs);
    // The first sample sets the time range; later ones widen it.
    drawn_.timeLow = i == 0 ? sample.timeMs : std::min(drawn_.timeLow, sample.timeMs);
    drawn_.timeHigh = i == 0 ? sample.timeMs : std::max(drawn_.timeHigh, sample.timeMs);
    const double difference = double(analysis::gap(sample));
    // A break is recorded at the sample's time so that showLine can cut every line there.
    if (trend_.breakBefore(i)) drawn_.breaks << time;
    votes.append({time, double(sample.votes)});
    gap.append({time, difference});
    drawn_.countLow = std::min({drawn_.countLow, double(sample.votes), difference});
    drawn_.countHigh = std::max({drawn_.countHigh, double(sample.votes), difference});
    // A pass without a rival leaves no point, so the rival line skips it.
    if (const std::optional<int64_t> other = analysis::rival(sample)) {
      rival.append({time, double(*other)});
      drawn_.countHigh = std::max(drawn_.countHigh, double(*other));
    }
    // The count range covers votes, gap and rival; the rate range covers only the rates that
    // exist.
    if (const std::optional<double> perMinute = trend_.votesPerMinute(i)) {
      rate.append({time, *perMinute});
      drawn_.rateLow = std::min(drawn_.rateLow, *perMinute);
      drawn_.rateHigh = std::max(drawn_.rateHigh, *perMinute);
    }
  }
  drawn_.samples = samples.size();
}

void TrendWindow::refresh() {
  // A week of passes takes longer to draw than to follow: a chart that cannot
  // be seen waits until it is shown or restored.
  stale_ = !canBeSeen();
  if (stale_) return;
  followHistory();
  const std::vector<analysis::TrendSample>& samples = trend_.samples();
  // Emptied while the axes move, each line is laid out once with its new points, not once per axis.
  for (QLineSeries* series : {votes_, rival_, gap_, rate_}) series->clear();
  for (const QList<QLineSeries*>& runs : runs_)
    for (QLineSeries* run : runs) run->clear();
  showEmpty(samples.empty());
  showAdvice();
  chart_->setTitle(gbk::toQString(trend_.target()));
  if (samples.empty()) {
    Summary->clear();
    return;
  }

  // One pass still gets a minute of axis around it.
  const qint64 first = drawn_.timeLow;
  const qint64 last = drawn_.timeHigh;
  // A single time gets 30 s on each side, so the axis spans one minute.
  const qint64 margin = first == last ? 30000 : 0;
  timeAxis_->setFormat(QString::fromStdString(analysis::timeAxisFormat(first, last)));
  timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(first - margin), QDateTime::fromMSecsSinceEpoch(last + margin));
  // The count axis steps by at least one whole vote; the rate axis may show fractions.
  applyScale(countAxis_, drawn_.countLow, drawn_.countHigh, 1);
  applyScale(rateAxis_, drawn_.rateLow, drawn_.rateHigh, 0);

  const bool few = qsizetype(samples.size()) <= kPointsShownUpTo;
  // Thinned to what the plot's pixel columns can show; the axes above still hold every pass.
  thinnedTo_ = few ? 0 : plotColumns();
  for (size_t i = 0; i < drawn_.lines.size(); ++i) {
    const analysis::GrowingLine& line = drawn_.lines[i];
    // A single pass shows as a point.
    showLine(i, few ? line.points() : line.columnExtremes(double(first), double(last), thinnedTo_), few);
  }
  // Smoothing thousands of segments costs more than it shows.
  ChartView->setRenderHint(QPainter::Antialiasing, few);

  const analysis::TrendSample& latest = samples.back();
  const std::optional<int64_t> other = analysis::rival(latest);
  // The summary shows the rate at the latest pass, or "-" when there is none.
  const std::optional<double> perMinute = trend_.votesPerMinute(samples.size() - 1);
  const QString none = QString::fromUtf8("-");
  // The rival's label follows leads(latest).
  Summary->setText(QString::fromUtf8("我的票数：%1  %2：%3  差距：%4  每分钟票数：%5")
                       .arg(latest.votes)
                       .arg(QString::fromUtf8(analysis::leads(latest) ? "第二名" : "组最高票"))
                       .arg(other ? QString::number(*other) : none)
                       .arg(analysis::gap(latest))
                       .arg(perMinute ? QString::number(*perMinute, 'f', 1) : none));
}

void TrendWindow::showLine(size_t index, const QList<QPointF>& points, bool pointsVisible) {
  QLineSeries* const first[] = {votes_, rival_, gap_, rate_};
  // Each run is the part of the line between two breaks, so no segment spans a break.
  const QList<QList<QPointF>> runs = analysis::splitAtBreaks(points, drawn_.breaks);
  QList<QLineSeries*>& extra = runs_[index];
  // Extra series only ever grow; those not needed this time were cleared in refresh and draw
  // nothing.
  while (extra.size() < runs.size() - 1) {
    auto* run = new QLineSeries(chart_);
    // Each extra run copies the first series' pen, and its legend marker is hidden so the legend
    // names every line once.
    run->setPen(first[index]->pen());
    chart_->addSeries(run);
    run->attachAxis(timeAxis_);
    run->attachAxis(first[index] == rate_ ? rateAxis_ : countAxis_);
    for (QLegendMarker* marker : chart_->legend()->markers(run)) marker->setVisible(false);
    extra << run;
  }
  for (qsizetype r = 0; r < runs.size(); ++r) {
    QLineSeries* series = r == 0 ? first[index] : extra[r - 1];
    // Each run's points are replaced in one call.
    series->replace(runs[r]);
    series->setPointsVisible(pointsVisible);
  }
}

void TrendWindow::setRepeatSeconds(int seconds) { EmptyHint->setText(gbk::toQString(msg::TrendHint(seconds))); }

void TrendWindow::showCountdown(const QString& countdown) {
  countdown_ = countdown;
  showStatus();
  // The advice is redrawn too, because the projection depends on the current time.
  showAdvice();
}

void TrendWindow::showNotice(const QString& notice) {
  notice_ = notice;
  showStatus();
}

void TrendWindow::showHistoryFailure(const QString& failure) {
  historyFailure_ = failure;
  showStatus();
}

void TrendWindow::showEmpty(bool empty) {
  EmptyHint->setVisible(empty);
  chart_->legend()->setVisible(!empty);
  for (QAbstractAxis* axis : chart_->axes()) axis->setVisible(!empty);
  SaveCsvButton->setEnabled(!empty);
  SavePngButton->setEnabled(!empty);
  // With no passes there is nothing to save or forget, so these buttons are disabled.
  ForgetHistoryButton->setEnabled(!empty);
}

void TrendWindow::showAdvice() {
  TrendAdvice->setText(gbk::toQString(analysis::projectionAdvice(trend_, QDateTime::currentMSecsSinceEpoch())));
}

void TrendWindow::showStatus() {
  // Countdown, notice and history failure are joined by two spaces, skipping the empty ones.
  QString status = notice_.isEmpty() ? countdown_ : countdown_ + "  " + notice_;
  if (!historyFailure_.isEmpty()) status += (status.isEmpty() ? "" : "  ") + historyFailure_;
  StatusLine->setText(status);
}

void TrendWindow::saveCsv() {
  saveAs(QString::fromUtf8("保存CSV"), "CSV (*.csv)", "csv", [this](const QString& path) {
    // QSaveFile writes to a temporary file and commit replaces the target. A short write or failed
    // open returns false before commit, so an existing file stays as it was.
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
  // A suffix is added only when the chosen name has none.
  if (QFileInfo(path).suffix().isEmpty()) path += "." + suffix;
  // A failed write is reported with the path in the platform's native separators.
  if (!write(path))
    dialogs_.showMessage(QApplication::applicationName(),
                         gbk::toQString(msg::TrendSaveFailed()) + QDir::toNativeSeparators(path));
}

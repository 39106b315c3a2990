#pragma once
#include <QWidget>
#include <QList>
#include <QPointF>
#include <array>
#include <cstdint>
#include <functional>

#include "analysis/chart_points.h"

class Dialogs;
class QChart;
class QChartView;
class QCheckBox;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QPushButton;
class QValueAxis;
namespace analysis {
class VoteTrend;
}

// The vote trend of the analysis: the target's count against its rival in the
// group (the leader, or the runner-up while the target leads), the gap and the
// votes per minute, with the countdown and the projection to the close.
// Non-modal; while it can be seen it follows the history it is given whenever
// refresh() is called, and a hidden or minimized one catches up when it is
// shown or restored.
class TrendWindow : public QWidget {
  Q_OBJECT

 public:
  TrendWindow(const analysis::VoteTrend& trend, Dialogs& dialogs, QWidget* parent = nullptr);
  ~TrendWindow() override;

  // Redraws the chart, the summary and the advice from the history; while the
  // window cannot be seen (hidden, minimized) it only marks them stale.
  void refresh();
  // The interval the empty chart's hint names.
  void setRepeatSeconds(int seconds);
  // The status line's countdown; the advice follows the clock with it.
  void showCountdown(const QString& countdown);
  // A passing word beside the countdown, such as a retry; empty clears it.
  void showNotice(const QString& notice);
  // Why the history is kept in memory only; it stays in the status line.
  void showHistoryFailure(const QString& failure);
  void saveCsv();
  void savePng();

  QLabel* Summary = nullptr;
  QLabel* TrendAdvice = nullptr;
  QLabel* StatusLine = nullptr;
  QLabel* EmptyHint = nullptr;  // in the plot area while there is no sample
  QChartView* ChartView = nullptr;
  QCheckBox* FollowCheck = nullptr;  // mirrors the main window's
  QCheckBox* AlertCheck = nullptr;   // desktop alerts of rank changes
  QPushButton* SaveCsvButton = nullptr;
  QPushButton* SavePngButton = nullptr;
  QPushButton* ForgetHistoryButton = nullptr;  // the main window asks and forgets

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool canBeSeen() const { return isVisible() && !isMinimized(); }
  // Reads the passes since the last refresh into drawn_.
  void followHistory();
  // The columns a series is thinned to, from the plot's width.
  int plotColumns() const;
  // Asks for a path and writes the file there with `write`; a failure is said.
  void saveAs(const QString& caption, const QString& filter, const QString& suffix,
              const std::function<bool(const QString&)>& write);
  void showEmpty(bool empty);
  // Draws line `index` as one series per run between breaks.
  void showLine(size_t index, const QList<QPointF>& points, bool pointsVisible);
  void showAdvice();
  void showStatus();

  const analysis::VoteTrend& trend_;
  Dialogs& dialogs_;
  QChart* chart_ = nullptr;
  QLineSeries* votes_ = nullptr;
  QLineSeries* rival_ = nullptr;
  QLineSeries* gap_ = nullptr;
  QLineSeries* rate_ = nullptr;
  // Of each line, a series for each run after a break, made as breaks come; kept out of the legend.
  std::array<QList<QLineSeries*>, 4> runs_;
  QDateTimeAxis* timeAxis_ = nullptr;
  QValueAxis* countAxis_ = nullptr;
  QValueAxis* rateAxis_ = nullptr;
  QString countdown_;
  QString notice_;
  QString historyFailure_;
  // The passes read so far, so that a refresh reads only the ones since.
  struct Drawn {
    uint64_t generation = 0;
    size_t samples = 0;
    std::array<analysis::GrowingLine, 4> lines;  // votes, rival, gap, rate
    QList<double> breaks;  // the time of each first pass after a break
    double countLow = 0, countHigh = 0, rateLow = 0, rateHigh = 0;
    // A clock stepped back (NTP, by hand) puts a pass before earlier ones: the axis spans them all.
    int64_t timeLow = 0, timeHigh = 0;
  } drawn_;
  bool stale_ = true;  // passes came while the window could not be seen
  int thinnedTo_ = 0;  // the columns the series were thinned to; 0 while all are drawn
};

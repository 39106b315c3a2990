#pragma once
#include <QWidget>
#include <functional>

class Dialogs;
class QChart;
class QChartView;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QPushButton;
class QValueAxis;
namespace analysis {
class VoteTrend;
}

// The vote trend of the repeated analysis: the target's count against its
// group's top, the gap and the votes per minute. Non-modal; it follows the
// history it is given whenever refresh() is called.
class TrendWindow : public QWidget {
  Q_OBJECT

 public:
  TrendWindow(const analysis::VoteTrend& trend, Dialogs& dialogs, QWidget* parent = nullptr);

  // Redraws the chart and the summary from the history.
  void refresh();
  void saveCsv();
  void savePng();

  QLabel* Summary = nullptr;
  QChartView* ChartView = nullptr;
  QPushButton* SaveCsvButton = nullptr;
  QPushButton* SavePngButton = nullptr;

 private:
  // Asks for a path and writes the file there with `write`; a failure is said.
  void saveAs(const QString& caption, const QString& filter, const QString& suffix,
              const std::function<bool(const QString&)>& write);

  const analysis::VoteTrend& trend_;
  Dialogs& dialogs_;
  QChart* chart_ = nullptr;
  QLineSeries* votes_ = nullptr;
  QLineSeries* groupTop_ = nullptr;
  QLineSeries* gap_ = nullptr;
  QLineSeries* rate_ = nullptr;
  QDateTimeAxis* timeAxis_ = nullptr;
  QValueAxis* countAxis_ = nullptr;
  QValueAxis* rateAxis_ = nullptr;
};

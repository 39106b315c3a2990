// The vote trend beside the ranks: each repeated pass adds a sample, and the
// trend window follows them.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>

#include "analysis/trend_window.h"
#include "app/main_window.h"
#include "net/gbk.h"
#include "net/text.h"

void TForm1::TrendButtonClick() {
  if (!TrendForm) TrendForm = new TrendWindow(Trend, dialogs(), this);
  TrendForm->refresh();
  TrendForm->show();
  TrendForm->raise();
  TrendForm->activateWindow();
}

void TForm1::RecordTrend(const analysis::TargetRanks& ranks) {
  const std::string link = gbk::fromQString(PreviousLink);
  if (link != Trend.link()) Trend.clear();
  if (CheckBox1->isChecked() && ranks.found)
    Trend.record(link, text::trimmed(gbk::fromQString(ComboBox1->currentText())),
                 analysis::trendSample(QDateTime::currentMSecsSinceEpoch(), Poll, ranks));
  if (TrendForm) TrendForm->refresh();
}

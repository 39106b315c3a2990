// The vote trend beside the ranks: each pass that finds the target adds a
// sample, the trend window follows them, and what changed is told at once.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>

#include "analysis/trend_window.h"
#include "app/main_window.h"
#include "net/gbk.h"
#include "net/text.h"

void TForm1::TrendButtonClick() {
  if (!TrendForm) {
    TrendForm = new TrendWindow(Trend, dialogs(), this);
    connectFollow(TrendForm->FollowCheck);
  }
  TrendForm->setRepeatSeconds(RepeatSeconds());
  ShowCloseCountdown();
  // An open window is drawn afresh: a click is how one asks to see the latest.
  if (TrendForm->isVisible()) TrendForm->refresh();
  TrendForm->show();
  if (TrendForm->isMinimized()) TrendForm->setWindowState(TrendForm->windowState() & ~Qt::WindowMinimized);
  TrendForm->raise();
  TrendForm->activateWindow();
}

void TForm1::RecordTrend(const analysis::TargetRanks& ranks) {
  const std::string link = gbk::fromQString(PreviousLink);
  if (link != Trend.link()) Trend.clear();
  if (ranks.found) {
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    Trend.record(link, text::trimmed(gbk::fromQString(ComboBox1->currentText())),
                 analysis::trendSample(now, Poll, ranks));
    SendRankAlerts(Alerts.afterPass(Trend, Poll.title, now));
  }
  if (TrendForm) TrendForm->refresh();
  ShowCloseCountdown();
}

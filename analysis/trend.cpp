// The vote trend beside the ranks: each pass that finds the target adds a
// sample, the trend window follows them, and what changed is told at once.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QPushButton>
#include <cstdio>

#include "analysis/analysis_messages.h"
#include "analysis/link_checks.h"
#include "analysis/trend_window.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "net/gbk.h"
#include "net/text.h"

void TForm1::TrendButtonClick() {
  if (!TrendForm) {
    TrendForm = new TrendWindow(Trend, dialogs(), this);
    connectFollow(TrendForm->FollowCheck);
    connect(TrendForm->ForgetHistoryButton, &QPushButton::clicked, this, &TForm1::ForgetHistoryClick);
    TrendForm->showHistoryFailure(HistoryFailure);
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
  const std::string link = analysis::pastedLink(gbk::fromQString(PreviousLink));
  if (link != Trend.link()) Trend.clear();
  if (ranks.found) {
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    Trend.setRepeatSeconds(RepeatSeconds());
    LastOrigin = {analysis::pollKeyOf(FollowedPoll), link, text::trimmed(gbk::fromQString(ComboBox1->currentText())),
                  Poll.title};
    // On disk before the alerts go out: a pass that was told is never lost.
    History.record(Trend, LastOrigin, analysis::trendSample(now, Poll, ranks));
    if (const std::optional<std::string> failure = History.takeFailure()) ShowHistoryFailure(*failure);
    SendRankAlerts(Alerts.afterPass(Trend, Poll.title, now));
  }
  if (TrendForm) TrendForm->refresh();
  ShowCloseCountdown();
}

void TForm1::ShowHistoryFailure(const std::string& failure) {
  // The file's name and SQLite's reason come as UTF-8.
  std::fprintf(stderr, "tolvaro: %s%s\n", gbk::toUtf8(msg::HistoryFailed()).c_str(), failure.c_str());
  HistoryFailure = gbk::toQString(msg::HistoryFailed()) + QString::fromStdString(failure);
  if (TrendForm) TrendForm->showHistoryFailure(HistoryFailure);
}

void TForm1::ForgetHistoryClick() {
  if (Trend.samples().empty()) return;
  if (!dialogs().confirm(QApplication::applicationName(), gbk::toQString(msg::ForgetHistoryQuestion()))) return;
  History.forget(LastOrigin);
  if (const std::optional<std::string> failure = History.takeFailure()) ShowHistoryFailure(*failure);
  // The alerts keep what they told: the closing alert is not repeated for a history begun afresh.
  Trend.clear();
  if (TrendForm) TrendForm->refresh();
}

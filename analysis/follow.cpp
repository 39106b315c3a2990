// Following a poll: the visible toggles of CheckBox1, which start a run when
// none is going on, retries that let a follow of days survive a network blip,
// the countdown to the close and the rank alerts.
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QSystemTrayIcon>

#include "analysis/analysis_messages.h"
#include "analysis/countdown.h"
#include "analysis/trend_window.h"
#include "app/main_window.h"
#include "net/gbk.h"
#include "net/awaitables.h"

void TForm1::connectFollow(QCheckBox* toggle) {
  toggle->setChecked(CheckBox1->isChecked());
  connect(toggle, &QCheckBox::toggled, CheckBox1, &QCheckBox::setChecked);
  connect(CheckBox1, &QCheckBox::toggled, toggle, &QCheckBox::setChecked);
  on(toggle, &QCheckBox::clicked, &TForm1::FollowCheckClick);
}

void TForm1::FollowCheckClick() {
  // A refused link is refused as a single pass refuses it, and the failed run unticks the box.
  if (!CheckBox1->isChecked() || RunsGoing > 0) return;
  Button1Click();
}

QCoro::Task<> TForm1::RetryPassingFailures(std::function<QCoro::Task<bool>()> fetch) {
  bool failedPassing = co_await fetch();
  const int runs = RunsGoing;
  CountedWaitHooks hooks;
  hooks.paused = [this, runs] { return RunsGoing > runs; };
  // Unticking ends the follow now: no further fetch, the failure counts.
  hooks.cancelled = [this] { return !CheckBox1->isChecked(); };
  for (const int seconds : {2, 4, 8}) {
    if (!failedPassing || !CheckBox1->isChecked()) break;
    if (TrendForm) TrendForm->showNotice(gbk::toQString(msg::NetworkRetry(seconds)));
    co_await countedWait(this, seconds * 1000LL, hooks);
    if (!CheckBox1->isChecked()) break;
    failedPassing = co_await fetch();
  }
  if (TrendForm) TrendForm->showNotice(QString());
}

void TForm1::ShowCloseCountdown() {
  const QString countdown =
      gbk::toQString(analysis::closeCountdown(Poll.expireTime, QDateTime::currentSecsSinceEpoch()));
  CloseCountdown->setText(countdown);
  if (TrendForm) TrendForm->showCountdown(countdown);
}

void TForm1::SendRankAlerts(const std::vector<std::string>& texts) {
  if (TrendForm && !TrendForm->AlertCheck->isChecked()) return;
  for (const std::string& text : texts) {
    const QString body = gbk::toQString(text);
    if (SendDesktopAlert) {
      SendDesktopAlert(body);
      continue;
    }
    if (!Notifier) {
      DesktopNotifier::Options options;
      options.trayAvailable = TrayCheck ? TrayCheck : [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
      Notifier = new DesktopNotifier(options, this);
      connect(Notifier, &DesktopNotifier::answered, this, &TForm1::AlertAnswered);
    }
    Notifier->send(body);
  }
}

void TForm1::AlertAnswered(const QString& body, AlertOutcome outcome) {
  if (outcome == AlertOutcome::Delivered) return;
  if (outcome != AlertOutcome::ForTray) {
    logUndeliveredAlert(body, outcome);
    return;
  }
  // Without the desktop's service the tray says it; never a box that waits for a click.
  if (!TrayIcon) {
    TrayIcon = new QSystemTrayIcon(windowIcon(), this);
    TrayIcon->show();
  }
  TrayIcon->showMessage(QString::fromUtf8("Tolvaro 排名提醒"), body, QSystemTrayIcon::Information, 10000);
}

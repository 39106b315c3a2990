// Re-analysis at a fixed interval, and the half-second timer that keeps
// Button1's caption and the prompt beside Memo1 up to date.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "analysis/analysis_look.h"
#include "analysis/analysis_messages.h"
#include "app/controls.h"
#include "app/main_window.h"
#include "net/awaitables.h"
#include "net/gbk.h"
#include "net/text.h"

QCoro::Task<TForm1::AfterPass> TForm1::RepeatAfterWait() {
  if (!CheckBox1->isChecked()) co_return AfterPass::HandOver;
  const int runs = RunsGoing;
  CountedWaitHooks hooks;
  // A click that starts a run inside the wait waits out its own time first.
  hooks.paused = [this, runs] { return RunsGoing > runs; };
  co_await countedWait(this, RepeatSeconds() * 1000LL, hooks);
  co_return CheckBox1->isChecked() ? AfterPass::Repeat : AfterPass::HandOver;
}

int TForm1::RepeatSeconds() const {
  return text::parseInteger(text::trimmed(gbk::fromQString(ComboBox2->currentText()))).value_or(0);
}

void TForm1::Timer2Timer() {
  const std::string link = gbk::fromQString(Memo1->toPlainText());
  if (link.size() < 7) {
    const bool red = Label25->palette().color(QPalette::WindowText) == QColor(Qt::red);
    for (QLabel* prompt : {Label25, Label32}) setFontColor(prompt, red ? windowTextColor() : QColor(Qt::red));
  } else {
    for (QLabel* prompt : {Label25, Label32}) setFontColor(prompt, windowTextColor());
  }
  const QString refresh = gbk::toQString(msg::RefreshCaption());
  if (!(text::contains(link, settings().officialHost) && Button1->text() == refresh))
    Button1->setText(gbk::toQString(msg::AnalyseCaption()));
}

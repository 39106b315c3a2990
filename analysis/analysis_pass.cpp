// One click on Button1: passes of the vote-link analysis, each from the link
// to the ranks, and the hand-over to the vote-task form after the last.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QThread>

#include "analysis/analysis_look.h"
#include "analysis/analysis_messages.h"
#include "analysis/link_checks.h"
#include "analysis/page_fetch.h"
#include "analysis/poll_id.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "net/awaitables.h"
#include "net/gbk.h"
#include "net/text.h"
#include "net/wait.h"

namespace {

// One fetch of the article on a thread of its own; true when it failed in a way that may pass.
QCoro::Task<bool> fetchArticleInto(QObject* owner, Settings settings, std::string link,
                                   analysis::ShortLinkFailure following, analysis::ArticleFetch& article) {
  article = co_await onWorkerThread<analysis::ArticleFetch>(
      owner, [&settings, &link, following] { return analysis::fetchArticle(link, settings, following); });
  co_return article.failed && article.passing;
}

}  // namespace

void TForm1::Button1Click() {
  Memo2->clear();
  setFontColor(Memo1, windowTextColor());
  PassCounter = 0;
  QCoro::Task<> run = AnalysisRun();
  // Where no event loop runs (a script, a test), nothing would resume the run:
  // the caller handles events until it has ended. From a loop, the click returns at once.
  if (QThread::currentThread()->loopLevel() > 0) return;
  WindowWait ended([&run] { return run.isReady(); });
  const QMetaObject::Connection wake = connect(this, &TForm1::analysisRunEnded, this, [&ended] { ended.wake(); });
  ended.run();
  disconnect(wake);
}

QCoro::Task<> TForm1::AnalysisRun() {
  ++RunsGoing;
  const auto ended = qScopeGuard([this] {
    --RunsGoing;
    emit analysisRunEnded();
  });
  // Whatever a pass throws ends the run as a failing pass does, wherever it runs:
  // resumed inside a dialog's loop, nothing above the run would catch it.
  try {
    for (;;) {
      if (!co_await AnalysisPass()) {
        // The toggle must not claim a follow that the failure ended.
        CheckBox1->setChecked(false);
        co_return;
      }
      if (co_await RepeatAfterWait() == AfterPass::HandOver) break;
    }
    HandOverToPublishing();
    co_return;
  } catch (const std::exception& failure) {
    dialogs().showError(QString::fromLocal8Bit(failure.what()));
  } catch (...) {
    dialogs().showError(QStringLiteral("unknown failure"));
  }
  CheckBox1->setChecked(false);
}

QCoro::Task<bool> TForm1::AnalysisPass() {
  ++PassCounter;
  Label18->setText(QString::number(PassCounter));
  ClearBoard();

  Button1->setEnabled(false);
  const auto reenable = qScopeGuard([this] { Button1->setEnabled(true); });
  for (QLabel* rank : {Label14, Label15, Label13, Label16}) rank->clear();
  for (QLabel* field : {Label2, Label3, Label4, Label5}) field->hide();
  setFontColor(Label9, activeCaptionColor());
  setPointSize(Label9, 10);
  for (QLabel* field : {Label6, Label7, Label1, Label9}) field->hide();

  const std::optional<std::string> votePageUrl = co_await ResolveVotePage();
  if (!votePageUrl) co_return false;
  PrepareTargetChoice();
  const std::optional<std::string> page = co_await FetchVotePage(*votePageUrl);
  if (!page) co_return false;
  ShowPoll(analysis::parsePoll(*page));
  ChooseTarget();
  co_return RankTarget();
}

void TForm1::ClearBoard() {
  // Each option button goes with the group box that owns it.
  for (QGroupBox*& box : GroupBoxTable) {
    delete box;
    box = nullptr;
  }
  OptionButtonTable.fill(nullptr);
  ScrollBox1Content->resize(415, 104);
}

std::string TForm1::PastedLink() const { return analysis::pastedLink(gbk::fromQString(Memo1->toPlainText())); }

QCoro::Task<std::optional<std::string>> TForm1::ResolveVotePage() {
  const std::string link = PastedLink();
  switch (analysis::checkLink(link)) {
    case analysis::LinkVerdict::TooShort:
      showTip(msg::LinkTooShort());
      co_return std::nullopt;
    case analysis::LinkVerdict::NoScheme:
      showTip(msg::LinkWithoutScheme());
      co_return std::nullopt;
    case analysis::LinkVerdict::Accepted:
      break;
  }

  // While following, a short link's article that fails is a network failure like any other.
  const analysis::ShortLinkFailure following =
      CheckBox1->isChecked() ? analysis::ShortLinkFailure::Fails : analysis::ShortLinkFailure::NoPoll;
  analysis::ArticleFetch article;
  co_await RetryPassingFailures([&] { return fetchArticleInto(this, settings(), link, following, article); });
  if (article.failed) {
    setFontColor(Memo1, Qt::red);
    showMessage(msg::ArticleFetchFailed());
    co_return std::nullopt;
  }
  if (article.link.empty()) setFontColor(Memo1, kMaroon);

  if (!analysis::carriesOfficialPoll(article.page)) {
    if (text::contains(analysis::linkPrefix(link), settings().officialHost)) {
      showLine(Label9, msg::ArticleWithoutPollLine(), Qt::red, 10);
      showTip(msg::ArticleWithoutPoll());
    } else {
      showLine(Label9, msg::ThirdPartyPollLine(), Qt::red, 10);
      showTip(msg::ThirdPartyPoll());
      Memo2->clear();
      Button2->hide();
      Label35->show();
    }
    co_return std::nullopt;
  }
  FollowedPoll = analysis::pollIdOf(article.page);
  co_return analysis::votePageUrl(settings().officialHost, FollowedPoll);
}

void TForm1::showTip(const std::string& gbkText) { dialogs().showMessage(gbk::toQString(msg::Tip()), gbk::toQString(gbkText)); }

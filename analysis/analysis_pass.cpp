// One click on Button1: passes of the vote-link analysis, each from the link
// to the ranks, and the hand-over to the vote-task form after the last.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

#include "analysis/analysis_look.h"
#include "analysis/analysis_messages.h"
#include "analysis/link_checks.h"
#include "analysis/page_fetch.h"
#include "analysis/poll_id.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "net/gbk.h"
#include "net/text.h"

void TForm1::Button1Click() {
  Memo2->clear();
  setFontColor(Memo1, windowTextColor());
  PassCounter = 0;
  ++RunsGoing;
  const auto ended = qScopeGuard([this] { --RunsGoing; });
  for (;;) {
    if (!AnalysisPass()) {
      // The toggle must not claim a follow that the failure ended.
      CheckBox1->setChecked(false);
      return;
    }
    const AfterPass next = RepeatAfterWait();
    if (next == AfterPass::Ended) return;
    if (next == AfterPass::HandOver) break;
  }
  HandOverToPublishing();
}

bool TForm1::AnalysisPass() {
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

  const std::optional<std::string> votePageUrl = ResolveVotePage();
  if (!votePageUrl) return false;
  PrepareTargetChoice();
  const std::optional<std::string> page = FetchVotePage(*votePageUrl);
  if (!page) return false;
  ShowPoll(analysis::parsePoll(*page));
  ChooseTarget();
  return RankTarget();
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

std::optional<std::string> TForm1::ResolveVotePage() {
  const std::string link = PastedLink();
  switch (analysis::checkLink(link)) {
    case analysis::LinkVerdict::TooShort:
      showTip(msg::LinkTooShort());
      return std::nullopt;
    case analysis::LinkVerdict::NoScheme:
      showTip(msg::LinkWithoutScheme());
      return std::nullopt;
    case analysis::LinkVerdict::Accepted:
      break;
  }

  // While following, a short link's article that fails is a network failure like any other.
  const analysis::ShortLinkFailure following =
      CheckBox1->isChecked() ? analysis::ShortLinkFailure::Fails : analysis::ShortLinkFailure::NoPoll;
  analysis::ArticleFetch article;
  RetryPassingFailures([&] {
    article = analysis::fetchArticle(link, settings(), following);
    return article.failed && article.passing;
  });
  if (article.failed) {
    setFontColor(Memo1, Qt::red);
    showMessage(msg::ArticleFetchFailed());
    return std::nullopt;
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
    return std::nullopt;
  }
  FollowedPoll = analysis::pollIdOf(article.page);
  return analysis::votePageUrl(settings().officialHost, FollowedPoll);
}

void TForm1::showTip(const std::string& gbkText) { dialogs().showMessage(gbk::toQString(msg::Tip()), gbk::toQString(gbkText)); }

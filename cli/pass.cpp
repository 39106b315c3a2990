#include "cli/pass.h"

#include <exception>

#include "analysis/analysis_messages.h"
#include "analysis/link_checks.h"
#include "analysis/option_caption.h"
#include "analysis/page_fetch.h"
#include "analysis/poll_id.h"
#include "net/text.h"

namespace cli {

namespace {

PassResult failed(int exitCode, const std::string& message, const std::string& failedUrl = {},
                  bool passing = false) {
  PassResult result;
  result.exitCode = exitCode;
  result.message = message;
  result.failedUrl = failedUrl;
  result.passing = passing;
  return result;
}

}  // namespace

PassResult analyseLink(const std::string& pasted, const std::string& target, const Settings& settings,
                       analysis::ShortLinkFailure shortLinkFailure) {
  const std::string link = analysis::pastedLink(pasted);
  switch (analysis::checkLink(link)) {
    case analysis::LinkVerdict::TooShort:
      return failed(kLinkRefused, msg::LinkTooShort());
    case analysis::LinkVerdict::NoScheme:
      return failed(kLinkRefused, msg::LinkWithoutScheme());
    case analysis::LinkVerdict::Accepted:
      break;
  }

  const analysis::ArticleFetch article = analysis::fetchArticle(link, settings, shortLinkFailure);
  if (article.failed) return failed(kFetchFailed, msg::ArticleFetchFailed(), article.link, article.passing);
  if (!analysis::carriesOfficialPoll(article.page)) {
    const bool official = text::contains(analysis::linkPrefix(link), settings.officialHost);
    return failed(kNoOfficialPoll, official ? msg::ArticleWithoutPoll() : msg::ThirdPartyPoll());
  }

  const analysis::PollId pollId = analysis::pollIdOf(article.page);
  const std::string votePageUrl = analysis::votePageUrl(settings.officialHost, pollId);
  std::string page;
  try {
    page = analysis::fetchPollPage(votePageUrl, settings);
  } catch (const std::exception& failure) {
    return failed(kFetchFailed, msg::PollFetchFailed(), votePageUrl, analysis::isPassingFailure(failure.what()));
  }
  // The window's worker hands a failure over as this marker, so a page that carries it fails there too.
  if (text::contains(page, msg::PollFetchError())) return failed(kFetchFailed, msg::PollFetchFailed(), votePageUrl);
  PassResult ranked = rankPage(page, target);
  ranked.pollId = pollId;
  return ranked;
}

PassResult rankPage(std::string_view page, const std::string& target) {
  PassResult result;
  result.poll = analysis::parsePoll(page);
  result.captions = analysis::optionCaptions(result.poll);
  const std::optional<analysis::TargetRanks> ranks = analysis::rankTarget(result.poll, result.captions, target);
  if (!ranks) {
    result.exitCode = kCountsUnreadable;
    result.message = msg::CountsUnreadable();
    return result;
  }
  result.ranks = *ranks;
  return result;
}

}  // namespace cli

#pragma once
// The two fetches of a pass: the linked article (following a short link once)
// and the poll's own page. Both block the calling thread; on the window's
// thread the HTTP client keeps the window's events flowing meanwhile.
#include <string>
#include <string_view>

#include "net/settings.h"

namespace analysis {

struct ArticleFetch {
  std::string link;  // as fetched: rewritten to http:, or a short link's target (maybe empty)
  std::string page;  // empty when nothing was fetched
  bool failed = false;  // a GET failed other than as a short link's 302
  bool passing = false;  // that failure may pass: worth another try
};

// What a failed GET of a short link's target means.
enum class ShortLinkFailure {
  NoPoll,  // an empty page: the pass ends as a link without an official poll
  // A failure that may pass (no answer, a time-out, a refused connection, a 5xx
  // answer) is a failure of the fetch, tried again like the first GET's; a
  // follow must not end on a network blip. Other failures stay NoPoll.
  Fails,
};

// Whether a fetch that failed with `failure` (an HttpError's text) may succeed
// when tried again: no answer, a time-out or a refused connection, or a 5xx
// answer; not an answer that refuses, such as a 404 or a redirect.
bool isPassingFailure(std::string_view failure);

// Fetches the article of an accepted link when its prefix names a WeChat host;
// any other link is left unfetched.
ArticleFetch fetchArticle(const std::string& link, const Settings& settings,
                          ShortLinkFailure targetFailure = ShortLinkFailure::NoPoll);

// GETs the poll page with the legacy-browser user agent; throws HttpError on
// any failure, a redirect included.
std::string fetchPollPage(const std::string& votePageUrl, const Settings& settings);

}  // namespace analysis

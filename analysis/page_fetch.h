#pragma once
// The two fetches of a pass: the linked article (following a short link once)
// and the poll's own page. Both block the calling thread; on the window's
// thread the HTTP client keeps the window's events flowing meanwhile.
#include <string>

#include "net/settings.h"

namespace analysis {

struct ArticleFetch {
  std::string link;  // as fetched: rewritten to http:, or a short link's target (maybe empty)
  std::string page;  // empty when nothing was fetched
  bool failed = false;  // the first GET failed other than as a short link's 302
};

// Fetches the article of an accepted link when its prefix names a WeChat host;
// any other link is left unfetched.
ArticleFetch fetchArticle(const std::string& link, const Settings& settings);

// GETs the poll page with the legacy-browser user agent; throws HttpError on
// any failure, a redirect included.
std::string fetchPollPage(const std::string& votePageUrl, const Settings& settings);

}  // namespace analysis

// A short link's article that fails: a single pass reads it as a link without
// an official poll, while a follow takes a failure that may pass as a failed
// fetch, retried like a direct link's.
#include <gtest/gtest.h>
#include <optional>

#include "analysis/page_fetch.h"
#include "support/raw_test_server.h"

namespace analysis {
namespace {

TEST(ShortLinkFollowTest, ATargetThatFailsForTheNetworkFailsTheFetchWhileFollowing) {
  RawTestServer shortLinks;
  RawTestServer articles;
  Settings settings = Settings::fromBuild();
  // Nothing listens on port 9 of the loopback: the connection is refused.
  settings.connectTo = {"url.cn:80:127.0.0.1:" + std::to_string(shortLinks.port()),
                        "mp.weixin.qq.com:80:127.0.0.1:" + std::to_string(articles.port()),
                        "refused.example:80:127.0.0.1:9"};
  const auto redirect = [](const std::string& to) {
    return RawAnswer::http("HTTP/1.1 302 Found", {"Location: " + to});
  };
  const std::string page = "<html>article</html>";
  const std::string article = "http://mp.weixin.qq.com/s/abc";
  const struct {
    const char* what;
    RawAnswer first;
    std::optional<RawAnswer> target;
    bool failed, passing, pageRead;
  } cases[] = {
      {"200", RawAnswer::ok(page), std::nullopt, false, false, true},
      {"302 to 200", redirect(article), RawAnswer::ok(page), false, false, true},
      {"302 to 503", redirect(article), RawAnswer::http("HTTP/1.1 503 Service Unavailable"), true, true, false},
      {"302 to a refused connection", redirect("http://refused.example/s/abc"), std::nullopt, true, true, false},
      {"302 to 404", redirect(article), RawAnswer::http("HTTP/1.1 404 Not Found"), false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const ShortLinkFailure mode : {ShortLinkFailure::NoPoll, ShortLinkFailure::Fails}) {
      SCOPED_TRACE(mode == ShortLinkFailure::Fails ? "following" : "single pass");
      shortLinks.enqueue(c.first);
      if (c.target) articles.enqueue(*c.target);
      const ArticleFetch fetch = fetchArticle("http://url.cn/teach5", settings, mode);
      const bool following = mode == ShortLinkFailure::Fails;
      EXPECT_EQ(fetch.failed, following && c.failed);
      EXPECT_EQ(fetch.passing, following && c.passing);
      // A single pass keeps the empty page, which reads as no official poll.
      if (!fetch.failed) {
        EXPECT_EQ(fetch.page, c.pageRead ? page : "");
      }
    }
  }
}

}  // namespace
}  // namespace analysis

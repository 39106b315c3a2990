// The link checks and the cuts that find an article's poll.
#include <gtest/gtest.h>

#include "analysis/link_checks.h"
#include "analysis/poll_id.h"
#include "net/gbk.h"

namespace {

using analysis::LinkVerdict;

TEST(LinkChecks, LengthAndSchemeWithinTheFirstThirtyBytes) {
  const struct {
    std::string link;
    LinkVerdict verdict;
  } cases[] = {
      {"http://", LinkVerdict::TooShort},
      {"", LinkVerdict::TooShort},
      {"http://a", LinkVerdict::Accepted},
      {"abcdefgh", LinkVerdict::NoScheme},
      {"see this https://mp.weixin.qq.com/s/x", LinkVerdict::Accepted},
      {std::string(23, 'w') + "http://x", LinkVerdict::Accepted},  // the scheme ends at byte 30
      {std::string(24, 'w') + "http://x", LinkVerdict::NoScheme},
      {"HTTP://mp.weixin.qq.com/s/x", LinkVerdict::NoScheme},
  };
  // SCOPED_TRACE prints the link with a failure, so a failing case can be told apart even when the
  // link is empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(analysis::checkLink(c.link), c.verdict);
  }
}

// pastedLink trims blanks and control bytes (\t, \v, \x01, \x1f, \r, \n) from both ends. A blank
// inside the link is kept, and so is GBK text in front of it. Input made only of blanks trims to
// an empty string.
TEST(LinkChecks, PastedLinkLosesBlanksAndControlCharactersAtEitherEndOnly) {
  const std::string words = gbk::fromUtf8("投票 ");
  const std::pair<std::string, std::string> cases[] = {
      {"http://a/s\r\n", "http://a/s"},
      {" \t\x0b\x01http://a/s \x1f", "http://a/s"},
      {words + "http://a/s\n", words + "http://a/s"},
      {"http://a/s?x= y", "http://a/s?x= y"},
      {" \r\n ", ""},
  };
  for (const auto& [pasted, link] : cases) EXPECT_EQ(analysis::pastedLink(pasted), link);
  // Blanks around the link do not count towards its 8 bytes.
  EXPECT_EQ(analysis::checkLink(analysis::pastedLink(" http://\r\n")), LinkVerdict::TooShort);
}

// isShortLink matches only the plain http form. The https form of the same short link is not
// recognised, so it must first go through plainHttpLink, which also drops any words before the
// scheme. linkPrefix keeps 30 of 40 bytes.
TEST(LinkChecks, HttpsBecomesHttpAndWordsInFrontAreDropped) {
  EXPECT_EQ(analysis::plainHttpLink("https://mp.weixin.qq.com/s/a"), "http://mp.weixin.qq.com/s/a");
  EXPECT_EQ(analysis::plainHttpLink("vote now https://url.cn/x"), "http://url.cn/x");
  EXPECT_EQ(analysis::linkPrefix(std::string(40, 'a')), std::string(30, 'a'));
  EXPECT_TRUE(analysis::namesWeChatHost("http://url.cn/abc", "mp.weixin.qq.com", "url.cn"));
  EXPECT_FALSE(analysis::namesWeChatHost("http://vote.example.com/", "mp.weixin.qq.com", "url.cn"));
  EXPECT_TRUE(analysis::isShortLink("http://url.cn/abc", "url.cn"));
  EXPECT_FALSE(analysis::isShortLink("https://url.cn/abc", "url.cn"));
}

// In every case that finds one, biz is a fixed 14-byte slice after "biz=", whatever those bytes
// hold. That is why "B&supervoteid=" and "tion=show&supe" come out whole. The id keeps leading
// digits only, stops at '&' and keeps at most 29 of them. Inside a widget, the search ends at the
// attribute's first quote. With no quote at all, nothing is found. In plain text, the biz taken is
// the poll link's, not an earlier profile link's.
TEST(PollId, BizAndSupervoteIdCuts) {
  const std::string widget = "<iframe data-src=\"/mp/newappmsgvote";
  const struct {
    const char* what;
    std::string article;
    std::string biz, id;
  } cases[] = {
      {"widget", widget + "?action=show&__biz=MzA5NjY4NTE2OA==&supervoteid=463789275#wechat_redirect\" x>",
       "MzA5NjY4NTE2OA", "463789275"},
      {"digits then &", widget + "?__biz=MzA5NjY4NTE2OA==&supervoteid=1234567890&x=1\">", "MzA5NjY4NTE2OA",
       "1234567890"},
      {"non-digit start", widget + "?__biz=MzA5NjY4NTE2OA==&supervoteid=x123\">", "MzA5NjY4NTE2OA", ""},
      // Without "biz=" the slice starts at byte 4 of the attribute; without the id key at byte 12.
      {"widget without biz=", widget + "?action=show&supervoteid=77\">", "tion=show&supe", "77"},
      {"widget without supervoteid=", widget + "?__biz=MzA5NjY4NTE2OA==&n=12345678901234567890\">",
       "MzA5NjY4NTE2OA", ""},
      {"widget cut at its first quote", widget + "?__biz=AAAAAAAAAAAAAA==\" supervoteid=55", "AAAAAAAAAAAAAA", ""},
      {"widget without a quote", widget + "?__biz=AAAAAAAAAAAAAA==&supervoteid=55", "", ""},
      {"thirty digits keep twenty-nine", widget + "?__biz=B&supervoteid=" + std::string(30, '7') + "\"", "B&supervoteid=",
       std::string(29, '7')},
      {"text: the first biz= names no poll",
       "<a href=\"/mp/profile_ext?action=home&__biz=MzAccount00000==#wechat_redirect\">home</a>" + std::string(80, ' ') +
           "<a href=\"/mp/newappmsgvote?action=show&__biz=MzPoll00000000==&supervoteid=42#w\">vote</a>",
       "MzPoll00000000", "42"},
      {"text without biz=", "supervoteid=9&more", "", "9"},
  };
  // Each case checks both cuts, so a wrong biz cannot hide behind a correct id, nor the other way
  // round.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const analysis::PollId id = analysis::pollIdOf(c.article);
    EXPECT_EQ(id.biz, c.biz);
    EXPECT_EQ(id.supervoteId, c.id);
  }
}

// carriesOfficialPoll accepts either marker alone: the widget's data-src path or the bare word
// "supervoteid". votePageUrl adds the "==" padding back to biz and leaves an empty id empty after
// "supervoteid=".
TEST(PollId, RecognitionAndVotePageUrl) {
  EXPECT_TRUE(analysis::carriesOfficialPoll("x data-src=\"/mp/newappmsgvote y"));
  EXPECT_TRUE(analysis::carriesOfficialPoll("the supervoteid is here"));
  EXPECT_FALSE(analysis::carriesOfficialPoll("<p>plain news</p>"));
  EXPECT_EQ(analysis::votePageUrl("mp.weixin.qq.com", {"MzA5NjY4NTE2OA", ""}),
            "http://mp.weixin.qq.com/mp/newappmsgvote?action=show&__biz=MzA5NjY4NTE2OA==&supervoteid=#wechat_redirect");
}

}  // namespace

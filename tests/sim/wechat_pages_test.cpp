// WeChat's stand-in pages, read the way the client's link intake and poll
// reader read them.
#include "sim_fixture.h"

namespace {

using simtest::cutBefore;
using simtest::has;
using simtest::sliceAt;

// group counts the group headings read before this option, so it is 1 for the first group and 0 if
// an option comes before any heading.
struct Option {
  int group;
  std::string name, count;
};

struct ReadPoll {
  std::string title, permission, expire, voters;
  std::vector<std::string> groups;
  std::vector<Option> options;
};

// The client's marker walk over a poll page kept in UTF-8 (the form in which
// it reads a page that does not convert as a whole).
ReadPoll walk(const std::string& page) {
  const std::string start = "voteInfo={\"title\":\"";
  const size_t at = page.find(start);
  // Without the start marker the data begins at a fixed offset instead.
  const size_t from = at == std::string::npos ? 18 : at + start.size();
  const size_t end = page.find("alert('参数");
  // With no alert, or an alert before the start, the data is empty and every field comes out
  // empty.
  const std::string data = end == std::string::npos || end < from ? "" : page.substr(from, end - from);
  ReadPoll poll;
  // Permission 1 is tested before 2.
  poll.permission = has(data, "vote_permission\":1") ? "1" : has(data, "vote_permission\":2") ? "2" : "";
  // Each skip equals its marker's length, here 13 for expire_time":, so the cut starts at the
  // number and cutBefore stops at the next comma.
  poll.expire = cutBefore(sliceAt(data, "expire_time\":", 13, 30), ",");
  poll.voters = cutBefore(sliceAt(data, "total_person\":", 14, 30), ",");
  poll.title = cutBefore(data, "\",\"v");
  std::string w = data;
  // Each pass handles whichever of "type" and "name" comes first and shortens w by at least four
  // bytes, so the loop ends once neither word remains.
  while (has(w, "type") || has(w, "name")) {
    const size_t t = w.find("type");
    const size_t n = w.find("name");
    if (t != std::string::npos && (n == std::string::npos || t < n)) {
      // A "type" opens a group whose title is the first title":" value still in w, up to 150 bytes
      // before "\",\"options".
      poll.groups.push_back(cutBefore(sliceAt(w, "title\":\"", 8, 150), "\",\"options"));
      w = w.substr(t + 4);
    } else {
      poll.options.push_back({static_cast<int>(poll.groups.size()), cutBefore(sliceAt(w, "name\":\"", 7, 150), "\",\""),
                              cutBefore(sliceAt(w, "cnt\":", 5, 10), ",")});
      const size_t cnt = w.find("\"cnt\"");
      // Cutting past "cnt" moves beyond this option's count; with no count left, dropping four
      // bytes still shortens w.
      w = cnt == std::string::npos ? w.substr(std::min<size_t>(4, w.size())) : w.substr(cnt + 5);
    }
  }
  return poll;
}

// The client's reading of an article: Biz and the poll id, from the widget or from the text.
std::pair<std::string, std::string> bizAndId(const std::string& article) {
  const std::string widget = "data-src=\"/mp/newappmsgvote";
  std::string s;
  std::string biz;
  if (has(article, widget)) {
    // The skip of 27 is the widget marker's length; s then runs to the attribute's closing quote,
    // which it keeps, and is empty when no quote follows.
    s = sliceAt(article, widget, 27, 1000);
    s = s.substr(0, s.find('"') == std::string::npos ? 0 : s.find('"') + 1);
    // The 14 bytes after "biz=" leave out the "==" that follows: "__biz=MzA5NjY4NTE2OA==" gives
    // "MzA5NjY4NTE2OA".
    biz = sliceAt(s, "biz=", 4, 14);
  } else {
    s = article;
    // Each "biz=" is tried in turn, and the first whose 80-byte window, starting at "biz=" itself,
    // also holds supervoteid gives the biz; s stays at that occurrence, so the id is read from
    // there.
    while (has(s, "biz=")) {
      const std::string window = sliceAt(s, "biz=", 0, 80);
      if (has(window, "supervoteid")) {
        biz = sliceAt(window, "biz=", 4, 14);
        break;
      }
      s = s.substr(s.find("biz=") + 4);
    }
  }
  const std::string raw = sliceAt(s, "supervoteid=", 12, 30);
  std::string id;
  // Keeps up to 29 leading digits and stops at the first non-digit, so "463789275&..." gives
  // "463789275".
  for (size_t i = 0; i < raw.size() && i < 29 && raw[i] >= '0' && raw[i] <= '9'; ++i) id += raw[i];
  return {biz, id};
}

class SimWeChat : public simtest::SimFixture {
 protected:
  std::string pollPage(const std::string& biz, const std::string& id) {
    // Appending "==" restores what bizAndId's 14-byte cut left off the biz.
    return wechat("mp.weixin.qq.com", "/mp/newappmsgvote?action=show&__biz=" + biz + "==&supervoteid=" + id)->body;
  }
};

TEST_F(SimWeChat, ShortLinksRedirectWithAndWithoutLocation) {
  const auto found = wechat("url.cn", "/teach5");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->status, 302);
  EXPECT_EQ(found->get_header_value("Location"), "http://mp.weixin.qq.com/s/vote-teacher");
  // This short link answers 302 with no Location header at all, and an unknown one answers 404.
  const auto nowhere = wechat("url.cn", "/empty0");
  EXPECT_EQ(nowhere->status, 302);
  EXPECT_FALSE(nowhere->has_header("Location"));
  EXPECT_EQ(wechat("url.cn", "/unknown")->status, 404);
  // The same path on the article host is no short link.
  EXPECT_EQ(wechat("mp.weixin.qq.com", "/teach5")->status, 404);
}

TEST_F(SimWeChat, ArticlesLeadToTheirPolls) {
  const struct {
    std::string key;
    bool widget;
    std::string biz, id;
  } cases[] = {
      {"vote-teacher", true, "MzA5NjY4NTE2OA", "463789275"},
      {"vote-singers", true, "MzI3MTk4ODU0Mg", "587213946"},
      {"vote-babies", true, "MzU0NDc2OTQ4MQ", "602431187"},
      {"vote-volunteers", true, "MzkxMjM0NTY3OA", "719305524"},
      {"vote-inline", false, "MzA5NjY4NTE2OA", "463789275"},
  };
  for (const auto& c : cases) {
    // A Host carrying ":80" is still served as the article host.
    const auto article = wechat("mp.weixin.qq.com:80", "/s/" + c.key);
    ASSERT_TRUE(article) << c.key;
    EXPECT_EQ(article->status, 200);
    EXPECT_EQ(has(article->body, "data-src=\"/mp/newappmsgvote"), c.widget) << c.key;
    EXPECT_TRUE(has(article->body, "supervoteid"));
    // Each article must yield the biz and id its poll page is served under.
    EXPECT_EQ(bizAndId(article->body), std::make_pair(c.biz, c.id)) << c.key;
    EXPECT_TRUE(has(pollPage(c.biz, c.id), "voteInfo={\"title\":\""));
  }
  // The inline article names the account first, far from any poll id.
  const std::string inlineArticle = wechat("mp.weixin.qq.com", "/s/vote-inline")->body;
  // So for this article bizAndId has to walk past the first "biz=".
  EXPECT_FALSE(has(sliceAt(inlineArticle, "biz=", 0, 80), "supervoteid"));

  const std::string plain = wechat("mp.weixin.qq.com", "/s/plain-news")->body;
  EXPECT_FALSE(has(plain, "supervoteid"));
  EXPECT_FALSE(has(plain, "data-src=\"/mp/newappmsgvote"));
  EXPECT_EQ(wechat("mp.weixin.qq.com", "/s/missing")->status, 404);
}

TEST_F(SimWeChat, PollPagesReadExactlyByTheMarkerWalk) {
  struct Expected {
    std::string biz, id, title, permission, voters;
    size_t groups, options;
    std::vector<std::string> groupTitles;
    std::vector<Option> firstOptions;
  };
  // groups and options are full counts, while groupTitles and firstOptions check only the leading
  // entries in order; in the last case the second option still belongs to group 1 and the third to
  // group 2.
  const Expected cases[] = {
      {"MzA5NjY4NTE2OA", "463789275", "2024年度最美乡村教师评选", "1", "3120", 1, 6, {"候选教师"},
       {{1, "张丽华", "512"}, {1, "王建国", "730"}, {1, "李秀英", "655"}}},
      {"MzI3MTk4ODU0Mg", "587213946", "第三届校园歌手大赛网络人气投票", "2", "8455", 3, 11,
       {"男生组", "女生组", "组合组"}, {{1, "周子轩", "1204"}}},
      {"MzU0NDc2OTQ4MQ", "602431187", "萌宝风采大赛", "1", "960", 1, 5, {"萌宝"},
       {{1, "豆豆", "210"}, {1, "小美\xF0\x9F\x98\x8A", "188"}}},
      {"MzkxMjM0NTY3OA", "719305524", "全市优秀志愿者评选", "2", "52000", 254, 255, {"第1组", "第2组"},
       {{1, "志愿者1", "999"}, {1, "志愿者0", "1000"}, {2, "志愿者2", "998"}}},
  };
  for (const Expected& c : cases) {
    const std::string page = pollPage(c.biz, c.id);
    const ReadPoll poll = walk(page);
    EXPECT_EQ(poll.title, c.title);
    EXPECT_EQ(poll.permission, c.permission);
    EXPECT_EQ(poll.expire, "1893456000");
    EXPECT_EQ(poll.voters, c.voters);
    ASSERT_EQ(poll.groups.size(), c.groups) << c.title;
    ASSERT_EQ(poll.options.size(), c.options) << c.title;
    for (size_t g = 0; g < c.groupTitles.size(); ++g) EXPECT_EQ(poll.groups[g], c.groupTitles[g]);
    for (size_t o = 0; o < c.firstOptions.size(); ++o) {
      EXPECT_EQ(poll.options[o].group, c.firstOptions[o].group) << c.title << " option " << o;
      EXPECT_EQ(poll.options[o].name, c.firstOptions[o].name);
      EXPECT_EQ(poll.options[o].count, c.firstOptions[o].count);
    }
    // The data marker must come before the error alert, or walk would read an empty window.
    EXPECT_LT(page.find("voteInfo={\"title\":\""), page.find("alert('参数错误')"));
  }
}

TEST_F(SimWeChat, OnlyTheEmojiPollFailsToConvertAsAWhole) {
  // A four-byte sequence is what sends the client's reader into its raw mode.
  auto hasFourByteSequence = [](const std::string& page) {
    // Masking the top five bits finds lead bytes of the form 11110xxx, which start exactly the
    // four-byte UTF-8 sequences.
    return std::any_of(page.begin(), page.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xF8) == 0xF0; });
  };
  EXPECT_TRUE(hasFourByteSequence(pollPage("MzU0NDc2OTQ4MQ", "602431187")));
  EXPECT_FALSE(hasFourByteSequence(pollPage("MzA5NjY4NTE2OA", "463789275")));
  EXPECT_FALSE(hasFourByteSequence(pollPage("MzI3MTk4ODU0Mg", "587213946")));
}

TEST_F(SimWeChat, UnknownPollAnswersTheErrorWithoutData) {
  for (const std::string& target : {std::string("/mp/newappmsgvote?action=show&__biz=MzA5NjY4NTE2OA==&supervoteid=1"),
                                    std::string("/mp/newappmsgvote?action=show&__biz=WRONGWRONGWRON==&supervoteid=463789275"),
                                    std::string("/mp/newappmsgvote?action=show&__biz=&supervoteid=")}) {
    const auto page = wechat("mp.weixin.qq.com", target);
    // An unknown biz, an unknown id or both left empty still answer 200; only the alert and the
    // missing voteInfo set the page apart.
    EXPECT_EQ(page->status, 200);
    EXPECT_TRUE(has(page->body, "alert('参数错误')"));
    EXPECT_FALSE(has(page->body, "voteInfo"));
  }
}

}  // namespace

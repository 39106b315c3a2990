// ParsePoll, Utf8ToAnsi, the option captions and the ranks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "analysis/option_caption.h"
#include "analysis/poll.h"
#include "analysis/ranking.h"
#include "analysis/utf8_to_ansi.h"
#include "net/gbk.h"

namespace {

// Converts a UTF-8 literal into the GBK bytes the parser produces, so expected values compare byte
// for byte.
std::string G(const char* utf8) { return gbk::fromUtf8(utf8); }

// A poll page in UTF-8 around the given data, as WeChat sends it.
std::string page(const std::string& data) {
  // The data follows the opening of the title string. The alert line after it is the end marker
  // the parser needs; without it nothing is parsed.
  return "<html><script>var voteInfo={\"title\":\"" + data + ";\nif(!voteInfo){alert('参数错误');}</script></html>";
}

// The count is inserted raw, so tests can give text that is not a number.
std::string option(const std::string& name, const std::string& count) {
  return "{\"name\":\"" + name + "\",\"cnt\":" + count + ",\"id\":1}";
}

std::string group(const std::string& title, const std::vector<std::string>& options) {
  std::string joined;
  for (const std::string& o : options) joined += (joined.empty() ? "" : ",") + o;
  return "{\"type\":1,\"title\":\"" + title + "\",\"options\":[" + joined + "]}";
}

// Closes the title string, then fixes the permission at 1, the expire time at 1893456000 and the
// voters at 3120. Any extra fields go just before vote_subject.
std::string data(const std::string& title, const std::vector<std::string>& groups, const std::string& extra = "") {
  std::string joined;
  for (const std::string& g : groups) joined += (joined.empty() ? "" : ",") + g;
  return title + "\",\"vote_permission\":1,\"expire_time\":1893456000,\"total_person\":3120," + extra +
         "\"vote_subject\":[" + joined + "],\"super_vote_id\":1}";
}

// A four-byte sequence anywhere, or a truncated or invalid lead byte, empties the whole result. A
// character that GBK lacks becomes "?" without failing. The long case checks that conversion goes
// on past the first thousand bytes.
TEST(Utf8ToAnsi, AcceptanceRuleAndConversion) {
  const struct {
    const char* what;
    std::string utf8;
    std::string gbk;
  } cases[] = {
      {"ascii", "abc 123", "abc 123"},
      {"chinese", "投票", G("投票")},
      {"empty", "", ""},
      {"emoji rejects the whole text", "a\xF0\x9F\x98\x8A", ""},
      {"emoji before a chinese character", "\xF0\x9F\x98\x8A投", ""},
      {"truncated at the end", "ab\xE6\x8A", ""},
      {"lead without a continuation", "\xC3(", ""},
      // The rule looks at bit 0x20 only: a stray continuation pair passes as a two-byte sequence.
      {"continuation bytes as a pair", "\x80\x80", std::string(1, '\0')},
      {"character outside GBK", "\xE0\xB8\x81", "?"},
      {"latin with a GBK form", "\xC3\xA9", G("é")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(analysis::utf8ToAnsi(c.utf8), c.gbk);
  }
  const std::string longText = std::string(1000, 'x') + "投" + std::string(13, 'y');
  EXPECT_EQ(analysis::utf8ToAnsi(longText), std::string(1000, 'x') + G("投") + std::string(13, 'y'));
}

// A page that converts whole keeps rawPage false. Permission 1 reads as NotFollowing. 1893456000
// is 00:00 UTC, shown at +8 hours. Options are numbered from 1 in their group, and index counts
// them across the page.
TEST(ParsePoll, OneGroupOfThreeOptions) {
  const analysis::PollInfo poll = analysis::parsePoll(page(data(
      "最美教师", {group("候选教师", {option("张丽华", "512"), option("王建国", "730"), option("李秀英", "655")})})));
  EXPECT_FALSE(poll.rawPage);
  EXPECT_EQ(poll.title, G("最美教师"));
  EXPECT_EQ(poll.followRule, analysis::FollowRule::NotFollowing);
  EXPECT_EQ(poll.voters, "3120");
  EXPECT_EQ(poll.closingTime, "2030-01-01 08:00:00");
  ASSERT_EQ(poll.groups.size(), 1u);
  EXPECT_EQ(poll.groups[0].number, 1);
  EXPECT_EQ(poll.groups[0].title, G("候选教师"));
  EXPECT_EQ(poll.groups[0].firstOption, 0u);
  EXPECT_EQ(poll.groups[0].optionCount, 3u);
  ASSERT_EQ(poll.options.size(), 3u);
  const char* names[] = {"张丽华", "王建国", "李秀英"};
  const char* counts[] = {"512", "730", "655"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(poll.options[i].groupNumber, 1);
    EXPECT_EQ(poll.options[i].number, static_cast<int>(i + 1));
    EXPECT_EQ(poll.options[i].index, i);
    EXPECT_EQ(poll.options[i].name, G(names[i]));
    EXPECT_EQ(poll.options[i].countText, counts[i]);
  }
  EXPECT_EQ(analysis::optionCaption(poll.options[0], false), G("[第1项] 张丽华-->512票"));
  EXPECT_EQ(analysis::contestantEntry(poll.options[2], false), G("[第3项] 李秀英"));
}

// An empty group still takes a number and contributes no options, so the third group's first
// option sits at index 2. With several groups, captions and entries name the group as well.
TEST(ParsePoll, SeveralGroupsNumberTheirOptionsAfresh) {
  const analysis::PollInfo poll = analysis::parsePoll(page(data(
      "歌手", {group("男生组", {option("周子轩", "1204"), option("吴昊", "998")}), group("空组", {}),
               group("女生组", {option("林小雨", "2210")})})));
  ASSERT_EQ(poll.groups.size(), 3u);
  EXPECT_EQ(poll.groups[1].optionCount, 0u);
  EXPECT_EQ(poll.groups[2].number, 3);
  EXPECT_EQ(poll.groups[2].firstOption, 2u);
  EXPECT_EQ(poll.groups[2].optionCount, 1u);
  ASSERT_EQ(poll.options.size(), 3u);
  EXPECT_EQ(poll.options[2].groupNumber, 3);
  EXPECT_EQ(poll.options[2].number, 1);
  const std::vector<std::string> captions = analysis::optionCaptions(poll);
  EXPECT_EQ(captions[2], G("[第3分组,第1项] 林小雨-->2210票"));
  EXPECT_EQ(analysis::contestantEntry(poll.options[1], true), G("[第1分组,第2项] 吴昊"));
}

// The emoji makes the page fail as a whole, so rawPage is set and each field is converted on its
// own. Only the failing name is replaced by a fixed notice, and only the failing group title by
// the default one. Counts and the other fields come through unchanged.
TEST(ParsePoll, RawPageConvertsFieldByFieldAndReplacesOnlyTheEmojiName) {
  const analysis::PollInfo poll = analysis::parsePoll(
      page(data("萌宝大赛", {group("萌宝", {option("豆豆", "210"), option("小美\xF0\x9F\x98\x8A", "188")}),
                             group("表情\xF0\x9F\x98\x8A", {option("乐乐", "240")})})));
  EXPECT_TRUE(poll.rawPage);
  EXPECT_EQ(poll.title, G("萌宝大赛"));
  ASSERT_EQ(poll.options.size(), 3u);
  EXPECT_EQ(poll.options[0].name, G("豆豆"));
  EXPECT_EQ(poll.options[1].name, G("此选手名字有特殊符号解码失败,请自助填写选手名字"));
  EXPECT_EQ(poll.options[1].countText, "188");
  EXPECT_EQ(poll.groups[0].title, G("萌宝"));
  EXPECT_EQ(poll.groups[1].title, G("分组"));
  EXPECT_EQ(poll.voters, "3120");
}

// Without the end marker, or with it before the data, nothing is parsed. Permission 2 gives
// MustFollow. A comma too far after total_person leaves voters empty. An expire_time that is not a
// number drops only the closing time.
TEST(ParsePoll, FieldsThatAreMissingOrOdd) {
  const struct {
    const char* what;
    std::string page;
    analysis::FollowRule follow;
    std::optional<std::string> closing;
    std::string voters;
    size_t groups, options;
  } cases[] = {
      {"no end marker", "voteInfo={\"title\":\"" + data("t", {group("g", {option("a", "1")})}),
       analysis::FollowRule::None, std::nullopt, "", 0, 0},
      {"end marker first", "alert('参数错误');voteInfo={\"title\":\"" + data("t", {}), analysis::FollowRule::None,
       std::nullopt, "", 0, 0},
      {"must follow, far comma", page("t\",\"vote_permission\":2,\"total_person\":" + std::string(30, '9') + ",x"),
       analysis::FollowRule::MustFollow, std::nullopt, "", 0, 0},
      {"expire_time not a number", page("t\",\"expire_time\":\"soon\",\"total_person\":7,"), analysis::FollowRule::None,
       std::nullopt, "7", 0, 0},
      // An option before any group head opens an implicit group; a key holding "name" counts as an option.
      // Without its marker a field is cut from a fixed place of the data.
      {"option before a head", page("t\",\"nickname\":\"x\",\"cnt\":3," + group("g", {option("a", "1")})),
       analysis::FollowRule::None, std::nullopt, ":\"x\"", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const analysis::PollInfo poll = analysis::parsePoll(c.page);
    EXPECT_EQ(poll.followRule, c.follow);
    EXPECT_EQ(poll.closingTime, c.closing);
    EXPECT_EQ(poll.voters, c.voters);
    EXPECT_EQ(poll.groups.size(), c.groups);
    EXPECT_EQ(poll.options.size(), c.options);
  }
  // The implicit group takes the default title, so the real group after it becomes number 2.
  const analysis::PollInfo implicit =
      analysis::parsePoll(page("t\",\"nickname\":\"x\",\"cnt\":3," + group("g", {option("a", "1")})));
  EXPECT_EQ(implicit.groups[0].title, G("分组"));
  EXPECT_EQ(implicit.options[0].groupNumber, 1);
  EXPECT_EQ(implicit.options[1].groupNumber, 2);
}

// Here 127 groups of two fill 254 options, and the 255th starts group 128 and ends the options.
// Groups then go on empty up to number 254, the size that kMaxGroups must have.
TEST(ParsePoll, GroupsAndOptionsBeyondTheBoardAreLeftOff) {
  std::vector<std::string> groups;
  for (int g = 1; g <= 300; ++g) groups.push_back(group("g" + std::to_string(g), {option("a", "1"), option("b", "2")}));
  const analysis::PollInfo poll = analysis::parsePoll(page(data("big", groups)));
  EXPECT_EQ(poll.groups.size(), analysis::kMaxGroups);
  EXPECT_EQ(poll.options.size(), analysis::kMaxOptions);
  EXPECT_EQ(poll.groups[127].optionCount, 1u);  // the 255th option is the first of group 128
  EXPECT_EQ(poll.groups[128].optionCount, 0u);
  EXPECT_EQ(poll.groups.back().number, 254);
}

// The closing time is China Standard Time on any machine.
TEST(ClosingTime, ChinaStandardTimeUnderAnyZone) {
  // TZ is saved and put back, and tzset runs after each change so the zone takes effect.
  // 1700150400 is 16:00 UTC, which shows as midnight of the next day at +8 hours in every zone.
  const char* saved = std::getenv("TZ");
  const std::string restore = saved ? saved : "";
  for (const char* zone : {"America/New_York", "Asia/Kolkata"}) {
    SCOPED_TRACE(zone);
    setenv("TZ", zone, 1);
    tzset();
    EXPECT_EQ(analysis::closingTimeOf("1700150400"), "2023-11-17 00:00:00");  // 16:00:00 UTC
    EXPECT_EQ(analysis::closingTimeOf("1700100754"), "2023-11-16 10:12:34");  // 02:12:34 UTC
  }
  saved ? setenv("TZ", restore.c_str(), 1) : unsetenv("TZ");
  tzset();

  // The limits follow from adding the 8-hour offset of 28800 s: 2147454847 + 28800 = 2147483647
  // and -2147512448 + 28800 = -2147483648. One second beyond either end gives no closing time.
  // Blanks and a fraction are accepted; trailing letters and empty text are not.
  const struct {
    const char* text;
    std::optional<std::string> shown;
  } cases[] = {
      {"1893456000", "2030-01-01 08:00:00"},
      {" 1893456000.9 ", "2030-01-01 08:00:00"},
      {"+0", "1970-01-01 08:00:00"},
      {"2147454847", "2038-01-19 03:14:07"},  // the last second of 32 bits
      {"2147454848", std::nullopt},
      {"-2147512448", "1901-12-13 20:45:52"},
      {"-2147512449", std::nullopt},
      {"1e300", std::nullopt},
      {"nan", std::nullopt},
      {"", std::nullopt},
      {"12abc", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(analysis::closingTimeOf(c.text), c.shown);
  }
}

// A tie at the top ranks 1. rankOnPage counts across all groups: 45 trails only the 50 of the
// other group, so it ranks 2. When the target leads, groupTop is 0 and runnerUp holds the next
// count. A name matches bare and blank-padded, and of two equal names the later one wins.
TEST(RankTarget, RanksOnThePageAndInTheGroup) {
  using Counts = std::vector<std::vector<const char*>>;
  const struct {
    const char* what;
    Counts groups;
    std::string target;
    bool found;
    size_t index;
    int votes, onPage, inGroup, top;
    std::optional<int> runnerUp;  // the greatest other count of the group when the target leads it
  } cases[] = {
      {"tie at the top counts as the top", {{"10", "30", "30", "5"}}, "[第2项] b1", true, 1, 30, 1, 1, 0, 30},
      {"last in its group", {{"10", "30", "20"}}, "[第1项] a1", true, 0, 10, 3, 3, 30, std::nullopt},
      {"leads its group, second on the page", {{"50", "40"}, {"45", "10"}}, "[第2分组,第1项] a2", true, 2, 45, 2, 1, 0,
       10},
      {"a bare name matches", {{"10", "30", "20"}}, " c1 ", true, 2, 20, 2, 2, 30, std::nullopt},
      {"the same name in two groups: the later counts", {{"7", "9"}, {"3", "9"}}, "b", true, 3, 9, 1, 1, 0, 3},
      {"alone in its group", {{"-7"}}, "a1", true, 0, -7, 1, 1, 0, std::nullopt},
      {"no match", {{"1", "2"}}, "nobody", false, 0, 0, 0, 0, 0, std::nullopt},
      {"empty target marks nothing", {{"1", "2"}}, "  ", false, 0, 0, 0, 0, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    analysis::PollInfo poll;
    for (size_t g = 0; g < c.groups.size(); ++g) {
      for (size_t k = 0; k < c.groups[g].size(); ++k) {
        // Names a1, b1, c1 in the first group and a2, b2 in the second; "b" alone in the two-group case.
        std::string name = std::string(1, static_cast<char>('a' + k)) + std::to_string(g + 1);
        // Only the two-group case renames its options, to x0, b, x1, b, so that "b" appears in
        // both groups.
        if (std::string(c.what).starts_with("the same")) name = k == 1 ? "b" : "x" + std::to_string(g);
        // index is the option's place across the whole page, taken before it is pushed.
        poll.options.push_back({static_cast<int32_t>(g + 1), static_cast<int32_t>(k + 1), name, c.groups[g][k],
                                poll.options.size()});
      }
      poll.groups.push_back({static_cast<int32_t>(g + 1), "g", 0, c.groups[g].size()});
    }
    // An empty result means a count could not be read. found=false means the counts were readable
    // but no option matched.
    const auto ranks = analysis::rankTarget(poll, analysis::optionCaptions(poll), G(c.target.c_str()));
    ASSERT_TRUE(ranks);
    EXPECT_EQ(ranks->found, c.found);
    if (!c.found) {
      EXPECT_TRUE(ranks->marked.empty());
      continue;
    }
    EXPECT_EQ(ranks->index, c.index);
    EXPECT_EQ(ranks->votes, c.votes);
    EXPECT_EQ(ranks->rankOnPage, c.onPage);
    EXPECT_EQ(ranks->rankInGroup, c.inGroup);
    EXPECT_EQ(ranks->groupTop, c.top);
    EXPECT_EQ(ranks->runnerUp, c.runnerUp);
  }
}

// One unreadable count anywhere in the poll makes the whole ranking fail, even though the target's
// own count of 5 is fine. "99999999999" does not fit in 32 bits.
TEST(RankTarget, ACountThatIsNoIntegerRanksNothing) {
  for (const char* count : {"", "12x", "99999999999"}) {
    SCOPED_TRACE(count);
    analysis::PollInfo poll;
    poll.options = {{1, 1, "a", "5", 0}, {1, 2, "b", count, 1}};
    EXPECT_FALSE(analysis::rankTarget(poll, analysis::optionCaptions(poll), "a"));
  }
}

}  // namespace

namespace {

// A vote count is a signed 32-bit decimal; expire_time a decimal floating-point
// number between blanks, read into whole seconds since 1970.
TEST(PollNumbers, CountsAreDecimalAndTheExpireTimeAFloatBetweenBlanks) {
  // Counts accept a sign and blanks but not hexadecimal or an exponent. expire_time accepts
  // fractions, exponents and underflow to 0. 1e15 still fits 64 bits but gives no closing time;
  // 1e300 gives neither.
  const struct {
    const char* what;
    std::string count, expireTime;
    std::optional<int32_t> votes;  // none: the pass cannot rank
    std::optional<int64_t> expire;
    std::optional<std::string> closing;
  } cases[] = {
      {"decimal count", "16", "1893456000", 16, 1893456000, "2030-01-01 08:00:00"},
      {"signed counts", "-3", "1893456000", -3, 1893456000, "2030-01-01 08:00:00"},
      {"plus sign", "+4", "1893456000", 4, 1893456000, "2030-01-01 08:00:00"},
      {"blanks around a count", " 12 ", "1893456000", 12, 1893456000, "2030-01-01 08:00:00"},
      // The page's count is cut from a 10-byte window that must hold its comma too.
      {"nine digits", "999999999", "1893456000", 999999999, 1893456000, "2030-01-01 08:00:00"},
      {"hexadecimal $FF", "$FF", "1893456000", std::nullopt, 1893456000, "2030-01-01 08:00:00"},
      {"hexadecimal x1F", "x1F", "1893456000", std::nullopt, 1893456000, "2030-01-01 08:00:00"},
      {"hexadecimal 0x10", "0x10", "1893456000", std::nullopt, 1893456000, "2030-01-01 08:00:00"},
      {"count with an exponent", "1e3", "1893456000", std::nullopt, 1893456000, "2030-01-01 08:00:00"},
      {"blanks around expire_time", "7", " \t1893456000\r\n", 7, 1893456000, "2030-01-01 08:00:00"},
      {"fraction truncated", "7", "1893456000.9", 7, 1893456000, "2030-01-01 08:00:00"},
      {"negative fraction toward zero", "7", "-1.5", 7, -1, "1970-01-01 07:59:58"},
      {"exponent", "7", "1.8934560e9", 7, 1893456000, "2030-01-01 08:00:00"},
      {"too small reads as 0", "7", "1e-400", 7, 0, "1970-01-01 08:00:00"},
      {"a second sign", "7", "+-5", 7, std::nullopt, std::nullopt},
      {"a NUL before it", "7", std::string("\0" "160", 4), 7, std::nullopt, std::nullopt},
      {"a vertical tab", "7", "\v160", 7, std::nullopt, std::nullopt},
      {"an underscore", "7", "1_600", 7, std::nullopt, std::nullopt},
      {"hexadecimal", "7", "0x10", 7, std::nullopt, std::nullopt},
      {"infinity", "7", "inf", 7, std::nullopt, std::nullopt},
      {"too large for a closing time", "7", "1e15", 7, 1000000000000000, std::nullopt},
      {"too large for any", "7", "1e300", 7, std::nullopt, std::nullopt},
  };
  // Each case changes only the expire_time text and option b's count, and the ranking targets "b".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const analysis::PollInfo poll =
        analysis::parsePoll(page("t\",\"expire_time\":" + c.expireTime + ",\"total_person\":7,\"vote_subject\":[" +
                                 group("g", {option("a", "5"), option("b", c.count)}) + "]}"));
    EXPECT_EQ(poll.expireTime, c.expire);
    EXPECT_EQ(poll.closingTime, c.closing);
    ASSERT_EQ(poll.options.size(), 2u);
    // Whether ranks exist must follow whether b's count could be read.
    const auto ranks = analysis::rankTarget(poll, analysis::optionCaptions(poll), "b");
    ASSERT_EQ(ranks.has_value(), c.votes.has_value());
    if (ranks) {
      EXPECT_EQ(ranks->votes, *c.votes);
    }
  }
}

}  // namespace

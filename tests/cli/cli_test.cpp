// tolvaro-cli parse and analyse: the JSON they print and the exit code and
// message of every way a pass ends.
#include <QTemporaryDir>
#include <functional>
#include <nlohmann/json.hpp>

#include "cli/cli_fixture.h"
#include "net/settings_options.h"

namespace {

using nlohmann::json;

TEST_F(CliTest, EveryEndHasItsExitCodeAndTheWindowsMessage) {
  using Arrange = std::function<void(sim::SimServer&)>;
  const Arrange nothing = [](sim::SimServer&) {};
  const struct Case {
    const char* what;
    QStringList arguments;
    Arrange arrange;
    int exitCode;
    QString err;  // whole, or the start of a usage message; none after a poll read
  } cases[] = {
      {"a poll read", withLink("analyse", article("vote-teacher")), nothing, 0, ""},
      {"a link pasted with a line break", withLink("analyse", article("vote-teacher") + "\r\n"), nothing, 0, ""},
      {"no link", {"analyse"}, nothing, 1, "Expected a command (parse, analyse, watch or history) and its FILE or LINK.\n"},
      {"unknown command", {"rank", "x"}, nothing, 1, "Expected a command"},
      {"unknown option", withLink("analyse", article("vote-teacher"), {"--verbose"}), nothing, 1,
       "Unknown option 'verbose'."},
      {"--interval outside watch", withLink("analyse", article("vote-teacher"), {"--interval", "5"}), nothing, 1,
       "--interval, --csv and --notify belong to watch."},
      {"--notify outside watch", withLink("analyse", article("vote-teacher"), {"--notify"}), nothing, 1,
       "--interval, --csv and --notify belong to watch."},
      {"a bad --connect-to", withLink("analyse", article("vote-teacher"), {"--connect-to", "mp.weixin.qq.com:80"}),
       nothing, 1, "--connect-to mp.weixin.qq.com:80: expected HOST:PORT:ADDR:PORT"},
      {"a link of 7 bytes", withLink("analyse", "http://"), nothing, 2,
       U("输入的网址不正确，或者没有填入网址，请用手机进入投票页面复制网址\n")},
      {"a link of 7 bytes between blanks", withLink("analyse", " http:// \n"), nothing, 2,
       U("输入的网址不正确，或者没有填入网址，请用手机进入投票页面复制网址\n")},
      {"the scheme past byte 30", withLink("analyse", QString(24, 'w') + article("vote-teacher")), nothing, 2,
       U("输入的网址不正确，不是正确的网址格式，网址前缺失：http://或https://\n")},
      {"the article fetch fails", withLink("analyse", article("vote-teacher")),
       [](sim::SimServer& s) { s.scriptFault(sim::Site::WeChat, "/s/vote-teacher", answer(500, "")); }, 3,
       U("分析网址错误-请检查网址是否输入正确，或将软件重新打开尝试。\n")},
      {"the poll fetch fails", withLink("analyse", article("vote-teacher")),
       [](sim::SimServer& s) { s.scriptFault(sim::Site::WeChat, "/mp/newappmsgvote", answer(500, "")); }, 3,
       U("网络错误2，请重新打开软件，或者重新点击获取按钮\n")},
      // The window's box breaks these into lines; stderr gets each on one line.
      {"a plain article", withLink("analyse", article("plain-news")), nothing, 4,
       U("该网址没有找到投票按钮。请填入 带有投票按钮的投票网址 PS：该网址没有投票选项，只是一个图文网址\n")},
      {"a third-party host", withLink("analyse", "http://vote.example.com/act/123"), nothing, 4,
       U("您的投票非基于腾讯微信平台（或为电脑网页投票）， 属第三方举办的投票活动请在[发布投票任务]栏目中 "
         "自行填写投票步骤。 具体方法请观看软件操作教程视频。\n")},
      {"counts that are no integers", withLink("analyse", article("vote-teacher")),
       [](sim::SimServer& s) {
         // The count "many" is a quoted string, not a number, so the poll parses but cannot be
         // ranked, which ends the run with exit code 5.
         s.scriptFault(sim::Site::WeChat, "/mp/newappmsgvote",
                       answer(200,
                              "voteInfo={\"title\":\"T\",\"vote_subject\":[{\"type\":1,\"title\":\"g\",\"options\":["
                              "{\"name\":\"a\",\"cnt\":\"many\",\"id\":1}]}]};alert('参数错误');"));
       },
       5, U("投票数据异常，无法计算排名，请重新点击分析网址\n")},
  };
  // SCOPED_TRACE tags every failure below with the case's description.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange(server);
    const CliRun run = runCli(c.arguments);
    // Faults are cleared right after the run, so a fault scripted for one case cannot leak into
    // the next case's fetches.
    server.clearFaults();
    EXPECT_EQ(run.exitCode, c.exitCode);
    // A successful run is checked here only for valid JSON and an empty stderr; the printed fields
    // are checked by the tests below.
    if (c.exitCode == 0) {
      EXPECT_TRUE(json::accept(run.out.toStdString()));
      EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    } else if (c.exitCode == 1) {
      EXPECT_TRUE(run.err.startsWith(c.err)) << run.err.toStdString();
    } else {
      // A mapping given on the command line is the user's own: no hint follows.
      EXPECT_EQ(run.err, c.err);
    }
    // No failing run may print partial JSON to stdout.
    if (c.exitCode != 0) {
      EXPECT_TRUE(run.out.isEmpty());
    }
    if (c.exitCode == 1) {
      EXPECT_TRUE(run.err.endsWith("Try 'tolvaro-cli --help'.\n")) << run.err.toStdString();
    }
  }
}

// This test depends on the build's own --connect-to list and is skipped when that list has no
// entry for the WeChat host.
TEST_F(CliTest, AFetchThroughABuiltInMappingThatFailsNamesTheMappingOnASecondLine) {
  const QString link = article("no-such-article");
  // connectToEntryFor picks the built-in entry that applies to the link's host; the second line of
  // the error must quote exactly that entry.
  const std::optional<std::string> entry = connectToEntryFor(link.toStdString(), Settings::fromBuild().connectTo);
  if (!entry) GTEST_SKIP() << "this build maps no WeChat host";
  // Whatever listens at the mapped address, if anything, holds no such article.
  const CliRun run = runCli({"analyse", link});
  // The link is given without connectTo(), so the build's mapping is used. The message is the same
  // as the plain article-fetch failure, followed by one extra line that names the mapping and how
  // to clear it.
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.err, U("分析网址错误-请检查网址是否输入正确，或将软件重新打开尝试。\n") +
                         "The fetch went through the built-in --connect-to " + QString::fromStdString(*entry) +
                         "; --connect-to \"\" clears it.\n");
  EXPECT_TRUE(run.out.isEmpty());
}

// The short link leads to the demo poll, which has six candidates in one group.
TEST_F(CliTest, AnalysePrintsThePollTheRanksAndNothingElse) {
  const CliRun run = runCli(withLink("analyse", "http://url.cn/teach5", {"--target", U("李秀英")}));
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Builds one option's JSON. The index is 0-based, number is index + 1, and the caption is "[第n项]
  // name-->count票". For example, option(2, "李秀英", "655") gives number 3 and the caption "[第3项]
  // 李秀英-->655票".
  const auto option = [](int index, const char* name, const char* count) {
    return json{
        {"index", index},      {"group", 1},
        {"number", index + 1}, {"name", name},
        {"count_text", count}, {"caption", "[第" + std::to_string(index + 1) + "项] " + name + "-->" + count + "票"}};
  };
  // 李秀英 has 655 votes and is beaten only by 王建国 with 730. That gives rank 2 both on the page and
  // in the group, and group_top is the leader's 730.
  const json expected = {
      {"raw_page", false},
      {"title", "2024年度最美乡村教师评选"},
      {"follow_rule", "not_following"},
      {"closing_time", "2030-01-01 08:00:00"},
      {"voters", "3120"},
      {"groups", json::array({{{"number", 1}, {"title", "候选教师"}, {"first_option", 0}, {"option_count", 6}}})},
      {"options", json::array({option(0, "张丽华", "512"), option(1, "王建国", "730"), option(2, "李秀英", "655"),
                               option(3, "赵明", "128"), option(4, "陈静", "301"), option(5, "刘洋", "77")})},
      {"target",
       {{"text", "李秀英"},
        {"found", true},
        {"index", 2},
        {"group", 1},
        {"votes", 655},
        {"rank_on_page", 2},
        {"rank_in_group", 2},
        {"group_top", 730}}}};
  // The whole document is compared, so any extra key or different value fails the test.
  EXPECT_EQ(json::parse(run.out.toStdString()), expected);
}

// The page is written by the test itself, so parse works offline, on exactly these bytes.
TEST_F(CliTest, ParseReadsASavedPageWithTheTargetAbsentOrUnnamed) {
  QTemporaryDir dir;
  const QString path = dir.filePath("poll.html");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // 0xFF is no UTF-8, so the page is read field by field and the voters stay raw: no GBK either.
  file.write(
      "<script>var voteInfo={\"title\":\"\xE6\x8A\x95\xE7\xA5\xA8\",\"vote_permission\":2,"
      "\"expire_time\":1893456000,\"total_person\":9\xFF"
      "9,\"vote_subject\":[{\"type\":1,\"title\":\"g\","
      "\"options\":[{\"name\":\"a\",\"cnt\":3,\"id\":1},{\"name\":\"b\",\"cnt\":5,\"id\":2}]}]};"
      "\nif(!voteInfo){alert('参数错误');}</script>");
  // The file is closed here so its bytes are on disk before the CLI opens it.
  file.close();

  const struct {
    const char* what;
    QStringList more;
    json target;
  } cases[] = {
      {"no target", {}, nullptr},
      {"a target on the page that leads",
       {"--target", " b "},
       {{"text", " b "},
        {"found", true},
        {"index", 1},
        {"group", 1},
        {"votes", 5},
        {"rank_on_page", 1},
        {"rank_in_group", 1},
        {"group_top", 0}}},
      {"a target not on the page",
       {"--target", "z"},
       {{"text", "z"},
        {"found", false},
        {"index", nullptr},
        {"group", nullptr},
        {"votes", nullptr},
        {"rank_on_page", nullptr},
        {"rank_in_group", nullptr},
        {"group_top", nullptr}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CliRun run = runCli(QStringList{"parse", path} + c.more);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const json poll = json::parse(run.out.toStdString());
    // Parsing this file reports raw_page true, where the analyse run above reported false.
    EXPECT_EQ(poll["raw_page"], true);
    EXPECT_EQ(poll["title"], "投票");
    // vote_permission 2 in the page is reported as "must_follow".
    EXPECT_EQ(poll["follow_rule"], "must_follow");
    // The 0xFF byte comes out as U+FFFD, which is the bytes EF BF BD in UTF-8, between the two 9s.
    EXPECT_EQ(poll["voters"],
              "9\xEF\xBF\xBD"
              "9");
    EXPECT_EQ(poll["options"][1]["caption"], "[第2项] b-->5票");
    // Each case works as follows. " b " keeps its blanks in text but still matches "b". With 5
    // votes against 3, b leads, so both ranks are 1 and group_top is 0. "z" is not found, and
    // every other field is null.
    EXPECT_EQ(poll["target"], c.target);
  }

  // A file that does not exist is a usage-level error: exit code 1, with the message starting with
  // the path.
  const CliRun missing = runCli({"parse", dir.filePath("none.html")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.startsWith(dir.filePath("none.html") + ": ")) << missing.err.toStdString();
}

// Only plain decimal counts, optionally negative, are read. Hexadecimal forms and exponents are
// rejected with exit code 5 and the unrankable-data message.
TEST_F(CliTest, ParseReadsVoteCountsAsDecimalsOnly) {
  QTemporaryDir dir;
  const QString path = dir.filePath("poll.html");
  const struct {
    const char* count;
    int exitCode;
  } cases[] = {{"16", 0}, {"-16", 0}, {"$FF", 5}, {"x1F", 5}, {"0x10", 5}, {"1e3", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The count is inserted without quotes, so the CLI sees it as the raw token in the page.
    file.write(QByteArray("<script>var voteInfo={\"title\":\"T\",\"vote_subject\":[{\"type\":1,\"title\":\"g\","
                          "\"options\":[{\"name\":\"a\",\"cnt\":") +
               c.count + ",\"id\":1}]}]};\nif(!voteInfo){alert('参数错误');}</script>");
    file.close();
    const CliRun run = runCli({"parse", path, "--target", "a"});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    if (c.exitCode == 0) {
      // std::stoi gives the expected votes; for example, "-16" must come out as -16.
      EXPECT_EQ(json::parse(run.out.toStdString())["target"]["votes"], std::stoi(c.count));
    } else {
      EXPECT_EQ(run.err, U("投票数据异常，无法计算排名，请重新点击分析网址\n"));
      EXPECT_TRUE(run.out.isEmpty());
    }
  }
}

}  // namespace

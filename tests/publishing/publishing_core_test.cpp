// The publishing rules on their own: the steps check, the vote body, the
// alert cut, the /api.php address and its outcome classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/gbk.h"
#include "publishing/page_task.h"
#include "publishing/publish_answer.h"
#include "publishing/vote_task.h"
#include "sim/forms.h"

namespace {

// This turns a UTF-8 literal into GBK bytes, the form the publishing code reads and writes.
std::string G(const char* utf8) { return gbk::fromUtf8(utf8); }

// The first sentence of the hint alone passes. Either of the two later phrases, anywhere in the
// steps, means they must be written. Empty steps pass.
TEST(PublishingCore, StepsStillHoldingTheHintMustBeWritten) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {G("官方投票自动生成步骤。三方投票请认真填写投票步骤，请看视频教程或者范例"), true},
      {G("关注城南社区 投18号 官方投票自动生成步骤。三方投票请认真填写投票步骤，请看视频教程或者范例"), true},
      {G("xx三方投票请认真填写投票步骤"), true},
      {G("进入网址 请看视频教程或者范例"), true},
      {G("官方投票自动生成步骤。"), false},
      {G("   直接投  张三"), false},
      {"", false},
  };
  for (const auto& [steps, refused] : cases) {
    SCOPED_TRACE(gbk::toUtf8(steps));
    EXPECT_EQ(publishing::stepsNeedWriting(steps), refused);
  }
}

// Steps, link and follow account are form-encoded: lowercase hex, space as "+", "*" kept.
// speedLimit and quantity go raw and untrimmed. dj=3, dq empty, is=1 and a trailing "1=+" are
// fixed.
TEST(PublishingCore, VoteBodyEncodesStepsLinkAndAccountOnly) {
  publishing::VoteTask task;
  task.steps = G("投 1号 a&b=c+d");
  task.link = "http://v.cn/x?a=1&b=2";
  task.multiAccountTakeover = false;
  task.speedLimit = "-5";
  task.oncePerAccount = false;
  task.quantity = " 12";
  task.followAccount = G("城南*社区");
  EXPECT_EQ(publishing::voteTaskBody(task),
            "yq=%cd%b6+1%ba%c5+a%26b%3dc%2bd&wz=http%3a%2f%2fv.cn%2fx%3fa%3d1%26b%3d2&drjs=4&dj=3&xs=-5"
            "&dq=&is=1&sl= 12&gzh=%b3%c7%c4%cf*%c9%e7%c7%f8&1=+");
}

// The reason is the cutBefore of end on a 1000-byte sliceAt with skip 15, the start marker's
// length. Without a start marker the slice begins at byte 15, so "0123456789abcdefgh" gives
// "efgh".
TEST(PublishingCore, PlatformReasonIsCutFromTheAlert) {
  const std::string start = "<script>alert(\"";
  const std::string end = "\");</script>";
  struct Case {
    const char* what;
    std::string answer;
    std::string reason;
  };
  // 988 bytes plus the 12-byte end marker fill the 1000-byte slice exactly; 989 push the end
  // marker out.
  const std::string text988(988, 'r');
  const std::string text989(989, 'r');
  const std::vector<Case> cases = {
      {"gbk reason", "<html>" + start + G("余额不足") + end + "</html>", G("余额不足")},
      {"988 bytes fit the cut", start + text988 + end, text988},
      {"989 bytes push the end marker out", start + text989 + end, ""},
      {"only the first end marker counts", start + "a" + end + "b" + end, "a"},
      {"end marker only: from byte 15", "0123456789abcdefgh" + end, "efgh"},
      {"neither marker", "platform down", ""},
      {"start marker only", start + "never closed", ""},
      {"empty reason", start + end, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(publishing::platformReason(c.answer), c.reason);
  }
}

// Only the alert script form counts as published, and only a 302 redirect does.
TEST(PublishingCore, PublishedAnswersAndRedirects) {
  EXPECT_TRUE(publishing::isPublishedAnswer(G("<script>alert(\"发布成功哈哈\");</script>")));
  EXPECT_FALSE(publishing::isPublishedAnswer(G("发布成功")));
  EXPECT_TRUE(publishing::isPublishedRedirect("HTTP/1.1 302 Found"));
  EXPECT_FALSE(publishing::isPublishedRedirect("HTTP/1.1 301 Moved Permanently"));
}

// The base is kept as given, port included. user and pass use uppercase query encoding, yq and wz
// use lowercase form encoding, and sl is written in decimal.
TEST(PublishingCore, PageTaskAddressCarriesItsFieldsInOrder) {
  const std::string base = "http://p.example:8080";
  EXPECT_EQ(publishing::pageTaskUrl(base, G("张 三"), "t#k&1", publishing::PageTask::Read, 25, "http://a.cn/?x=1&y"),
            base + "/api.php?user=%D5%C5%20%C8%FD&pass=t%23k%261&1=1&yq=%5b%b5%e3%bb%f7%c1%bf%2f%d4%c4%b6%c1%c1%bf"
                   "%c8%ce%ce%f1%5d++%b5%e3%bb%f7%bd%f8%c8%eb%b8%c3%cd%f8%d6%b7+%bd%d8%cd%bc%bc%b4%bf%c9&sl=25"
                   "&wz=http%3a%2f%2fa.cn%2f%3fx%3d1%26y&drjs=4");
}

// yq is read back through sim::parseForm, so each kind's fixed text is checked after decoding.
TEST(PublishingCore, PageTaskTextsDecodeToTheirPiecesJoined) {
  auto yqOf = [](publishing::PageTask kind) {
    const std::string url = publishing::pageTaskUrl("http://h", "u", "p", kind, 1, "w");
    return sim::parseForm(sim::queryOf(url)).at("yq");
  };
  EXPECT_EQ(yqOf(publishing::PageTask::Follower),
            G("[公众号粉丝任务]  进入下面网址后点击左上方蓝字关注该公众号即可：  截图请上传关注成功后的截图"));
  EXPECT_EQ(yqOf(publishing::PageTask::Read), G("[点击量/阅读量任务]  点击进入该网址 截图即可"));
}

// The answer goes through integer parsing: a leading blank and "$" hex pass, and values above 1000
// publish. An empty answer is its own class. Anything rejected as a number, including a trailing
// CRLF or a value beyond 32 bits, is shown as the platform's message.
TEST(PublishingCore, PageTaskAnswersFallIntoFourClasses) {
  using publishing::PageTaskOutcome;
  const std::vector<std::pair<std::string, PageTaskOutcome>> cases = {
      {"1001", PageTaskOutcome::Published},
      {" 1001", PageTaskOutcome::Published},
      {"$3E9", PageTaskOutcome::Published},  // hexadecimal 1001
      {"1000", PageTaskOutcome::RefusedWithoutReason},
      {"-7", PageTaskOutcome::RefusedWithoutReason},
      {"", PageTaskOutcome::Empty},
      {"1001\r\n", PageTaskOutcome::PlatformMessage},
      {G("余额不足"), PageTaskOutcome::PlatformMessage},
      {"99999999999", PageTaskOutcome::PlatformMessage},  // beyond 32 bits
  };
  for (const auto& [answer, outcome] : cases) {
    SCOPED_TRACE(answer);
    EXPECT_EQ(publishing::pageTaskOutcome(answer), outcome);
  }
}

}  // namespace

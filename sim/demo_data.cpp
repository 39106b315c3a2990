// The demo: two accounts, polls of every shape the analysis meets, the
// articles and short links that lead to them, and a few tasks in motion.
#include "net/gbk.h"
#include "sim/sites.h"

namespace sim {

namespace {

// Every poll built by onePoll gets this same expiry.
constexpr int64_t kExpireTime = 1893456000;  // 2030-01-01 00:00:00 UTC

// Pairs an article with the poll it shows; seedDemo adds both, keyed by articleKey and by the
// poll's supervoteid.
struct DemoPoll {
  const char* articleKey;
  const char* articleTitle;
  ArticleStyle style;
  Poll poll;
};

// Positional: the arguments fill Poll's members in this order, with the expiry always kExpireTime.
Poll onePoll(const char* supervoteid, const char* biz, const char* title, int permission, int64_t voters,
             std::vector<PollGroup> groups) {
  return Poll{supervoteid, biz, title, permission, kExpireTime, voters, std::move(groups)};
}

// Turns name and count pairs into the group's options, in their given order.
PollGroup group(const char* title, std::vector<std::pair<const char*, int64_t>> options) {
  PollGroup result{title, {}};
  for (const auto& [name, count] : options) result.options.push_back({name, count});
  return result;
}

// 254 groups holding 255 options: as many as the client's board can show.
Poll largestPoll() {
  std::vector<PollGroup> groups;
  for (int g = 1; g <= 254; ++g) {
    PollGroup next{"第" + std::to_string(g) + "组", {}};
    // Group g gets one option with 1000 - g votes, so group 254 ends at 746; group 1 alone gets a
    // second option with 1000, which makes 255 options in all.
    next.options.push_back({"志愿者" + std::to_string(g), 1000 - g});
    if (g == 1) next.options.push_back({"志愿者0", 1000});
    groups.push_back(std::move(next));
  }
  return onePoll("719305524", "MzkxMjM0NTY3OA", "全市优秀志愿者评选", 2, 52000, std::move(groups));
}

// Each supervoteid here is the one the matching demo link in demo() expects.
std::vector<DemoPoll> demoPolls() {
  return {
      {"vote-teacher", "最美乡村教师评选投票开始啦", ArticleStyle::Widget,
       onePoll("463789275", "MzA5NjY4NTE2OA", "2024年度最美乡村教师评选", 1, 3120,
               {group("候选教师", {{"张丽华", 512}, {"王建国", 730}, {"李秀英", 655}, {"赵明", 128}, {"陈静", 301},
                                   {"刘洋", 77}})})},
      {"vote-singers", "校园歌手大赛人气投票", ArticleStyle::Widget,
       onePoll("587213946", "MzI3MTk4ODU0Mg", "第三届校园歌手大赛网络人气投票", 2, 8455,
               {group("男生组", {{"周子轩", 1204}, {"吴昊", 998}, {"郑凯", 1530}, {"孙浩然", 410}}),
                group("女生组", {{"林小雨", 2210}, {"何雪", 1876}, {"高雅", 990}, {"马思远", 1402}}),
                group("组合组", {{"晨光乐队", 660}, {"双子星", 845}, {"七月组合", 512}})})},
      {"vote-babies", "萌宝风采大赛投票", ArticleStyle::Widget,
       onePoll("602431187", "MzU0NDc2OTQ4MQ", "萌宝风采大赛", 1, 960,
               {group("萌宝", {{"豆豆", 210}, {"小美\xF0\x9F\x98\x8A", 188}, {"乐乐", 240}, {"朵朵", 156},
                               {"天天", 98}})})},
      {"vote-volunteers", "全市优秀志愿者评选", ArticleStyle::Widget, largestPoll()},
  };
}

// Article addresses are this prefix plus an article key, both in the demo links and in the seeded
// tasks.
const char* const kOfficial = "http://mp.weixin.qq.com/s/";

// The name is converted to GBK before the lookup; when no account has that name, the task is
// skipped without a word.
void seedTask(Store& store, const std::string& accountName, TaskDraft draft) {
  const auto account = store.accountByName(gbk::fromUtf8(accountName));
  if (account) store.publish(account->id, draft);
}

// Only the steps text is converted to GBK; the address is kept as given.
TaskDraft voteTask(const char* stepsUtf8, const std::string& address, int64_t quantity, int64_t delivered,
                   int64_t limit) {
  TaskDraft draft;
  draft.kind = TaskKind::Vote;
  draft.steps = gbk::fromUtf8(stepsUtf8);
  draft.address = address;
  draft.quantity = quantity;
  draft.delivered = delivered;
  draft.speedLimit = limit;
  return draft;
}

}  // namespace

const Demo& demo() {
  // Built on the first call and shared afterwards; only the second account's name needs GBK
  // conversion. Each link pairs a description, an address and the supervoteid it should lead to,
  // empty where it leads to none.
  static const Demo demo{
      {"demo", "demo1234"},
      {gbk::fromUtf8("张三"), "zhang3pass"},
      {
          {"一个分组的投票", std::string(kOfficial) + "vote-teacher", "463789275"},
          {"三个分组的投票", std::string(kOfficial) + "vote-singers", "587213946"},
          {"选手名字带表情的投票", std::string(kOfficial) + "vote-babies", "602431187"},
          {"254个分组、255个选项的投票", std::string(kOfficial) + "vote-volunteers", "719305524"},
          {"投票地址写在正文里、没有投票卡片", std::string(kOfficial) + "vote-inline", "463789275"},
          {"没有投票的普通图文", std::string(kOfficial) + "plain-news", ""},
          {"短链接，跳到一个分组的投票", "http://url.cn/teach5", "463789275"},
          {"短链接，跳转没有目标地址", "http://url.cn/empty0", ""},
      }};
  return demo;
}

void seedDemo(Store& store) {
  // The demo mark makes seeding happen once per store, and it is set only after everything below
  // has been added.
  if (store.isMarked("demo")) return;
  // Each poll, article and short link is added only when missing, so a partly seeded store is
  // completed without duplicates.
  for (const DemoPoll& entry : demoPolls()) {
    if (!store.poll(entry.poll.supervoteid)) store.addPoll(entry.poll);
    if (!store.article(entry.articleKey)) {
      store.addArticle(entry.articleKey, entry.articleTitle, entry.style, entry.poll.supervoteid);
    }
  }
  if (!store.article("vote-inline")) {
    store.addArticle("vote-inline", "乡村教师评选活动说明", ArticleStyle::InlineLink, "463789275");
  }
  if (!store.article("plain-news")) store.addArticle("plain-news", "本周新闻摘要", ArticleStyle::Plain, "");
  if (!store.shortLink("teach5")) store.addShortLink("teach5", "vote-teacher");
  // This short link points at an empty article key.
  if (!store.shortLink("empty0")) store.addShortLink("empty0", "");

  const Demo& accounts = demo();
  // Accounts and tasks have no presence check of their own; only the mark keeps them from being
  // added twice.
  store.createAccount(accounts.account.name, accounts.account.password, "10001", 20000, 10);
  store.createAccount(accounts.second.name, accounts.second.password, "10002", 5000, 12);
  const std::string teacher = std::string(kOfficial) + "vote-teacher";
  const std::string singers = std::string(kOfficial) + "vote-singers";
  seedTask(store, "demo", voteTask("   直接投  [第2项] 王建国", teacher, 100, 35, 30));
  // This task's delivered count already equals its quantity, 50 of 50, with a limit of 0.
  seedTask(store, "demo", voteTask("   直接投  [第2分组,第1项] 林小雨", singers, 50, 50, 0));
  seedTask(store, "demo",
           voteTask("打开网址，找到5号选手，点击下方投票按钮，投票后截图", "http://vote.example.com/act/123", 200,
                    80, 20));
  seedTask(store, "张三", voteTask("   直接投  [第3分组,第2项] 双子星", singers, 300, 12, 60));
  store.mark("demo");
}

}  // namespace sim

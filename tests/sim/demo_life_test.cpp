// The demo's life: running vote tasks move their contestant's count at their
// speed limit, and seeding is done once.
#include "sim_fixture.h"

#include <filesystem>

namespace {

using simtest::G;

// Poll ids passed to optionCount. kSingers also appears as the supervoteid of the poll page
// fetched below.
constexpr const char* kSingers = "587213946";
constexpr const char* kTeachers = "463789275";

class SimDemoLife : public simtest::SimFixture {};

TEST_F(SimDemoLife, VotesReachTheNamedContestantAtTheSpeedLimit) {
  const std::string token = account("pia", 100000);
  // optionCount returns an optional count that is dereferenced here. The neighbouring option is
  // kept to show that votes land on one option only.
  const int64_t before = *server.optionCount(kSingers, 2, 3);
  const int64_t neighbour = *server.optionCount(kSingers, 2, 2);
  publishVote("pia", token, G("   直接投  [第2分组,第3项] 高雅"), "https://mp.weixin.qq.com/s/vote-singers", "100", "30");
  // At a speed limit of 30 per minute, one minute delivers 30 of the 100. The next ten minutes
  // deliver the other 70, and the task ends Done without passing 100.
  server.advance(std::chrono::minutes(1));
  EXPECT_EQ(server.optionCount(kSingers, 2, 3), before + 30);
  EXPECT_EQ(server.tasks("pia").front().delivered, 30);
  server.advance(std::chrono::minutes(10));
  EXPECT_EQ(server.optionCount(kSingers, 2, 3), before + 100);
  EXPECT_EQ(server.tasks("pia").front().state, sim::TaskState::Done);
  EXPECT_EQ(server.optionCount(kSingers, 2, 2), neighbour);

  // The poll page shows it.
  const std::string page =
      wechat("mp.weixin.qq.com", "/mp/newappmsgvote?action=show&__biz=MzI3MTk4ODU0Mg==&supervoteid=587213946")->body;
  // The poll page reports the option's name together with its new count.
  EXPECT_TRUE(simtest::has(page, "{\"name\":\"高雅\",\"cnt\":" + std::to_string(before + 100) + ","));
}

TEST_F(SimDemoLife, AddressesAndStepsOfEveryFormFindTheirContestant) {
  const struct {
    std::string steps, address, poll;
    int group, option;
  } cases[] = {
      {"   直接投  [第4项] 赵明", "http://url.cn/teach5", kTeachers, 1, 4},
      {"   直接投  [第1项] 张丽华", "http://mp.weixin.qq.com/s/vote-inline", kTeachers, 1, 1},
      {"投给郑凯", "http://mp.weixin.qq.com/mp/newappmsgvote?action=show&__biz=MzI3MTk4ODU0Mg==&supervoteid=587213946",
       kSingers, 1, 3},
      {"   直接投  [第3分组,第1项] 晨光乐队", "http://mp.weixin.qq.com/s/vote-singers", kSingers, 3, 1},
  };
  // Each case publishes from a fresh account, so tasks[0] and the balances never mix across cases.
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "voter" + std::to_string(n++);
    const std::string token = account(name, 100000);
    const int64_t before = *server.optionCount(c.poll, c.group, c.option);
    // A speed limit of "0" is unlimited, so all 5 votes arrive within the one minute.
    publishVote(name, token, G(c.steps), c.address, "5", "0");
    server.advance(std::chrono::minutes(1));
    EXPECT_EQ(server.optionCount(c.poll, c.group, c.option), before + 5) << c.steps;
  }
}

TEST_F(SimDemoLife, UnlimitedRunsAtTheDemoMaximumAndFractionsCarryOver) {
  const std::string fast = account("quin", 100000);
  publishVote("quin", fast, G("步骤"), "http://elsewhere.example", "1000", "0");
  const std::string slow = account("rosa", 100000);
  publishVote("rosa", slow, G("步骤"), "http://elsewhere.example", "1000", "7");
  // Six 10-second steps make one minute. The unlimited task reaches 120, which is the demo's
  // maximum per minute. At 7 per minute each step earns 7/6 of a vote, and only carrying the
  // remainder from step to step adds up to 7 rather than 6.
  for (int i = 0; i < 6; ++i) server.advance(std::chrono::seconds(10));
  EXPECT_EQ(server.tasks("quin").front().delivered, 120);
  EXPECT_EQ(server.tasks("rosa").front().delivered, 7);
}

TEST_F(SimDemoLife, StoppedOrSlowedTasksFollowTheirNewOrders) {
  const std::string token = account("sam", 100000);
  publishVote("sam", token, G("   直接投  [第1项] 张丽华"), "http://mp.weixin.qq.com/s/vote-teacher", "100", "10");
  const int64_t id = server.tasks("sam").front().id;
  const int64_t before = *server.optionCount(kTeachers, 1, 1);
  server.advance(std::chrono::minutes(1));
  const std::string cookies = "user=sam;pass=" + token;
  // Posting xs=2 to fbi.php lowers the running task's speed limit. The first minute at 10 plus a
  // second minute at 2 gives 12.
  post("/fbi.php?id=" + std::to_string(id) + "&xs1=" + std::to_string(id), "xs=2&1=%CC%E1%BD%BB", cookies);
  server.advance(std::chrono::minutes(1));
  EXPECT_EQ(server.optionCount(kTeachers, 1, 1), before + 12);
  get("/add.php?user=sam&pass=" + token + "&id=" + std::to_string(id) + "&p=" + std::to_string(id));
  // After the add.php request the task delivers nothing more, even over 30 minutes.
  server.advance(std::chrono::minutes(30));
  EXPECT_EQ(server.optionCount(kTeachers, 1, 1), before + 12);
}

TEST(SimDemoSeed, SeedingTwiceAddsNothingTheSecondTime) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "tolvaro-sim-seed-test.db";
  // Removed first so that the first server seeds a fresh database.
  std::filesystem::remove(path);
  sim::Options options;
  options.dbPath = path.string();
  options.seedDemo = true;
  options.speed = 0;
  size_t tasks = 0;
  {
    sim::SimServer first(options);
    tasks = first.tasks(sim::demo().account.name).size();
    EXPECT_GE(tasks, 2u);
    EXPECT_FALSE(first.tasks(sim::demo().second.name).empty());
  }
  {
    sim::SimServer second(options);
    // The second server opens the same database, and the task count staying the same shows the
    // seed was not applied twice.
    EXPECT_EQ(second.tasks(sim::demo().account.name).size(), tasks);
    // The optional count is present, so the teachers poll survives reopening.
    EXPECT_TRUE(second.optionCount(kTeachers, 1, 1));
  }
  std::filesystem::remove(path);
}

TEST(SimDemoSeed, DemoAccountLogsIn) {
  sim::Options options;
  options.seedDemo = true;
  sim::SimServer server(options);
  httplib::Client cli("127.0.0.1", server.port(sim::Site::Platform));
  const sim::Demo& demo = sim::demo();
  // Logs in with the seeded demo account's credentials and expects a 302 answer.
  const auto answer = cli.Post("/dl.php", "user=" + demo.account.name + "&pass=" + demo.account.password + "&1=+",
                               "application/x-www-form-urlencoded");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 302);
}

}  // namespace

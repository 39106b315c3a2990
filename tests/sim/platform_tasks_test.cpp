// Publishing, the task list and the operations on one task, with the balance
// followed in fen through each of them.
#include "sim/forms.h"
#include "sim_fixture.h"

namespace {

using simtest::alertText;
using simtest::cutBefore;
using simtest::G;
using simtest::has;
using simtest::sliceAt;

class SimTasks : public simtest::SimFixture {
 protected:
  std::string list(const std::string& name, const std::string& token) {
    return get("/getslist.php?user=" + name + "&pass=" + token)->body;
  }
  // The tail picks the operation: "&add=N" adds N votes, and "&p=ID" stops the task.
  std::string add(const std::string& name, const std::string& token, int64_t id, const std::string& tail) {
    return get("/add.php?user=" + name + "&pass=" + token + "&id=" + std::to_string(id) + tail)->body;
  }
};

// At 12 fen a vote, 100 votes cost 1200, leaving 3800. The list line repeats the steps and the
// address raw, with their "&" unescaped, and ends in CRLF.
TEST_F(SimTasks, PublishedVoteTaskIsChargedAndListed) {
  const std::string token = account("hank", 5000, 12);
  const std::string steps = G("打开网址 & 给 5号 投票");
  const std::string body = publishVote("hank", token, steps, "http://vote.example.com/a?b=1&c=2", "100", "25");
  EXPECT_TRUE(has(body, G("成功哈哈")));
  EXPECT_EQ(server.balanceFen("hank"), 5000 - 100 * 12);

  const auto tasks = server.tasks("hank");
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_GT(tasks[0].id, 1000);
  EXPECT_EQ(tasks[0].steps, steps);
  EXPECT_EQ(tasks[0].address, "http://vote.example.com/a?b=1&c=2");
  EXPECT_EQ(tasks[0].speedLimit, 25);
  EXPECT_EQ(tasks[0].quantity, 100);

  const std::string text = list("hank", token);
  const std::string id = std::to_string(tasks[0].id);
  EXPECT_EQ(text, "ID:" + id + G(" 状态:进行中 进度:0/100 限速:25 要求:") + steps +
                      G(" 网址:") + "http://vote.example.com/a?b=1&c=2\r\n");
}

// The second task's steps contain CRLF, yet each listed line must hold no CR or LF, so every task
// stays one line. Lines come in publishing order, and each is matched to the task at the same
// index.
TEST_F(SimTasks, TaskLinesCarryWhatTheConsoleCutsOut) {
  const std::string token = account("iris", 100000);
  publishVote("iris", token, G("第一个任务"), "http://one.example", "10");
  publishVote("iris", token, G("第二个\r\n任务"), "http://two.example", "20");
  const std::string text = list("iris", token);
  ASSERT_TRUE(text.ends_with("\r\n"));
  size_t start = 0;
  int lines = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2, ++lines) {
    const std::string line = text.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    // SelectedTaskId: the id before " 状态" within the 20 bytes after "ID:".
    const std::string id = cutBefore(sliceAt(line, "ID:", 3, 20), G(" 状态"));
    EXPECT_EQ(id, std::to_string(server.tasks("iris")[static_cast<size_t>(lines)].id));
    EXPECT_LT(line.find(G("要求:")), line.find(G("网址:")));
    EXPECT_TRUE(line.ends_with(G("网址:") + (lines == 0 ? "http://one.example" : "http://two.example")));
  }
  EXPECT_EQ(lines, 2);
}

// At the default 10 fen, 51 votes cost 510, more than the 500 held. The other cases are a zero or
// non-numeric quantity, a negative or empty limit, and empty steps. None charges anything or
// creates a task. Then 50 votes cost exactly 500 and leave 0.
TEST_F(SimTasks, PublishRefusalsComeAsAlertsAndChargeNothing) {
  const std::string token = account("jack", 500);
  const struct {
    std::string quantity, limit, steps, reason;
  } cases[] = {
      {"51", "30", G("步骤"), G("余额不足，请先充值")},
      {"0", "30", G("步骤"), G("需求数量不正确")},
      {"abc", "30", G("步骤"), G("需求数量不正确")},
      {"5", "-5", G("步骤"), G("限速不能为负数")},
      {"5", "", G("步骤"), G("限速请填写数字")},
      {"5", "30", "", G("请填写投票步骤")},
  };
  for (const auto& c : cases) {
    const std::string body = publishVote("jack", token, c.steps, "", c.quantity, c.limit);
    EXPECT_FALSE(has(body, G("成功哈哈"))) << c.quantity;
    EXPECT_EQ(alertText(body), c.reason) << gbk::toUtf8(alertText(body));
  }
  EXPECT_EQ(server.balanceFen("jack"), 500);
  EXPECT_TRUE(server.tasks("jack").empty());
  EXPECT_TRUE(has(publishVote("jack", token, G("步骤"), "", "50"), G("成功哈哈")));
  EXPECT_EQ(server.balanceFen("jack"), 0);
}

TEST_F(SimTasks, ApiPublishesFollowerAndReadTasks) {
  const std::string token = account("kate", 1000, 5);
  const std::string follower = simtest::formEncode(G("[公众号粉丝任务]  进入下面网址后点击左上方蓝字关注该公众号即可："));
  // The answer is a bare task id, and the next task gets that id plus one.
  const auto answer = get("/api.php?user=kate&pass=" + token + "&1=1&yq=" + follower + "&sl=40&wz=" +
                          simtest::formEncode("http://mp.weixin.qq.com/s/abc") + "&drjs=4");
  const auto id = sim::parseWholeNumber(answer->body);
  ASSERT_TRUE(id) << answer->body;
  EXPECT_GT(*id, 1000);
  const auto read = get("/api.php?user=kate&pass=" + token + "&1=1&yq=" + simtest::formEncode(G("[点击量/阅读量任务]  ")) +
                        "&sl=60&wz=http%3a%2f%2fexample.com&drjs=4");
  EXPECT_EQ(sim::parseWholeNumber(read->body), *id + 1);
  // At 5 fen a vote, 40 and 60 votes cost 200 and 300, leaving 500. The two calls differ in their
  // yq text and address, and are stored as a Follow and a Read task.
  EXPECT_EQ(server.balanceFen("kate"), 1000 - 40 * 5 - 60 * 5);
  const auto tasks = server.tasks("kate");
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(tasks[0].kind, sim::TaskKind::Follow);
  EXPECT_EQ(tasks[0].address, "http://mp.weixin.qq.com/s/abc");
  EXPECT_EQ(tasks[1].kind, sim::TaskKind::Read);

  // 200 votes would cost 1000 against the 500 left, so the answer is the plain-text reason, not a
  // number, and the balance stays unchanged.
  const auto shortBalance = get("/api.php?user=kate&pass=" + token + "&1=1&yq=x&sl=200&wz=y&drjs=4");
  EXPECT_FALSE(sim::parseWholeNumber(shortBalance->body));
  EXPECT_EQ(shortBalance->body, G("余额不足，请先充值"));
  EXPECT_EQ(server.balanceFen("kate"), 500);
}

TEST_F(SimTasks, AddingVotesAnswersExactlyOneAndCharges) {
  const std::string token = account("liam", 1000, 10);
  publishVote("liam", token, G("步骤"), "", "50");
  const int64_t id = server.tasks("liam").front().id;
  // After 500 for the first 50 votes, 20 more cost 200, leaving 300 and a quantity of 70.
  EXPECT_EQ(add("liam", token, id, "&add=20"), "1");
  EXPECT_EQ(server.balanceFen("liam"), 1000 - 500 - 200);
  EXPECT_EQ(server.tasks("liam").front().quantity, 70);

  // 31 votes would cost 310 against 300. The others are zero, negative, non-numeric or empty. Each
  // gets a non-empty answer other than "1".
  for (const char* refused : {"&add=31", "&add=0", "&add=-3", "&add=x", "&add="}) {
    const std::string answer = add("liam", token, id, refused);
    EXPECT_NE(answer, "1") << refused;
    EXPECT_FALSE(answer.empty()) << refused;
  }
  EXPECT_EQ(add("liam", token, 999999, "&add=1"), G("任务不存在"));
  EXPECT_EQ(server.balanceFen("liam"), 300);
  // 30 votes cost exactly the 300 left.
  EXPECT_EQ(add("liam", token, id, "&add=30"), "1");
  EXPECT_EQ(server.balanceFen("liam"), 0);
}

// 60 votes cost 600, leaving 400, and at a limit of 30 one minute delivers 30. After the stop, a
// second stop and an add are both refused. The 30 undelivered votes, 300 fen, come back 15 minutes
// after the stop and not at 14, they come back only once, and the delivered count stays 30.
TEST_F(SimTasks, StoppingRefundsTheUndeliveredVotesLater) {
  const std::string token = account("mia", 1000, 10);
  publishVote("mia", token, G("步骤"), "", "60", "30");
  const int64_t id = server.tasks("mia").front().id;
  server.advance(std::chrono::minutes(1));  // 30 delivered
  EXPECT_EQ(add("mia", token, id, "&p=" + std::to_string(id)), "1");
  EXPECT_EQ(server.tasks("mia").front().state, sim::TaskState::Stopped);
  EXPECT_EQ(server.tasks("mia").front().delivered, 30);
  EXPECT_NE(add("mia", token, id, "&p=" + std::to_string(id)), "1");
  EXPECT_NE(add("mia", token, id, "&add=5"), "1");

  EXPECT_EQ(server.balanceFen("mia"), 400);
  server.advance(std::chrono::minutes(14));
  EXPECT_EQ(server.balanceFen("mia"), 400);
  server.advance(std::chrono::minutes(1));
  EXPECT_EQ(server.balanceFen("mia"), 400 + 30 * 10);
  server.advance(std::chrono::hours(1));
  EXPECT_EQ(server.balanceFen("mia"), 700);
  EXPECT_EQ(server.tasks("mia").front().delivered, 30);
}

TEST_F(SimTasks, SpeedLimitPageReadsAndSetsTheLimit) {
  const std::string token = account("noah", 1000);
  publishVote("noah", token, G("步骤"), "", "10", "30");
  const std::string id = std::to_string(server.tasks("noah").front().id);
  const std::string cookies = "user=noah;pass=" + token;
  const std::string marker = "name=\"xs\" type=\"text\" value=\"";
  auto currentLimit = [&] {
    // 29 is the length of the marker, so the cut starts at the value inside the quotes.
    return cutBefore(sliceAt(getWithCookies("/fbi.php?id=" + id, cookies)->body, marker, 29, 100), "\"");
  };
  EXPECT_EQ(currentLimit(), "30");

  const auto set = post("/fbi.php?id=" + id + "&xs1=" + id, "xs=50&1=%CC%E1%BD%BB", cookies);
  EXPECT_TRUE(has(set->body, G("已经登录")));
  EXPECT_EQ(currentLimit(), "50");
  EXPECT_EQ(server.tasks("noah").front().speedLimit, 50);

  // A negative, empty or non-numeric limit is refused, and so is an empty task id on the post or
  // the page. The limit stays at 50 throughout.
  for (const char* refused : {"xs=-1&1=%CC%E1%BD%BB", "xs=&1=%CC%E1%BD%BB", "xs=5x&1=%CC%E1%BD%BB"}) {
    EXPECT_FALSE(has(post("/fbi.php?id=" + id + "&xs1=" + id, refused, cookies)->body, G("已经登录"))) << refused;
  }
  EXPECT_FALSE(has(post("/fbi.php?id=&xs1=", "xs=5&1=%CC%E1%BD%BB", cookies)->body, G("已经登录")));
  EXPECT_FALSE(has(getWithCookies("/fbi.php?id=", cookies)->body, marker));
  EXPECT_EQ(currentLimit(), "50");
}

// Before anything is delivered the page shows the no-screenshots text and never echoes the token.
// At a limit of 2, one minute brings pictures. No src may appear twice in a row, and each picture
// is a bitmap served as image/bmp.
TEST_F(SimTasks, ScreenshotPageShowsDrawnPicturesOnceVotesArrive) {
  const std::string token = account("olga", 1000);
  publishVote("olga", token, G("步骤"), "", "10", "2");
  const std::string id = std::to_string(server.tasks("olga").front().id);
  const std::string page = get("/ct.php?user=olga&pass=" + token + "&id=" + id)->body;
  EXPECT_TRUE(has(page, G("暂无截图")));
  EXPECT_FALSE(has(page, token));

  server.advance(std::chrono::minutes(1));
  const std::string shots = get("/ct.php?user=olga&pass=" + token + "&id=" + id)->body;
  const std::string src = cutBefore(sliceAt(shots, "<img src=\"", 10, 200), "\"");
  ASSERT_FALSE(src.empty());
  EXPECT_FALSE(has(shots, "<img src=\"" + src + "\" width=\"180\" height=\"320\">\r\n<img src=\"" + src));
  const auto picture = get(src);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 200);
  EXPECT_EQ(picture->body.substr(0, 2), "BM");
  EXPECT_EQ(picture->get_header_value("Content-Type"), "image/bmp");
  // The src ends in the picture's number: only two votes have arrived, so picture 3 is 404.
  EXPECT_EQ(get(src.substr(0, src.size() - 1) + "3")->status, 404);  // only two votes so far
}

}  // namespace

// What the platform keeps, and for how long: stored texts have a length
// limit, sessions last a day, numbers from outside never overflow, and the
// database is its owner's alone.
#include "sim/store.h"
#include "sim_fixture.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

using simtest::alertText;
using simtest::G;
using simtest::has;

class SimLimits : public simtest::SimFixture {
 protected:
  // When the session is refused, the body carries the refusal text instead of task lines, and the
  // tests look for exactly that text.
  std::string list(const std::string& name, const std::string& token) {
    return get("/getslist.php?user=" + name + "&pass=" + token)->body;
  }
};

// A token still works one minute before 24 hours and is refused one minute after, on the query
// pages and the cookie pages alike. A new log-in then issues a new token that works.
TEST_F(SimLimits, SessionsLastADayAndALogInOpensAFreshOne) {
  server.createAccount("olga", "pw-olga", 1000);
  const simtest::Login first = logIn("olga", "pw-olga");
  ASSERT_EQ(first.status, 302);
  const std::string refused = G("用户名或密码错误");
  EXPECT_FALSE(has(list("olga", first.token), refused));

  server.advance(std::chrono::hours(24) - std::chrono::minutes(1));
  EXPECT_FALSE(has(list("olga", first.token), refused));
  server.advance(std::chrono::minutes(2));
  EXPECT_TRUE(has(list("olga", first.token), refused));
  EXPECT_TRUE(has(getWithCookies("/user.php", first.cookieLine())->body, G("请先登录")));

  const simtest::Login again = logIn("olga", "pw-olga");
  EXPECT_FALSE(has(list("olga", again.token), refused));
  EXPECT_TRUE(has(getWithCookies("/user.php", again.cookieLine())->body, G("已经登录")));
}

struct TooLong {
  const char* field;
  // The form fields posted after the cookie session.
  std::string body;  // after the session
  const char* refusal;
};

// Each of yq, wz and gzh one byte over kMaxFieldBytes is refused with that field's own alert. All
// three exactly at the limit are accepted, so just one task is created. The API applies the same
// limit to wz and answers the reason as plain text.
TEST_F(SimLimits, StoredTextsOverTheirLimitAreRefusedWithTheReason) {
  const std::string token = account("pete", 100000);
  const std::string limit(sim::Store::kMaxFieldBytes, 'a');
  const std::vector<TooLong> cases = {
      {"yq", "yq=" + limit + "a&wz=http%3a%2f%2fx&drjs=3&dj=3&xs=0&dq=&is=0&sl=1&gzh=&1=+", "投票步骤太长"},
      {"wz", "yq=a&wz=" + limit + "a&drjs=3&dj=3&xs=0&dq=&is=0&sl=1&gzh=&1=+", "网址太长"},
      {"gzh", "yq=a&wz=b&drjs=3&dj=3&xs=0&dq=&is=0&sl=1&gzh=" + limit + "a&1=+", "公众号名称太长"},
      {"at the limit", "yq=" + limit + "&wz=" + limit + "&drjs=3&dj=3&xs=0&dq=&is=0&sl=1&gzh=" + limit + "&1=+",
       "发布成功哈哈"},
  };
  for (const TooLong& tooLong : cases) {
    const auto answer = post("/user.php", tooLong.body, "user=pete;pass=" + token);
    ASSERT_TRUE(answer);
    EXPECT_EQ(alertText(answer->body), G(tooLong.refusal)) << tooLong.field;
  }
  EXPECT_EQ(server.tasks("pete").size(), 1u);

  const auto api = get("/api.php?user=pete&pass=" + token + "&1=1&yq=read&sl=1&wz=" + limit + "a&drjs=4");
  EXPECT_EQ(api->body, G("网址太长"));
}

TEST_F(SimLimits, ARegistrationWithAnOverlongQqNumberCreatesNothing) {
  // One byte over the limit is refused, and no account is left behind: balanceFen has no value for
  // the name. Exactly at the limit the registration succeeds.
  const simtest::Login refused = registerAccount("quinn", "pw", std::string(sim::Store::kMaxFieldBytes + 1, '1'));
  EXPECT_NE(refused.status, 302);
  EXPECT_TRUE(has(refused.accountPage, G("QQ号码太长")));
  EXPECT_FALSE(server.balanceFen("quinn"));
  EXPECT_EQ(registerAccount("quinn", "pw", std::string(sim::Store::kMaxFieldBytes, '1')).status, 302);
}

// Built to overflow a 32-bit group number and a 64-bit vote count; the
// sanitizer run catches either.
TEST_F(SimLimits, HugeNumbersInStepsAndTimeDeliverEverythingWithoutOverflow) {
  const std::string token = account("rosa", 100000);
  const sim::DemoLink* poll = nullptr;
  // Keeps the last demo link that has a supervoteid.
  for (const sim::DemoLink& link : sim::demo().links) {
    if (!link.supervoteid.empty()) poll = &link;
  }
  ASSERT_NE(poll, nullptr);
  // 99999999999 is past the 32-bit range, and 2147483647 is the largest 32-bit speed limit.
  EXPECT_TRUE(has(publishVote("rosa", token, G("[第99999999999分组,第1项]"), poll->url, "10", "2147483647"),
                  G("成功哈哈")));
  EXPECT_TRUE(has(publishVote("rosa", token, G("[第1项]"), poll->url, "10", "2147483647"), G("成功哈哈")));
  // 2^40 ms is about 35 years. Each task must end Done with exactly its 10 votes delivered, not
  // more.
  server.advance(std::chrono::milliseconds(int64_t{1} << 40));
  for (const sim::TaskInfo& task : server.tasks("rosa")) {
    EXPECT_EQ(task.state, sim::TaskState::Done);
    EXPECT_EQ(task.delivered, 10);
  }
}

// A folder of its own under the temporary folder, removed with its contents.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvaro-sim-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the pattern has to be a writable buffer; the path
    // is built from the name it returns.
    path_ = ::mkdtemp(pattern.data());
  }
  // Deletes the database and its side files along with the folder.
  ~TemporaryFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

mode_t modeOf(const std::filesystem::path& path) {
  struct stat status {};
  // Keeps only the permission bits, and gives 0 when stat fails, which matches no expected mode.
  return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 0777) : 0;
}

TEST(SimDatabaseFile, IsReadableByItsOwnerOnlyWithItsJournalFiles) {
  TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "sim.db";
  sim::Options options;
  options.dbPath = file.string();
  // With umask 022, a file made with the usual 0666 would come out 0644. A result of 0600
  // therefore shows the mode is set by the server and does not come from the mask. The old mask is
  // restored at the end.
  const mode_t mask = ::umask(022);
  {
    sim::SimServer server(options);
    EXPECT_EQ(modeOf(file), 0600u);
    // In WAL mode the side files live as long as a connection holds them.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The second connection switches the database to WAL, so that -wal and -shm exist while it
    // stays open and their modes can be checked too.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    server.createAccount("sven", "pw", 0);
    for (const char* side : {"-wal", "-shm"}) {
      const std::filesystem::path sideFile = file.string() + side;
      EXPECT_TRUE(std::filesystem::exists(sideFile)) << side;
      EXPECT_EQ(modeOf(sideFile), 0600u) << side;
    }
    sqlite3_close(other);
  }
  // A database an earlier version left readable by all is narrowed.
  ::chmod(file.c_str(), 0644);
  { sim::SimServer again(options); }
  EXPECT_EQ(modeOf(file), 0600u);
  ::umask(mask);
}

}  // namespace

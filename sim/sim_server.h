#pragma once
// The stand-in servers: the platform, WeChat's article, short-link and poll
// pages, and the announcement file, on loopback over one SQLite database.
// Tests start a SimServer in-process on ephemeral ports; tolvaro-sim runs one.
//
// Account names, passwords, steps and addresses are GBK byte strings, as the
// client sends them; poll texts are UTF-8, as WeChat's pages are.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct Options {
  std::string dbPath = ":memory:";
  int platformPort = 0;  // 0: an ephemeral port
  int wechatPort = 0;
  int announcementPort = 0;
  bool seedDemo = false;
  // Simulated seconds per real second; 0 freezes the clock, so that only
  // SimServer::advance moves it (what tests want).
  double speed = 1.0;
  // A request's head and body must arrive within this, counted from its
  // connection's accept; a slower sender is answered 408 and cut off.
  std::chrono::milliseconds requestDeadline{10'000};
  std::string officialHost = "mp.weixin.qq.com";
  std::string shortLinkHost = "url.cn";
};

enum class Site { Platform, WeChat, Announcement };

// A scripted answer for one path of one site, replacing or delaying the real one.
struct Fault {
  enum class Kind {
    Hold,     // wait holdMs, then answer as usual
    Answer,   // wait holdMs, then answer status, headers and body
    CutBody,  // wait holdMs, announce the whole body, send cutAfter bytes of it, close
    Throw,    // wait holdMs, then fail with an exception whose text is the body
  };
  Kind kind = Kind::Answer;
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  std::string body;
  size_t cutAfter = 0;
  int holdMs = 0;
  int times = -1;  // how many requests it serves before it lapses; -1: until cleared
  int after = 0;   // how many requests it lets through untouched before it serves
};

enum class TaskKind { Vote, Follow, Read };
enum class TaskState { Running, Done, Stopped };

struct TaskInfo {
  int64_t id = 0;
  TaskKind kind = TaskKind::Vote;
  std::string steps;    // GBK
  std::string address;  // GBK
  int64_t quantity = 0;
  int64_t delivered = 0;
  int64_t speedLimit = 0;  // votes per minute, 0: no limit
  bool daily = false;      // one vote per account each day, not once in all
  std::string followAccount;
  TaskState state = TaskState::Running;
  int64_t unitPriceFen = 0;
};

struct DemoLink {
  std::string what;  // UTF-8 description
  std::string url;
  std::string supervoteid;  // empty for a page without a poll
};

struct DemoAccount {
  std::string name;  // GBK
  std::string password;
};

// What --seed-demo puts in place; the same on every run.
struct Demo {
  DemoAccount account;
  DemoAccount second;
  std::vector<DemoLink> links;
};
const Demo& demo();

class SimServer {
 public:
  explicit SimServer(Options options = {});
  ~SimServer();
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  int port(Site site) const;
  std::string platformBase() const;     // "http://127.0.0.1:<port>"
  std::string announcementUrl() const;  // ".../gg1.txt"
  // The client's connect-to list for the two WeChat hosts: "HOST:80:127.0.0.1:PORT" each.
  std::vector<std::string> connectTo() const;

  // Fault scripting. `path` is matched against the request path without its query.
  void scriptFault(Site site, const std::string& path, Fault fault);
  void clearFaults();
  // While refusing, the site does not listen: connections are refused.
  void setRefusing(Site site, bool refusing);

  // Moves the simulated clock (recharge credits, task progress, refunds).
  void advance(std::chrono::milliseconds by);

  // Test helpers, all names GBK.
  void createAccount(const std::string& name, const std::string& password, int64_t balanceFen,
                     int64_t unitPriceFen = 10);
  // A session as a log-in would open it: the value of the `pass` cookie.
  std::string openSession(const std::string& name);
  std::optional<int64_t> balanceFen(const std::string& name);
  std::vector<TaskInfo> tasks(const std::string& name);
  // Votes of option `option` (1-based) in group `group` (1-based) of a poll.
  std::optional<int64_t> optionCount(const std::string& supervoteid, int group, int option);
  void setAnnouncement(std::string gbkText);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim

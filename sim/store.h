#pragma once
// The platform's and WeChat's data, and every rule that changes it. One
// connection behind one lock; each operation first settles what the passing
// of simulated time has done (task progress, recharge credits, refunds).
#include "sim/sim_server.h"
#include "storage/sqlite.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace sim {

using storage::Database;
using storage::Statement;
using storage::Transaction;

// Simulated milliseconds: the wall clock at start, then real time times the
// speed factor, plus whatever tests advanced it by.
class Clock {
 public:
  explicit Clock(double speed);
  int64_t nowMs() const;
  // Real time, plus what tests advanced it by: sessions age by it, whatever the speed.
  int64_t wallMs() const;
  void advance(int64_t ms) { offsetMs_ += ms; }

 private:
  double speed_;
  int64_t startWallMs_;
  std::chrono::steady_clock::time_point startSteady_;
  std::atomic<int64_t> offsetMs_{0};
};

struct Account {
  int64_t id = 0;
  std::string name;  // GBK
  int64_t balanceFen = 0;
  int64_t unitPriceFen = 0;
};

struct TaskDraft {
  TaskKind kind = TaskKind::Vote;
  std::string steps;
  std::string address;
  int64_t quantity = 0;
  int64_t speedLimit = 0;
  bool daily = false;
  std::string followAccount;
  int takeover = 3;
  int64_t delivered = 0;  // demo seeding starts some tasks part-way
};

struct PollOption {
  std::string name;  // UTF-8
  int64_t count = 0;
};

struct PollGroup {
  std::string title;
  std::vector<PollOption> options;
};

struct Poll {
  std::string supervoteid;
  std::string biz;  // 14 characters; pages write it followed by "=="
  std::string title;
  int permission = 1;  // 1: no need to follow, 2: must follow
  int64_t expireTime = 0;
  int64_t totalPerson = 0;
  std::vector<PollGroup> groups;
};

enum class ArticleStyle { Widget, InlineLink, Plain };

struct Article {
  std::string key;
  std::string title;  // UTF-8
  ArticleStyle style = ArticleStyle::Plain;
  std::optional<Poll> poll;
};

// Outcome of an operation that the platform may refuse: empty reason on success.
struct Verdict {
  int64_t id = 0;
  std::string refusal;  // UTF-8
  explicit operator bool() const { return refusal.empty(); }
};

class Store {
 public:
  Store(const std::string& path, double speed, std::string shortLinkHost);

  Clock& clock() { return clock_; }

  bool createAccount(const std::string& name, const std::string& password, const std::string& qq,
                     int64_t balanceFen, int64_t unitPriceFen);
  std::optional<Account> checkPassword(const std::string& name, const std::string& password);
  std::optional<Account> accountByName(const std::string& name);
  std::string openSession(int64_t accountId);
  // The account of a session, when the token is live and belongs to that name.
  std::optional<Account> sessionAccount(const std::string& name, const std::string& token);

  Verdict publish(int64_t accountId, const TaskDraft& draft);
  std::vector<TaskInfo> tasksOf(int64_t accountId);
  std::optional<TaskInfo> task(int64_t accountId, int64_t taskId);
  Verdict addVotes(int64_t accountId, int64_t taskId, int64_t count);
  Verdict stop(int64_t accountId, int64_t taskId);
  Verdict setSpeedLimit(int64_t accountId, int64_t taskId, int64_t limit);
  // A key for the task's screenshot pictures, which a browser fetches without the session.
  std::string shotKey(int64_t taskId);
  std::optional<TaskInfo> taskByShotKey(const std::string& key);

  Verdict submitRecharge(int64_t accountId, const std::string& orderNumber);

  void addPoll(const Poll& poll);
  std::optional<Poll> poll(const std::string& supervoteid);
  void addArticle(const std::string& key, const std::string& title, ArticleStyle style,
                  const std::string& supervoteid);
  std::optional<Article> article(const std::string& key);
  // nullopt: no such code; an empty key: a link that leads nowhere.
  void addShortLink(const std::string& code, const std::string& articleKey);
  std::optional<std::string> shortLink(const std::string& code);
  std::optional<int64_t> optionCount(const std::string& supervoteid, int group, int option);

  bool isMarked(const std::string& key);
  void mark(const std::string& key);

  static constexpr int64_t kDemoRechargeFen = 5000;
  static constexpr int64_t kRechargeDelayMs = 60'000;
  static constexpr int64_t kRefundDelayMs = 15 * 60'000;
  static constexpr int64_t kUnlimitedRate = 120;  // votes per minute when the limit is 0
  static constexpr size_t kOrderDigits = 28;
  static constexpr int64_t kSessionLifetimeMs = 24 * 3600'000;
  // Steps, addresses, the followed account and the QQ number are kept; none needs more.
  static constexpr size_t kMaxFieldBytes = 512;

 private:
  void settle(int64_t now);
  std::optional<Account> accountWhere(const char* sql, const std::string& key);
  std::optional<int64_t> targetOption(const std::string& address, const std::string& steps);
  std::optional<Poll> pollById(int64_t pollId);

  std::mutex mutex_;
  Database db_;
  Clock clock_;
  std::string shortLinkHost_;
};

}  // namespace sim

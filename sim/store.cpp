/*
 * Keeps the simulated platform's state in one SQLite database: accounts, sessions, tasks, recharge
 * orders, polls with their groups and options, articles, short links and marks. Every public
 * method takes mutex_, and most first call settle with the simulated time, which applies due
 * recharge credits and refunds and delivers votes of running tasks up to that moment, so reads
 * reflect the clock. Money and task progress run on Clock::nowMs, scaled by the speed factor;
 * sessions run on the unscaled Clock::wallMs. publish ties a vote task to one poll option through
 * targetOption, and settle later raises that option's count and its poll's total as votes are
 * delivered.
 */
#include "sim/store.h"

#include "net/gbk.h"
#include "sim/forms.h"
#include "sim/secrets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sim {

namespace {

// Columns declared BLOB have no type affinity, so bound byte strings such as GBK names stay as
// bound. In tasks, carry holds leftover vote-milliseconds below one vote, option_id stays NULL
// when no option could be resolved, and refund_due_ms is set only while a stopped task awaits its
// refund. IF NOT EXISTS lets a reopened file database keep its data.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY,
  name BLOB NOT NULL UNIQUE,
  password_hash BLOB NOT NULL,
  qq BLOB NOT NULL,
  balance_fen INTEGER NOT NULL,
  unit_price_fen INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(
  token_digest BLOB PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tasks(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  kind INTEGER NOT NULL,
  steps BLOB NOT NULL,
  address BLOB NOT NULL,
  quantity INTEGER NOT NULL,
  delivered INTEGER NOT NULL,
  speed_limit INTEGER NOT NULL,
  daily INTEGER NOT NULL,
  follow_account BLOB NOT NULL,
  takeover INTEGER NOT NULL,
  state INTEGER NOT NULL,
  unit_price_fen INTEGER NOT NULL,
  option_id INTEGER REFERENCES poll_options(id),
  last_tick_ms INTEGER NOT NULL,
  carry INTEGER NOT NULL,
  refund_due_ms INTEGER,
  shot_key BLOB NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS recharge_orders(
  order_number BLOB PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  amount_fen INTEGER NOT NULL,
  due_ms INTEGER NOT NULL,
  credited INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS polls(
  id INTEGER PRIMARY KEY,
  supervoteid BLOB NOT NULL UNIQUE,
  biz BLOB NOT NULL,
  title BLOB NOT NULL,
  permission INTEGER NOT NULL,
  expire_time INTEGER NOT NULL,
  total_person INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS poll_groups(
  id INTEGER PRIMARY KEY,
  poll_id INTEGER NOT NULL REFERENCES polls(id),
  position INTEGER NOT NULL,
  title BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS poll_options(
  id INTEGER PRIMARY KEY,
  group_id INTEGER NOT NULL REFERENCES poll_groups(id),
  position INTEGER NOT NULL,
  name BLOB NOT NULL,
  cnt INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS articles(
  key BLOB PRIMARY KEY,
  title BLOB NOT NULL,
  style INTEGER NOT NULL,
  poll_id INTEGER REFERENCES polls(id));
CREATE TABLE IF NOT EXISTS short_links(
  code BLOB PRIMARY KEY,
  article_key BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS marks(key BLOB PRIMARY KEY);
)sql";

// Stored in tasks.state; the values follow TaskState's order Running, Done, Stopped, so readTask
// can cast them directly.
enum StateCode : int64_t { kRunning = 0, kDone = 1, kStopped = 2 };

// The order here must match the indexes readTask reads, 0 through 10.
constexpr const char* kTaskColumns =
    "id, kind, steps, address, quantity, delivered, speed_limit, daily, follow_account, state, unit_price_fen";

// Takes a row selected with kTaskColumns; kind and state are cast straight from their stored
// integers.
TaskInfo readTask(const Statement& row) {
  TaskInfo task;
  task.id = row.integer(0);
  task.kind = static_cast<TaskKind>(row.integer(1));
  task.steps = row.bytes(2);
  task.address = row.bytes(3);
  task.quantity = row.integer(4);
  task.delivered = row.integer(5);
  task.speedLimit = row.integer(6);
  task.daily = row.integer(7) != 0;
  task.followAccount = row.bytes(8);
  task.state = static_cast<TaskState>(row.integer(9));
  task.unitPriceFen = row.integer(10);
  return task;
}

// The poll id in an address such as ".../mp/newappmsgvote?...&supervoteid=123#...".
std::string supervoteidIn(std::string_view address) {
  // Only the first "supervoteid=" counts; 12 is its length. Digits are taken up to the first
  // non-digit, so "supervoteid=123#wechat" gives "123"; with no digits after it the result is
  // empty, the same as when it is absent.
  const size_t at = address.find("supervoteid=");
  if (at == std::string_view::npos) return {};
  std::string digits;
  for (size_t i = at + 12; i < address.size() && address[i] >= '0' && address[i] <= '9'; ++i) digits += address[i];
  return digits;
}

// Host and path of an address, scheme and query dropped.
std::pair<std::string, std::string> hostAndPath(std::string_view address) {
  const size_t scheme = address.find("://");
  if (scheme != std::string_view::npos) address.remove_prefix(scheme + 3);
  const size_t slash = address.find('/');
  const std::string host(address.substr(0, slash));
  std::string path = slash == std::string_view::npos ? "/" : std::string(address.substr(slash));
  path = path.substr(0, path.find_first_of("?#"));
  return {host.substr(0, host.find(':')), path};
}

// "[第2分组,第3项]" or "[第3项]" as the client writes the chosen contestant.
std::optional<std::pair<int, int>> groupAndOptionIn(const std::string& stepsUtf8) {
  // "[第2分组,第3项]" gives (2, 3); "[第3项]" gives (1, 3), the single group taken as group 1. Only the
  // first "[第" is examined, and any other text after it yields nullopt.
  const size_t open = stepsUtf8.find("[第");
  if (open == std::string::npos) return std::nullopt;
  const char* p = stepsUtf8.c_str() + open + std::string_view("[第").size();
  // Nine digits at most: no poll has that many groups or options, and more would overflow.
  auto number = [&p]() {
    // Advances p past the digits it reads and returns -1 for no digits or more than nine; p points
    // into c_str, so the terminating NUL ends the loop.
    int value = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
      if (++digits > 9) return -1;
      value = value * 10 + (*p++ - '0');
    }
    return digits > 0 ? value : -1;
  };
  const int first = number();
  if (first < 0) return std::nullopt;
  const std::string_view rest(p);
  if (rest.starts_with("项]")) return std::make_pair(1, first);
  if (!rest.starts_with("分组,第")) return std::nullopt;
  p += std::string_view("分组,第").size();
  const int second = number();
  if (second < 0 || !std::string_view(p).starts_with("项]")) return std::nullopt;
  return std::make_pair(first, second);
}

// Saturates rather than overflows: a long pause or a high rate only means "all of it".
int64_t saturatingUnits(int64_t elapsed, int64_t rate, int64_t carry) {
  // elapsed milliseconds times votes per minute, plus the carry, counts vote-milliseconds; settle
  // turns each 60,000 of them into one vote.
  int64_t product = 0;
  int64_t sum = 0;
  if (__builtin_mul_overflow(elapsed, rate, &product) || __builtin_add_overflow(product, carry, &sum)) {
    return std::numeric_limits<int64_t>::max();
  }
  return sum;
}

// The database holds password hashes and session tokens' digests: only its
// owner may read it. SQLite gives its journal and WAL files the mode of the
// database file, so creating that one 0600 covers them too.
const std::string& ownerOnlyFile(const std::string& path) {
  // An empty path, ":memory:" and "file:" URIs are passed on untouched. Otherwise the file is
  // created 0600 before SQLite opens it, because db_ is initialised from this return value.
  if (path.empty() || path == ":memory:" || path.starts_with("file:")) return path;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return path;  // SQLite's own open reports why
  // A file left by an earlier version, readable by all, is narrowed as well.
  struct stat status {};
  // Only a regular file is narrowed, to its owner bits; the result of fchmod is not checked.
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 077) != 0) {
    ::fchmod(fd, status.st_mode & 0700);
  }
  ::close(fd);
  return path;
}

}  // namespace

// A non-finite, zero or negative speed becomes 0, which freezes the scaled clock. The wall time is
// taken once; later progress is measured on the steady clock, so changes to the system clock do
// not move simulated time.
Clock::Clock(double speed)
    : speed_(std::isfinite(speed) && speed > 0 ? speed : 0),
      startWallMs_(std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count()),
      startSteady_(std::chrono::steady_clock::now()) {}

// Simulated time is start wall time plus real elapsed time times speed plus the offset: at speed
// 60, 2,000 real ms add 120,000 simulated ms. The 2^61 cap keeps the conversion to int64 in range.
int64_t Clock::nowMs() const {
  const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                          startSteady_)
                        .count();
  // A huge factor runs the clock to the end of time rather than past it.
  const double scaled = std::min(static_cast<double>(real) * speed_, 0x1p61);
  return startWallMs_ + static_cast<int64_t>(scaled) + offsetMs_.load();
}

// The same reckoning without the speed factor, so session lifetimes run in real time whatever the
// speed, moved only by the offset.
int64_t Clock::wallMs() const {
  const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                          startSteady_)
                        .count();
  return startWallMs_ + real + offsetMs_.load();
}

// The schema runs first so that sqlite_sequence, which SQLite creates for the AUTOINCREMENT tasks
// table, exists for the insert. The row is added only if missing, so a reopened database keeps its
// counter and new task ids start at 1001.
Store::Store(const std::string& path, double speed, std::string shortLinkHost)
    : db_(ownerOnlyFile(path)), clock_(speed), shortLinkHost_(std::move(shortLinkHost)) {
  db_.executeScript(kSchema);
  // Task ids start above 1000, as the follower and read publishers expect.
  db_.prepare("INSERT INTO sqlite_sequence(name, seq) SELECT 'tasks', 1000 "
              "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'tasks')")
      .run();
}

// The hash is made before taking the lock. The existence check and the insert share one lock, so
// two calls with one name cannot both succeed here; false means the name is taken.
bool Store::createAccount(const std::string& name, const std::string& password, const std::string& qq,
                          int64_t balanceFen, int64_t unitPriceFen) {
  const std::string hash = hashPassword(password);
  std::lock_guard lock(mutex_);
  auto exists = db_.prepare("SELECT 1 FROM accounts WHERE name = ?");
  if (exists.bind(name).step()) return false;
  db_.prepare("INSERT INTO accounts(name, password_hash, qq, balance_fen, unit_price_fen) VALUES(?, ?, ?, ?, ?)")
      .bind(name, hash, qq, balanceFen, unitPriceFen)
      .run();
  return true;
}

// The caller holds mutex_, and sql must select id, name, balance and unit price in that order from
// one bound key.
std::optional<Account> Store::accountWhere(const char* sql, const std::string& key) {
  auto row = db_.prepare(sql);
  if (!row.bind(key).step()) return std::nullopt;
  return Account{row.integer(0), row.bytes(1), row.integer(2), row.integer(3)};
}

// An unknown name and a wrong password both give nullopt. On success the account is read again
// through accountByName, which settles first, so the balance includes credits due by now.
std::optional<Account> Store::checkPassword(const std::string& name, const std::string& password) {
  std::string hash;
  {
    std::lock_guard lock(mutex_);
    auto row = db_.prepare("SELECT password_hash FROM accounts WHERE name = ?");
    if (!row.bind(name).step()) return std::nullopt;
    hash = row.bytes(0);
  }
  // The slow hash runs outside the lock, so one log-in does not stall the site.
  if (!passwordMatches(password, hash)) return std::nullopt;
  return accountByName(name);
}

std::optional<Account> Store::accountByName(const std::string& name) {
  std::lock_guard lock(mutex_);
  settle(clock_.nowMs());
  return accountWhere("SELECT id, name, balance_fen, unit_price_fen FROM accounts WHERE name = ?", name);
}

// Only the token's digest is stored; the raw token is returned and not kept. Each opening prunes
// sessions at least kSessionLifetimeMs old and any created after now, as after the offset moved
// back.
std::string Store::openSession(int64_t accountId) {
  const std::string token = newToken();
  std::lock_guard lock(mutex_);
  const int64_t now = clock_.wallMs();
  db_.prepare("DELETE FROM sessions WHERE created_ms <= ? OR created_ms > ?")
      .bind(now - kSessionLifetimeMs, now)
      .run();
  db_.prepare("INSERT INTO sessions(token_digest, account_id, created_ms) VALUES(?, ?, ?)")
      .bind(tokenDigest(token), accountId, now)
      .run();
  return token;
}

// An empty token is refused before any query. The session must match both the token's digest and
// the account name and lie in (now - lifetime, now], so a session exactly a lifetime old is
// expired, in line with openSession's pruning.
std::optional<Account> Store::sessionAccount(const std::string& name, const std::string& token) {
  if (token.empty()) return std::nullopt;
  std::lock_guard lock(mutex_);
  settle(clock_.nowMs());
  auto row = db_.prepare(
      "SELECT a.id, a.name, a.balance_fen, a.unit_price_fen FROM sessions s JOIN accounts a ON a.id = s.account_id "
      "WHERE s.token_digest = ? AND a.name = ? AND s.created_ms > ? AND s.created_ms <= ?");
  const int64_t now = clock_.wallMs();
  if (!row.bind(tokenDigest(token), name, now - kSessionLifetimeMs, now).step()) return std::nullopt;
  return Account{row.integer(0), row.bytes(1), row.integer(2), row.integer(3)};
}

// Field checks run before the lock and return {0, message}; success returns {task id, ""}. The
// balance check, the debit and the insert share one transaction, and returns after it starts skip
// commit(). The whole quantity is charged even when draft.delivered says some is already done:
// quantity 100 with delivered 150 is clamped to 100, charged in full and stored Done. Only vote
// tasks look up an option; it stays null when none resolves, and then delivered votes change no
// poll. carry starts at 0 and last_tick at now.
Verdict Store::publish(int64_t accountId, const TaskDraft& draft) {
  if (draft.quantity <= 0) return {0, "需求数量不正确"};
  if (draft.quantity > 1'000'000) return {0, "需求数量过大"};
  if (draft.speedLimit < 0) return {0, "限速不能为负数"};
  if (draft.kind == TaskKind::Vote && draft.steps.empty()) return {0, "请填写投票步骤"};
  if (draft.kind != TaskKind::Vote && draft.address.empty()) return {0, "请填写网址"};
  if (draft.steps.size() > kMaxFieldBytes) return {0, "投票步骤太长"};
  if (draft.address.size() > kMaxFieldBytes) return {0, "网址太长"};
  if (draft.followAccount.size() > kMaxFieldBytes) return {0, "公众号名称太长"};
  const std::string key = newToken();
  std::lock_guard lock(mutex_);
  const int64_t now = clock_.nowMs();
  settle(now);
  Transaction transaction(db_);
  auto account = db_.prepare("SELECT balance_fen, unit_price_fen FROM accounts WHERE id = ?");
  if (!account.bind(accountId).step()) return {0, "帐号不存在"};
  const int64_t price = account.integer(1);
  const int64_t cost = draft.quantity * price;
  if (account.integer(0) < cost) return {0, "余额不足，请先充值"};
  const std::optional<int64_t> option =
      draft.kind == TaskKind::Vote ? targetOption(draft.address, draft.steps) : std::nullopt;
  const int64_t delivered = std::clamp<int64_t>(draft.delivered, 0, draft.quantity);
  db_.prepare("UPDATE accounts SET balance_fen = balance_fen - ? WHERE id = ?").bind(cost, accountId).run();
  db_.prepare(
         "INSERT INTO tasks(account_id, kind, steps, address, quantity, delivered, speed_limit, daily, "
         "follow_account, takeover, state, unit_price_fen, option_id, last_tick_ms, carry, shot_key) "
         "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)")
      .bind(accountId, static_cast<int64_t>(draft.kind), draft.steps, draft.address, draft.quantity, delivered,
            draft.speedLimit, int64_t{draft.daily}, draft.followAccount, int64_t{draft.takeover},
            delivered == draft.quantity ? int64_t{kDone} : int64_t{kRunning}, price, option, now, key)
      .run();
  const int64_t id = db_.lastInsertId();
  transaction.commit();
  return {id, ""};
}

// Settles first so delivered counts and states are current; ordered by id, which is publish order.
std::vector<TaskInfo> Store::tasksOf(int64_t accountId) {
  std::lock_guard lock(mutex_);
  settle(clock_.nowMs());
  auto rows = db_.prepare(std::string("SELECT ") + kTaskColumns + " FROM tasks WHERE account_id = ? ORDER BY id");
  rows.bind(accountId);
  std::vector<TaskInfo> tasks;
  while (rows.step()) tasks.push_back(readTask(rows));
  return tasks;
}

std::optional<TaskInfo> Store::task(int64_t accountId, int64_t taskId) {
  std::lock_guard lock(mutex_);
  settle(clock_.nowMs());
  auto row = db_.prepare(std::string("SELECT ") + kTaskColumns + " FROM tasks WHERE account_id = ? AND id = ?");
  if (!row.bind(accountId, taskId).step()) return std::nullopt;
  return readTask(row);
}

// Stopped tasks are refused, while Done tasks reopen. The cost uses the task's own unit price, not
// the account's current one. For a Done task of quantity 100, adding 50 gives quantity 150,
// Running, last_tick now and carry 0, so time spent finished earns no votes; a Running task keeps
// its last_tick and carry.
Verdict Store::addVotes(int64_t accountId, int64_t taskId, int64_t count) {
  if (count <= 0) return {0, "加票数量不正确"};
  std::lock_guard lock(mutex_);
  const int64_t now = clock_.nowMs();
  settle(now);
  Transaction transaction(db_);
  auto row = db_.prepare(
      "SELECT t.state, a.balance_fen, t.unit_price_fen FROM tasks t JOIN accounts a ON a.id = t.account_id "
      "WHERE t.id = ? AND t.account_id = ?");
  if (!row.bind(taskId, accountId).step()) return {0, "任务不存在"};
  if (row.integer(0) == kStopped) return {0, "任务已终止"};
  const int64_t cost = count * row.integer(2);
  if (row.integer(1) < cost) return {0, "余额不足"};
  db_.prepare("UPDATE accounts SET balance_fen = balance_fen - ? WHERE id = ?").bind(cost, accountId).run();
  // A finished task runs again from now; a running one keeps its rhythm.
  db_.prepare(
         "UPDATE tasks SET quantity = quantity + ?, "
         "last_tick_ms = CASE WHEN state = ? THEN ? ELSE last_tick_ms END, "
         "carry = CASE WHEN state = ? THEN 0 ELSE carry END, state = ? WHERE id = ?")
      .bind(count, int64_t{kDone}, now, int64_t{kDone}, int64_t{kRunning}, taskId)
      .run();
  transaction.commit();
  return {taskId, ""};
}

// Only a Running task can stop. Because settle ran just before, delivered counts votes up to now;
// the refund of (quantity - delivered) times unit price is paid by a later settle once
// kRefundDelayMs of simulated time pass.
Verdict Store::stop(int64_t accountId, int64_t taskId) {
  std::lock_guard lock(mutex_);
  const int64_t now = clock_.nowMs();
  settle(now);
  auto row = db_.prepare("SELECT state FROM tasks WHERE id = ? AND account_id = ?");
  if (!row.bind(taskId, accountId).step()) return {0, "任务不存在"};
  if (row.integer(0) != kRunning) return {0, "任务已结束"};
  db_.prepare("UPDATE tasks SET state = ?, refund_due_ms = ? WHERE id = ?")
      .bind(int64_t{kStopped}, now + kRefundDelayMs, taskId)
      .run();
  return {taskId, ""};
}

// Zero means no limit. Any state can take a new limit; a task that is missing or owned by another
// account is detected by the update touching no row.
Verdict Store::setSpeedLimit(int64_t accountId, int64_t taskId, int64_t limit) {
  if (limit < 0) return {0, "限速不能为负数"};
  std::lock_guard lock(mutex_);
  settle(clock_.nowMs());
  db_.prepare("UPDATE tasks SET speed_limit = ? WHERE id = ? AND account_id = ?").bind(limit, taskId, accountId).run();
  if (db_.changes() == 0) return {0, "任务不存在"};
  return {taskId, ""};
}

// No settle and no owner check; an unknown id gives an empty string.
std::string Store::shotKey(int64_t taskId) {
  std::lock_guard lock(mutex_);
  auto row = db_.prepare("SELECT shot_key FROM tasks WHERE id = ?");
  return row.bind(taskId).step() ? row.bytes(0) : std::string();
}

// Looks the task up by its unique random key alone, without an account.
std::optional<TaskInfo> Store::taskByShotKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  settle(clock_.nowMs());
  auto row = db_.prepare(std::string("SELECT ") + kTaskColumns + " FROM tasks WHERE shot_key = ?");
  if (!row.bind(key).step()) return std::nullopt;
  return readTask(row);
}

// The order number must be exactly kOrderDigits ASCII digits and is accepted once across all
// accounts. Every order credits kDemoRechargeFen after kRechargeDelayMs of simulated time; success
// returns id 0 with an empty message, so only the message tells success from failure.
Verdict Store::submitRecharge(int64_t accountId, const std::string& orderNumber) {
  const bool digits = orderNumber.size() == kOrderDigits &&
                      std::all_of(orderNumber.begin(), orderNumber.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return {0, "订单号位数不对，请核对"};
  std::lock_guard lock(mutex_);
  auto known = db_.prepare("SELECT 1 FROM recharge_orders WHERE order_number = ?");
  if (known.bind(orderNumber).step()) return {0, "该订单号已提交过"};
  db_.prepare("INSERT INTO recharge_orders(order_number, account_id, amount_fen, due_ms, credited) "
              "VALUES(?, ?, ?, ?, 0)")
      .bind(orderNumber, accountId, kDemoRechargeFen, clock_.nowMs() + kRechargeDelayMs)
      .run();
  return {0, ""};
}

// The caller holds mutex_. Credits, then refunds, then deliveries are applied in one transaction.
// Calling twice with one now changes nothing the second time: orders are flagged credited,
// refund_due_ms is cleared and last_tick becomes now.
void Store::settle(int64_t now) {
  // Rows are read first and changed afterwards: SQLite leaves changes to a
  // table under an open SELECT of that table undefined.
  struct Due {
    int64_t key;
    int64_t accountId;
    int64_t amountFen;
    std::string orderNumber;
  };
  Transaction transaction(db_);
  std::vector<Due> credits;
  auto orders = db_.prepare("SELECT order_number, account_id, amount_fen FROM recharge_orders "
                            "WHERE credited = 0 AND due_ms <= ?");
  orders.bind(now);
  while (orders.step()) credits.push_back({0, orders.integer(1), orders.integer(2), orders.bytes(0)});
  std::vector<Due> refunds;
  // The refund amount is computed in SQL from the task's own unit price.
  auto stopped = db_.prepare("SELECT id, account_id, (quantity - delivered) * unit_price_fen FROM tasks "
                             "WHERE state = ? AND refund_due_ms IS NOT NULL AND refund_due_ms <= ?");
  stopped.bind(int64_t{kStopped}, now);
  while (stopped.step()) refunds.push_back({stopped.integer(0), stopped.integer(1), stopped.integer(2), {}});

  for (const Due& credit : credits) {
    db_.prepare("UPDATE accounts SET balance_fen = balance_fen + ? WHERE id = ?")
        .bind(credit.amountFen, credit.accountId)
        .run();
    db_.prepare("UPDATE recharge_orders SET credited = 1 WHERE order_number = ?").bind(credit.orderNumber).run();
  }
  for (const Due& refund : refunds) {
    db_.prepare("UPDATE accounts SET balance_fen = balance_fen + ? WHERE id = ?")
        .bind(refund.amountFen, refund.accountId)
        .run();
    // Clearing refund_due_ms pays each refund once; the task stays Stopped.
    db_.prepare("UPDATE tasks SET refund_due_ms = NULL WHERE id = ?").bind(refund.key).run();
  }

  struct Running {
    int64_t id, quantity, delivered, speedLimit, lastTick, carry;
    std::optional<int64_t> option;
  };
  std::vector<Running> running;
  auto rows = db_.prepare("SELECT id, quantity, delivered, speed_limit, last_tick_ms, carry, option_id "
                          "FROM tasks WHERE state = ?");
  rows.bind(int64_t{kRunning});
  while (rows.step()) {
    running.push_back({rows.integer(0), rows.integer(1), rows.integer(2), rows.integer(3), rows.integer(4),
                       rows.integer(5), rows.isNull(6) ? std::nullopt : std::optional(rows.integer(6))});
  }
  for (const Running& task : running) {
    // kUnlimitedRate stands in for a speed limit of 0.
    const int64_t rate = task.speedLimit > 0 ? task.speedLimit : kUnlimitedRate;
    // A last tick after now, as when the offset moved back, counts as no time passed.
    const int64_t elapsed = std::max<int64_t>(0, now - task.lastTick);
    // Whole votes are delivered; the remainder of a minute carries over exactly.
    const int64_t units = saturatingUnits(elapsed, rate, task.carry);
    const int64_t open = task.quantity - task.delivered;
    const int64_t votes = std::min(units / 60'000, open);
    // A task that reaches its quantity becomes Done with carry reset to 0; otherwise the remainder
    // is kept for the next settle.
    const bool finished = votes == open;
    // last_tick moves to now even when no vote is due, since the carry keeps the part of a minute
    // already earned.
    db_.prepare("UPDATE tasks SET delivered = delivered + ?, last_tick_ms = ?, carry = ?, state = ? WHERE id = ?")
        .bind(votes, now, finished ? int64_t{0} : units % 60'000, finished ? int64_t{kDone} : int64_t{kRunning},
              task.id)
        .run();
    // The option's count and its poll's total_person rise by the same number of votes.
    if (votes > 0 && task.option) {
      db_.prepare("UPDATE poll_options SET cnt = cnt + ? WHERE id = ?").bind(votes, *task.option).run();
      db_.prepare("UPDATE polls SET total_person = total_person + ? WHERE id = "
                  "(SELECT g.poll_id FROM poll_options o JOIN poll_groups g ON g.id = o.group_id WHERE o.id = ?)")
          .bind(votes, *task.option)
          .run();
    }
  }
  transaction.commit();
}

std::optional<int64_t> Store::targetOption(const std::string& address, const std::string& steps) {
  const std::string url = decodeFormValue(address);
  std::string supervoteid = supervoteidIn(url);
  if (supervoteid.empty()) {
    auto [host, path] = hostAndPath(url);
    std::string articleKey;
    if (host == shortLinkHost_ && path.size() > 1) {
      auto link = db_.prepare("SELECT article_key FROM short_links WHERE code = ?");
      if (link.bind(path.substr(1)).step()) articleKey = link.bytes(0);
    } else if (path.starts_with("/s/")) {
      articleKey = path.substr(3);
    }
    auto article = db_.prepare("SELECT p.supervoteid FROM articles a JOIN polls p ON p.id = a.poll_id WHERE a.key = ?");
    if (articleKey.empty() || !article.bind(articleKey).step()) return std::nullopt;
    supervoteid = article.bytes(0);
  }

  // Steps arrive in GBK while poll texts are stored in UTF-8, so the steps are converted before
  // searching them.
  const std::string stepsUtf8 = gbk::toUtf8(steps);
  // A position that does not exist in this poll falls through to matching names.
  if (const auto place = groupAndOptionIn(stepsUtf8)) {
    auto row = db_.prepare(
        "SELECT o.id FROM polls p JOIN poll_groups g ON g.poll_id = p.id JOIN poll_options o ON o.group_id = g.id "
        "WHERE p.supervoteid = ? AND g.position = ? AND o.position = ?");
    if (row.bind(supervoteid, int64_t{place->first}, int64_t{place->second}).step()) return row.integer(0);
  }
  // Steps written by hand may just name the contestant: take the longest name found.
  auto rows = db_.prepare(
      "SELECT o.id, o.name FROM polls p JOIN poll_groups g ON g.poll_id = p.id JOIN poll_options o ON o.group_id = g.id "
      "WHERE p.supervoteid = ?");
  rows.bind(supervoteid);
  std::optional<int64_t> best;
  size_t bestLength = 0;
  // With options "张三" and "张三丰" and steps containing "张三丰", the longer wins; among names of equal
  // length the first row met keeps it. No name found gives nullopt.
  while (rows.step()) {
    const std::string name = rows.bytes(1);
    if (!name.empty() && name.size() > bestLength && stepsUtf8.find(name) != std::string::npos) {
      best = rows.integer(0);
      bestLength = name.size();
    }
  }
  return best;
}

// Groups and options take 1-based positions from vector order, the numbering groupAndOptionIn and
// optionCount use.
void Store::addPoll(const Poll& poll) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_);
  db_.prepare("INSERT INTO polls(supervoteid, biz, title, permission, expire_time, total_person) VALUES(?, ?, ?, ?, ?, ?)")
      .bind(poll.supervoteid, poll.biz, poll.title, int64_t{poll.permission}, poll.expireTime, poll.totalPerson)
      .run();
  const int64_t pollId = db_.lastInsertId();
  for (size_t g = 0; g < poll.groups.size(); ++g) {
    db_.prepare("INSERT INTO poll_groups(poll_id, position, title) VALUES(?, ?, ?)")
        .bind(pollId, static_cast<int64_t>(g + 1), poll.groups[g].title)
        .run();
    const int64_t groupId = db_.lastInsertId();
    for (size_t o = 0; o < poll.groups[g].options.size(); ++o) {
      db_.prepare("INSERT INTO poll_options(group_id, position, name, cnt) VALUES(?, ?, ?, ?)")
          .bind(groupId, static_cast<int64_t>(o + 1), poll.groups[g].options[o].name, poll.groups[g].options[o].count)
          .run();
    }
  }
  transaction.commit();
}

// The caller holds mutex_. The LEFT JOIN keeps a group without options, its option columns NULL;
// rows come by group then option position, and a new group starts whenever the group id changes.
std::optional<Poll> Store::pollById(int64_t pollId) {
  auto head = db_.prepare("SELECT supervoteid, biz, title, permission, expire_time, total_person FROM polls WHERE id = ?");
  if (!head.bind(pollId).step()) return std::nullopt;
  Poll poll{head.bytes(0), head.bytes(1), head.bytes(2), static_cast<int>(head.integer(3)), head.integer(4),
            head.integer(5), {}};
  auto rows = db_.prepare(
      "SELECT g.id, g.title, o.name, o.cnt FROM poll_groups g LEFT JOIN poll_options o ON o.group_id = g.id "
      "WHERE g.poll_id = ? ORDER BY g.position, o.position");
  rows.bind(pollId);
  int64_t currentGroup = -1;
  while (rows.step()) {
    if (rows.integer(0) != currentGroup) {
      currentGroup = rows.integer(0);
      poll.groups.push_back({rows.bytes(1), {}});
    }
    if (!rows.isNull(2)) poll.groups.back().options.push_back({rows.bytes(2), rows.integer(3)});
  }
  return poll;
}

// Settles first so counts include votes delivered by now.
std::optional<Poll> Store::poll(const std::string& supervoteid) {
  std::lock_guard lock(mutex_);
  settle(clock_.nowMs());
  auto row = db_.prepare("SELECT id FROM polls WHERE supervoteid = ?");
  if (!row.bind(supervoteid).step()) return std::nullopt;
  return pollById(row.integer(0));
}

// Without a poll of that supervoteid the article is stored with a NULL poll_id, a page without a
// poll.
void Store::addArticle(const std::string& key, const std::string& title, ArticleStyle style,
                       const std::string& supervoteid) {
  std::lock_guard lock(mutex_);
  auto poll = db_.prepare("SELECT id FROM polls WHERE supervoteid = ?");
  const std::optional<int64_t> pollId = poll.bind(supervoteid).step() ? std::optional(poll.integer(0)) : std::nullopt;
  db_.prepare("INSERT INTO articles(key, title, style, poll_id) VALUES(?, ?, ?, ?)")
      .bind(key, title, static_cast<int64_t>(style), pollId)
      .run();
}

// Settles only when the article has a poll, so its counts are current.
std::optional<Article> Store::article(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto row = db_.prepare("SELECT title, style, poll_id FROM articles WHERE key = ?");
  if (!row.bind(key).step()) return std::nullopt;
  Article article{key, row.bytes(0), static_cast<ArticleStyle>(row.integer(1)), std::nullopt};
  if (!row.isNull(2)) {
    settle(clock_.nowMs());
    article.poll = pollById(row.integer(2));
  }
  return article;
}

// code is the primary key; each code names one article key.
void Store::addShortLink(const std::string& code, const std::string& articleKey) {
  std::lock_guard lock(mutex_);
  db_.prepare("INSERT INTO short_links(code, article_key) VALUES(?, ?)").bind(code, articleKey).run();
}

std::optional<std::string> Store::shortLink(const std::string& code) {
  std::lock_guard lock(mutex_);
  auto row = db_.prepare("SELECT article_key FROM short_links WHERE code = ?");
  if (!row.bind(code).step()) return std::nullopt;
  return row.bytes(0);
}

// group and option are 1-based positions; a missing poll, group or option gives nullopt.
std::optional<int64_t> Store::optionCount(const std::string& supervoteid, int group, int option) {
  std::lock_guard lock(mutex_);
  settle(clock_.nowMs());
  auto row = db_.prepare(
      "SELECT o.cnt FROM polls p JOIN poll_groups g ON g.poll_id = p.id JOIN poll_options o ON o.group_id = g.id "
      "WHERE p.supervoteid = ? AND g.position = ? AND o.position = ?");
  if (!row.bind(supervoteid, int64_t{group}, int64_t{option}).step()) return std::nullopt;
  return row.integer(0);
}

// Marks are plain keys with no time or owner.
bool Store::isMarked(const std::string& key) {
  std::lock_guard lock(mutex_);
  return db_.prepare("SELECT 1 FROM marks WHERE key = ?").bind(key).step();
}

// INSERT OR IGNORE makes marking a key twice the same as once.
void Store::mark(const std::string& key) {
  std::lock_guard lock(mutex_);
  db_.prepare("INSERT OR IGNORE INTO marks(key) VALUES(?)").bind(key).run();
}

}  // namespace sim

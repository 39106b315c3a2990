#pragma once
// A thin RAII layer over SQLite: every query goes through a prepared statement.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace storage {

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds parameters 1, 2, … in order; byte strings are bound as blobs so GBK
  // bytes survive unchanged.
  template <typename... Values>
  Statement& bind(const Values&... values) {
    int index = 0;
    (bindOne(++index, values), ...);
    return *this;
  }

  // True while a row is available.
  bool step();
  // Runs a statement that returns no rows.
  void run();

  int64_t integer(int column) const;
  std::string bytes(int column) const;
  bool isNull(int column) const;

 private:
  void bindOne(int index, int64_t value);
  void bindOne(int index, int value) { bindOne(index, static_cast<int64_t>(value)); }
  void bindOne(int index, std::string_view value);
  void bindOne(int index, const std::string& value) { bindOne(index, std::string_view(value)); }
  void bindOne(int index, const char* value) { bindOne(index, std::string_view(value)); }
  void bindOne(int index, const std::optional<int64_t>& value);

  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

class Database {
 public:
  // A connection that one thread alone uses may skip SQLite's own locking of
  // every call (`oneThread`); by default it may be shared between threads.
  explicit Database(const std::string& path, bool oneThread = false);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  Statement prepare(std::string_view sql) { return Statement(db_, sql); }
  // Schema set-up only: a fixed script without parameters.
  void executeScript(const char* sql);
  int64_t lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
  int changes() const { return sqlite3_changes(db_); }
  // How long a statement waits for another connection's lock before it fails.
  void setBusyTimeout(int ms) { sqlite3_busy_timeout(db_, ms); }

 private:
  sqlite3* db_ = nullptr;
};

// Commits on commit(), rolls back otherwise.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  void commit();

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace storage

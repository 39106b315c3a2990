/*
 * Wraps SQLite's C API in owning objects: Database opens a connection and prepares Statements on
 * it, a Statement binds, steps, reads columns and finalizes itself, and a Transaction begins an
 * immediate transaction that it rolls back unless committed. Every failing call throws
 * std::runtime_error carrying SQLite's message.
 */
#include "storage/sqlite.h"

#include <stdexcept>

namespace storage {

namespace {

// Reads the connection's latest error, so it must run before any other call on that connection.
[[noreturn]] void fail(sqlite3* db, const char* what) {
  throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  // The length is passed, so the SQL need not end in a NUL; only the first statement in the text
  // is compiled.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK) {
    fail(db, "prepare");
  }
}

Statement::~Statement() { sqlite3_finalize(statement_); }

bool Statement::step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Any other code, including SQLITE_BUSY after the busy timeout, throws.
  fail(db_, "step");
}

void Statement::run() {
  while (step()) {
  }
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Statement::bytes(int column) const {
  const void* data = sqlite3_column_blob(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  // SQLite gives a null pointer for NULL and for zero-length values; both become an empty string.
  return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

bool Statement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

void Statement::bindOne(int index, int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) fail(db_, "bind");
}

void Statement::bindOne(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may die once bind returns.
  if (sqlite3_bind_blob64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(db_, "bind");
  }
}

void Statement::bindOne(int index, const std::optional<int64_t>& value) {
  if (value) return bindOne(index, *value);
  if (sqlite3_bind_null(statement_, index) != SQLITE_OK) fail(db_, "bind");
}

Database::Database(const std::string& path, bool oneThread) {
  const int threading = oneThread ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | threading, nullptr) !=
      SQLITE_OK) {
    // sqlite3_open_v2 may hand back a handle even when it fails; that handle is closed. A null
    // handle means allocation failed.
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open database " + path + ": " + message);
  }
  sqlite3_busy_timeout(db_, 2000);
}

Database::~Database() { sqlite3_close(db_); }

void Database::executeScript(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown";
    sqlite3_free(error);
    throw std::runtime_error("schema: " + message);
  }
}

// IMMEDIATE takes the write lock at once, so a writer waits (up to the busy timeout) here instead
// of failing part-way through.
Transaction::Transaction(Database& db) : db_(db) { db_.prepare("BEGIN IMMEDIATE").run(); }

Transaction::~Transaction() {
  if (!done_) {
    try {
      // A destructor must not throw, so a failed rollback is dropped.
      db_.prepare("ROLLBACK").run();
    } catch (...) {
    }
  }
}

// done_ is set only after COMMIT succeeds; if COMMIT throws, the destructor still tries a
// ROLLBACK.
void Transaction::commit() {
  db_.prepare("COMMIT").run();
  done_ = true;
}

}  // namespace storage

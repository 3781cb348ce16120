#pragma once
// A thin layer over SQLite for the local game server: a pool of connections to one database
// file (WAL journal, full synchronous commits so that an answered write is on disk), prepared
// statements with typed binds, and transactions that roll back when their body throws.
// Connections are handed out one per running request; any thread.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Error.h"

namespace Scenara::Player::DramaApp::Local {

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& Bind(int index, int64_t value);
  SqliteStatement& Bind(int index, const std::string& value);
  SqliteStatement& Bind(int index, std::nullopt_t);
  SqliteStatement& Bind(int index, const std::optional<std::string>& value);
  // True while a row is available.
  bool Step();
  int64_t Int(int column) const;
  std::optional<std::string> Text(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteConnection {
 public:
  explicit SqliteConnection(const std::filesystem::path& file);
  ~SqliteConnection();
  sqlite3* Handle() const { return db_; }
  void Exec(const std::string& sql);
  template <class... A>
  void Run(std::string_view sql, const A&... args) {
    SqliteStatement s(db_, sql);
    int i = 1;
    (s.Bind(i++, args), ...);
    while (s.Step()) {}
  }
  template <class... A>
  std::unique_ptr<SqliteStatement> Query(std::string_view sql, const A&... args) {
    auto s = std::make_unique<SqliteStatement>(db_, sql);
    int i = 1;
    (s->Bind(i++, args), ...);
    return s;
  }
  int64_t Changes() const { return sqlite3_changes64(db_); }

 private:
  sqlite3* db_ = nullptr;
};

// Writes go through one writer thread that commits whatever has queued up meanwhile in one
// transaction (group commit): each write runs in its own savepoint, so a write that throws undoes
// only itself, and every caller returns only after the commit that holds its write reached the
// disk. One disk flush then serves many concurrent writers.
class SqliteDb {
 public:
  explicit SqliteDb(std::filesystem::path file);
  ~SqliteDb();

  // Runs body as one write and waits until it is committed; an exception of body (its write
  // undone) or of the commit is thrown here.
  void Write(const std::function<void(SqliteConnection&)>& body);
  // Runs body in a read transaction on a pooled connection, beside other readers.
  void Read(const std::function<void(SqliteConnection&)>& body);

 private:
  struct Job;
  std::unique_ptr<SqliteConnection> Acquire();
  void Release(std::unique_ptr<SqliteConnection> c);
  void WriterLoop();

  std::filesystem::path file_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<SqliteConnection>> idle_;
  std::unique_ptr<SqliteConnection> writer_;
  std::mutex queueMutex_;
  std::condition_variable queueReady_;
  std::vector<std::shared_ptr<Job>> queue_;
  bool stopping_ = false;
  std::thread writerThread_;
};

}  // namespace Scenara::Player::DramaApp::Local

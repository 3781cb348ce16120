/*
 * Runs SQL against one SQLite file through a single writer connection and a pool of reader
 * connections. A write is queued as a job, taken by the writer thread with whatever else is
 * waiting, and run in a savepoint of one shared transaction; its caller wakes once that
 * transaction has ended. Reads run on the caller's own thread with a borrowed connection.
 * queueMutex_ guards the queue, the stop flag and the jobs' results, while mutex_ guards only the
 * idle list.
 */
#include "server/local/SqliteDb.h"

namespace Scenara::Player::DramaApp::Local {
namespace {
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw Runtime::Error("SQLite: " + what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}
}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
  // A failed prepare leaves stmt_ null, so nothing needs finalizing when Fail throws and the
  // destructor is skipped.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) Fail(db, "prepare");
}
SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}
SqliteStatement& SqliteStatement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may be gone before Step
  // runs, as can happen with a statement returned by Query.
  sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}
SqliteStatement& SqliteStatement::Bind(int index, std::nullopt_t) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}
SqliteStatement& SqliteStatement::Bind(int index, const std::optional<std::string>& value) {
  return value ? Bind(index, *value) : Bind(index, std::nullopt);
}

bool SqliteStatement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(db_, "step");
}

int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }
std::optional<std::string> SqliteStatement::Text(int column) const {
  if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
  // The text is fetched before its length, so that sqlite3_column_bytes reports the size of this
  // same UTF-8 form.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
  // NOMUTEX drops SQLite's lock per connection, so two threads must not use one connection at the
  // same time.
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw Runtime::Error("SQLite: cannot open " + file.string() + ": " + message);
  }
  sqlite3_busy_timeout(db_, 10000);
  Exec("PRAGMA journal_mode=WAL");
  Exec("PRAGMA synchronous=FULL");
  Exec("PRAGMA foreign_keys=ON");
}
SqliteConnection::~SqliteConnection() { sqlite3_close(db_); }

void SqliteConnection::Exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw Runtime::Error("SQLite: " + message);
  }
}

struct SqliteDb::Job {
  // Borrowed from the caller of Write, which stays blocked until done is set.
  const std::function<void(SqliteConnection&)>* body = nullptr;
  std::exception_ptr error;
  bool done = false;
  std::condition_variable finished;
};

SqliteDb::SqliteDb(std::filesystem::path file) : file_(std::move(file)) {
  writer_ = std::make_unique<SqliteConnection>(file_);
  writerThread_ = std::thread([this] { WriterLoop(); });
}

SqliteDb::~SqliteDb() {
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  queueReady_.notify_all();
  if (writerThread_.joinable()) writerThread_.join();
}

void SqliteDb::Write(const std::function<void(SqliteConnection&)>& body) {
  auto job = std::make_shared<Job>();
  job->body = &body;
  std::unique_lock lock(queueMutex_);
  if (stopping_) throw Runtime::Error("SQLite: the database is closing");
  queue_.push_back(job);
  queueReady_.notify_one();
  job->finished.wait(lock, [&] { return job->done; });
  if (job->error) std::rethrow_exception(job->error);
}

void SqliteDb::WriterLoop() {
  for (;;) {
    std::vector<std::shared_ptr<Job>> batch;
    {
      std::unique_lock lock(queueMutex_);
      queueReady_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      // Stopping ends the loop only once the queue is empty, so jobs accepted earlier still run
      // and wake their callers.
      if (queue_.empty() && stopping_) return;
      batch.swap(queue_);
    }
    std::exception_ptr commitError;
    try {
      // IMMEDIATE takes the write lock up front, so waiting for another writer happens here and
      // not in the middle of a job.
      writer_->Exec("BEGIN IMMEDIATE");
      for (auto& job : batch) {
        // With three jobs of which the second throws, the first and third still commit and only
        // the second caller gets an exception.
        writer_->Exec("SAVEPOINT job");
        try {
          (*job->body)(*writer_);
          writer_->Exec("RELEASE job");
        } catch (...) {
          job->error = std::current_exception();
          sqlite3_exec(writer_->Handle(), "ROLLBACK TO job; RELEASE job", nullptr, nullptr, nullptr);
        }
      }
      writer_->Exec("COMMIT");
    } catch (...) {
      commitError = std::current_exception();
      sqlite3_exec(writer_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    std::lock_guard lock(queueMutex_);
    for (auto& job : batch) {
      // A failed commit undoes the whole batch, so its error replaces each job's own result.
      if (commitError) job->error = commitError;
      job->done = true;
      job->finished.notify_all();
    }
  }
}

std::unique_ptr<SqliteConnection> SqliteDb::Acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
  }
  // Opened outside the lock, so a slow open does not hold up other readers.
  return std::make_unique<SqliteConnection>(file_);
}

void SqliteDb::Release(std::unique_ptr<SqliteConnection> c) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(c));
}

void SqliteDb::Read(const std::function<void(SqliteConnection&)>& body) {
  auto c = Acquire();
  try {
    // One transaction gives all queries of the body the same snapshot, even if a write commits
    // between them.
    c->Exec("BEGIN");
    body(*c);
    c->Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(c->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    Release(std::move(c));
    throw;
  }
  Release(std::move(c));
}


}  // namespace Scenara::Player::DramaApp::Local

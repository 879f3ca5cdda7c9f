// One connection to an encyclopedia's SQLite database, with cached prepared statements, a
// read snapshot kept across calls (read_snapshot.h) and write transactions. Every value goes
// in through bound parameters; no SQL is ever built from text.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/store/read_snapshot.h"

namespace kivohost::store {

// Why a database could not be opened; the numbers are what Open_dB3_Databases returns.
enum OpenError : int {
    kOpenOk = 0,
    kOpenMissingFolder = 2,  // the folder of a directory store does not exist
    kOpenNoDatabase = 3,     // no database file where the encyclopedia should be
    kOpenDamaged = 4,        // a file that is not a sound encyclopedia database
    kOpenUnknownName = 5,    // a name that the host settings do not resolve
    kOpenFailed = 6,         // any other failure (permissions, out of memory)
};

class Statement;

class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing encyclopedia database and checks that it is one. A database in
    // rollback-journal mode is turned into write-ahead-log mode where it can be; one that
    // cannot (a place this process may not write) keeps its mode and is read call by call.
    // A database in write-ahead-log mode that this process cannot give the log's files is
    // opened read-only as it lies.
    static std::unique_ptr<Database> OpenExisting(const std::string& path, OpenError* code,
                                                  std::string* error);
    // Creates a new database file (which must not exist) with the encyclopedia's schema, in
    // write-ahead-log mode.
    static std::unique_ptr<Database> CreateNew(const std::string& path, int kind,
                                               std::string* error);

    const std::string& path() const { return path_; }
    sqlite3* handle() const { return db_; }
    // The last SQLite error, prefixed with the database path.
    std::string LastError() const;
    // Records the last SQLite error as the store's last error.
    void RecordError() const;

    // A cached statement for `sql`, which must be a string literal (its address is the key).
    // A reading statement runs inside the connection's read snapshot; a writing one ends it.
    Statement Prepare(const char* sql);
    // Runs SQL that is not a read (transaction control, schema, maintenance), outside the
    // read snapshot.
    bool Execute(const char* sql);
    // Runs one transaction-control statement (BEGIN, COMMIT, SAVEPOINT, RELEASE, ROLLBACK),
    // outside the read snapshot, from a statement kept compiled like Prepare's (`sql` a
    // string literal): every store write runs two of them, and compiling them each time cost
    // as much as the write's own statements.
    bool RunControl(const char* sql);

    // Moves what the write-ahead log holds into the database and empties the log, as the
    // close of a database's last connection does; false, without waiting, where another
    // connection reads from the log.
    bool EmptyLogWithoutWaiting();

    // Ends the read snapshot, when one is open, so that the connection is in no transaction
    // of its own.
    void EndReadSnapshot() { snapshot_.End(); }
    ReadSnapshot& snapshot() { return snapshot_; }

private:
    Database(sqlite3* db, std::string path);
    // The statement kept compiled for `sql`, compiled at its first use; null (the error
    // recorded) when it does not compile.
    sqlite3_stmt* CachedStatement(const char* sql);
    // Puts the connection in write-ahead-log mode where it can be, and keeps read snapshots
    // when it is in that mode.
    void UseWriteAheadLog();

    sqlite3* db_;
    std::string path_;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
    ReadSnapshot snapshot_;
};

// A prepared statement in use: bound on the way in, reset when it goes out of scope. A
// failure is recorded as the store's last error (store_errors.h).
class Statement {
public:
    // `prepared` is when the statement was handed out. Its time, from then to its reset, is
    // the store's I/O time: one reading of the clock at each end, whatever the number of
    // steps, and the first one also tells the read snapshot's age.
    Statement(Database& db, sqlite3_stmt* stmt, std::chrono::steady_clock::time_point prepared)
        : db_(&db), stmt_(stmt), prepared_(prepared) {
        if (stmt_ != nullptr) db_->snapshot().StatementStarted();
    }
    ~Statement();
    Statement(Statement&& other) noexcept
        : db_(other.db_), stmt_(other.stmt_), prepared_(other.prepared_) {
        other.stmt_ = nullptr;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    bool valid() const { return stmt_ != nullptr; }
    Statement& Bind(int index, std::int64_t value);
    Statement& BindBlob(int index, const void* data, std::size_t size);
    Statement& BindBlob(int index, std::string_view bytes) {
        return BindBlob(index, bytes.data(), bytes.size());
    }
    Statement& BindText(int index, std::string_view text);

    // Steps once: true when a row is there. A finished or failed statement gives false;
    // failed() tells which.
    bool Step();
    // Runs a statement that returns no rows; true when it succeeded.
    bool Run();
    bool failed() const { return failed_; }

    std::int64_t Int(int column) const;
    std::string_view Blob(int column) const;

private:
    void Fail();

    Database* db_;
    sqlite3_stmt* stmt_;
    std::chrono::steady_clock::time_point prepared_;
    bool failed_ = false;
};

// A write transaction (BEGIN IMMEDIATE) that rolls back unless committed, so a store call
// either changes everything it meant to or nothing. Begun inside another transaction it is
// a savepoint of that one; the connection's read snapshot is never such a transaction: it
// ends before the write begins.
class WriteTransaction {
public:
    explicit WriteTransaction(Database& db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    bool started() const { return started_; }
    bool Commit();

private:
    void RollBack();

    Database& db_;
    bool nested_ = false;
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace kivohost::store

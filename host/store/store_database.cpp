#include "host/store/store_database.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "host/store/commit_kill_switch.h"
#include "host/store/encyclopedia.h"
#include "host/store/performance_counters.h"
#include "host/store/store_errors.h"
#include "host/store/store_schema.h"

namespace kivohost::store {

namespace {

// Another process holding the database is waited for this long before a call gives up.
constexpr int kBusyTimeoutMs = 10000;
constexpr int kBusySleepMs = 5;

// Waits out another process's lock, counting each wait and its time.
int WaitWhileBusy(void*, int attempt) {
    if (attempt * kBusySleepMs >= kBusyTimeoutMs) return 0;
    auto& counters = Counters();
    if (attempt == 0) ++counters.waitCount;
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(kBusySleepMs));
    AddElapsed(counters.waitTimeMs, std::chrono::steady_clock::now() - start);
    return 1;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

sqlite3* OpenConnection(const std::string& path, int flags, std::string* error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string text =
            path + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        RecordStoreError(text);
        if (error != nullptr) *error = text;
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, WaitWhileBusy, nullptr);
    return db;
}

// A path as an SQLite URI's path: the characters that would end it or start an escape are
// escaped themselves.
std::string UriPath(const std::string& path) {
    std::string uri;
    for (const char c : path) {
        switch (c) {
            case '%': uri += "%25"; break;
            case '?': uri += "%3f"; break;
            case '#': uri += "%23"; break;
            default: uri += c;
        }
    }
    return uri;
}

// A database in write-ahead-log mode needs its log's files beside it; where they neither lie
// nor can be made (a place this process may only read), the database is read as it lies.
// No other process is using it then, or its log's files would be there.
sqlite3* OpenAsItLies(const std::string& path, std::string* error) {
    return OpenConnection("file:" + UriPath(path) + "?immutable=1",
                          SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
}

bool IsLogUnavailable(sqlite3* db) {
    return (sqlite3_extended_errcode(db) & 0xFF) == SQLITE_CANTOPEN;
}

// The journal mode the connection is in, lower case ("wal", "delete", ...).
std::string JournalMode(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        if (text != nullptr) mode = reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(stmt);
    return mode;
}

}  // namespace

Database::Database(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)), snapshot_(db) {}

Database::~Database() {
    snapshot_.End();
    for (auto& [sql, stmt] : statements_)
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

std::unique_ptr<Database> Database::OpenExisting(const std::string& path, OpenError* code,
                                                 std::string* error) {
    ClearStoreError();
    if (!FileExists(path)) {
        *code = kOpenNoDatabase;
        const std::string incomplete = IncompleteEncyclopediaError(path);
        RecordStoreError(incomplete.empty() ? "no encyclopedia database: " + path : incomplete);
        if (error != nullptr) *error = LastStoreError();
        return nullptr;
    }
    sqlite3* handle = OpenConnection(path, SQLITE_OPEN_READWRITE, error);
    if (handle == nullptr) {
        *code = kOpenFailed;
        return nullptr;
    }
    std::unique_ptr<Database> db(new Database(handle, path));
    if (!IsEncyclopediaSchema(*db) && IsLogUnavailable(db->handle())) {
        handle = OpenAsItLies(path, error);
        if (handle == nullptr) {
            *code = kOpenFailed;
            return nullptr;
        }
        ClearStoreError();
        db.reset(new Database(handle, path));
    }
    if (!IsEncyclopediaSchema(*db)) {
        *code = kOpenDamaged;
        // A database that cannot be read has recorded why; one that can is not ours.
        if (LastStoreError().empty()) RecordStoreError("not an encyclopedia: " + path);
        if (error != nullptr) *error = "not an encyclopedia: " + path;
        return nullptr;
    }
    std::int64_t kind = -1;
    if (ReadMeta(*db, kMetaKind, &kind) && kind != static_cast<int>(StoreKind::kNamed)) {
        const std::string interrupted = InterruptedUndoError(path);
        if (!interrupted.empty()) {
            *code = kOpenFailed;
            RecordStoreError(interrupted);
            if (error != nullptr) *error = interrupted;
            return nullptr;
        }
    }
    db->UseWriteAheadLog();
    AddLaterSchemaParts(*db);
    *code = kOpenOk;
    return db;
}

std::unique_ptr<Database> Database::CreateNew(const std::string& path, int kind,
                                              std::string* error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (error != nullptr) *error = "already exists: " + path;
        return nullptr;
    }
    sqlite3* handle = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (handle == nullptr) return nullptr;
    std::unique_ptr<Database> db(new Database(handle, path));
    if (!CreateSchema(*db, kind, error)) {
        db.reset();
        ::unlink(path.c_str());
        return nullptr;
    }
    db->UseWriteAheadLog();
    return db;
}

void Database::UseWriteAheadLog() {
    snapshot_.End();
    std::string mode = JournalMode(db_, "PRAGMA journal_mode");
    // A change of mode that cannot be had now (a read-only place, another process in the
    // middle of a write) leaves the database as it was; it is tried again at the next open.
    if (mode != "wal" && sqlite3_db_readonly(db_, "main") == 0) {
        mode = JournalMode(db_, "PRAGMA journal_mode = WAL");
    }
    snapshot_.Hold(mode == "wal");
}

std::string Database::LastError() const {
    return path_ + ": " + sqlite3_errmsg(db_);
}

void Database::RecordError() const {
    RecordDatabaseError(db_, path_);
}

sqlite3_stmt* Database::CachedStatement(const char* sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        RecordError();
        return nullptr;
    }
    statements_.emplace(sql, stmt);
    return stmt;
}

Statement Database::Prepare(const char* sql) {
    const auto now = std::chrono::steady_clock::now();
    sqlite3_stmt* stmt = CachedStatement(sql);
    if (stmt == nullptr) return Statement(*this, nullptr, now);
    snapshot_.BeforeStatement(sqlite3_stmt_readonly(stmt) != 0, now);
    return Statement(*this, stmt, now);
}

bool Database::Execute(const char* sql) {
    snapshot_.BeforeStatement(false, std::chrono::steady_clock::now());
    ScopedTimer timer(Counters().ioTimeMs);
    const bool done = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // What was written is for every connection of the process to read from now on.
    NoteOwnWrite();
    if (!done) RecordError();
    return done;
}

bool Database::EmptyLogWithoutWaiting() {
    snapshot_.End();
    sqlite3_busy_handler(db_, nullptr, nullptr);
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_handler(db_, WaitWhileBusy, nullptr);
    return rc == SQLITE_OK;
}

bool Database::RunControl(const char* sql) {
    snapshot_.BeforeStatement(false, std::chrono::steady_clock::now());
    ScopedTimer timer(Counters().ioTimeMs);
    sqlite3_stmt* stmt = CachedStatement(sql);
    if (stmt == nullptr) return false;
    const bool done = sqlite3_step(stmt) == SQLITE_DONE;
    if (!done) RecordError();
    sqlite3_reset(stmt);
    // What was written is for every connection of the process to read from now on.
    NoteOwnWrite();
    return done;
}

Statement::~Statement() {
    if (stmt_ != nullptr) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        db_->snapshot().StatementEnded();
        AddElapsed(Counters().ioTimeMs, std::chrono::steady_clock::now() - prepared_);
    }
}

void Statement::Fail() {
    if (!failed_) db_->RecordError();
    failed_ = true;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (stmt_ != nullptr && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail();
    return *this;
}

Statement& Statement::BindBlob(int index, const void* data, std::size_t size) {
    // A zero-length blob must still be a blob (not NULL): give SQLite a valid pointer.
    static const char kEmpty = 0;
    if (stmt_ != nullptr && sqlite3_bind_blob64(stmt_, index, size == 0 ? &kEmpty : data, size,
                                                SQLITE_TRANSIENT) != SQLITE_OK) {
        Fail();
    }
    return *this;
}

Statement& Statement::BindText(int index, std::string_view text) {
    if (stmt_ != nullptr && sqlite3_bind_text64(stmt_, index, text.data(), text.size(),
                                                SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
        Fail();
    }
    return *this;
}

bool Statement::Step() {
    if (stmt_ == nullptr || failed_) {
        failed_ = true;
        return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail();
    return false;
}

bool Statement::Run() {
    while (Step()) {
    }
    return !failed_;
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string_view Statement::Blob(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    if (data == nullptr || size <= 0) return {};
    return {static_cast<const char*>(data), static_cast<std::size_t>(size)};
}

WriteTransaction::WriteTransaction(Database& db) : db_(db) {
    // Inside a transaction that a host service began to group several store calls, a call's
    // writes become a savepoint of it: the call still changes all or nothing, and the
    // service's transaction decides whether any of it lasts.
    db_.EndReadSnapshot();
    nested_ = sqlite3_get_autocommit(db_.handle()) == 0;
    started_ = db_.RunControl(nested_ ? "SAVEPOINT store_call" : "BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction() {
    if (started_ && !finished_) RollBack();
}

bool WriteTransaction::Commit() {
    if (!started_ || finished_) return false;
    finished_ = true;
    if (!nested_) CountCommitAndKillWhenDue();
    if (db_.RunControl(nested_ ? "RELEASE store_call" : "COMMIT")) return true;
    RollBack();
    return false;
}

void WriteTransaction::RollBack() {
    if (!nested_) {
        db_.RunControl("ROLLBACK");
        return;
    }
    db_.RunControl("ROLLBACK TO store_call");
    db_.RunControl("RELEASE store_call");
}

}  // namespace kivohost::store

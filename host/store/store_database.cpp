#include "host/store/store_database.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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

}  // namespace

Database::Database(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

Database::~Database() {
    for (auto& [sql, stmt] : statements_)
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

std::unique_ptr<Database> Database::OpenExisting(const std::string& path, OpenError* code,
                                                 std::string* error) {
    ClearStoreError();
    if (!FileExists(path)) {
        *code = kOpenNoDatabase;
        RecordStoreError("no encyclopedia database: " + path);
        if (error != nullptr) *error = LastStoreError();
        return nullptr;
    }
    sqlite3* handle = OpenConnection(path, SQLITE_OPEN_READWRITE, error);
    if (handle == nullptr) {
        *code = kOpenFailed;
        return nullptr;
    }
    std::unique_ptr<Database> db(new Database(handle, path));
    if (!IsEncyclopediaSchema(*db)) {
        *code = kOpenDamaged;
        // A database that cannot be read has recorded why; one that can is not ours.
        if (LastStoreError().empty()) RecordStoreError("not an encyclopedia: " + path);
        if (error != nullptr) *error = "not an encyclopedia: " + path;
        return nullptr;
    }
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
    return db;
}

std::string Database::LastError() const {
    return path_ + ": " + sqlite3_errmsg(db_);
}

void Database::RecordError() const {
    RecordDatabaseError(db_, path_);
}

Statement Database::Prepare(const char* sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return Statement(*this, found->second);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        RecordError();
        return Statement(*this, nullptr);
    }
    statements_.emplace(sql, stmt);
    return Statement(*this, stmt);
}

bool Database::Execute(const char* sql) {
    ScopedTimer timer(Counters().ioTimeMs);
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    RecordError();
    return false;
}

Statement::~Statement() {
    if (stmt_ != nullptr) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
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
    ScopedTimer timer(Counters().ioTimeMs);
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
    nested_ = sqlite3_get_autocommit(db_.handle()) == 0;
    started_ = db_.Execute(nested_ ? "SAVEPOINT store_call" : "BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction() {
    if (started_ && !finished_) RollBack();
}

bool WriteTransaction::Commit() {
    if (!started_ || finished_) return false;
    finished_ = true;
    if (db_.Execute(nested_ ? "RELEASE store_call" : "COMMIT")) return true;
    RollBack();
    return false;
}

void WriteTransaction::RollBack() {
    if (!nested_) {
        db_.Execute("ROLLBACK");
        return;
    }
    db_.Execute("ROLLBACK TO store_call");
    db_.Execute("RELEASE store_call");
}

}  // namespace kivohost::store

#include "host/store/database_copy.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "frame/host/store_file_names.h"
#include "host/store/store_errors.h"

namespace kivohost::store {

namespace {

// Byte of a write-ahead log's shared-memory file on which every open connection holds a
// shared lock (SQLite's "dead man switch" of its unix file system layer).
constexpr off_t kSharedMemoryOpenByte = 128;
// A backup waits for another process's write this long before it gives up.
constexpr int kBusyTimeoutMs = 10000;

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

bool Open(const std::string& path, int flags, Connection* connection, std::string* error) {
    const int rc = sqlite3_open_v2(path.c_str(), &connection->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        *error = path + ": " +
                 (connection->db != nullptr ? sqlite3_errmsg(connection->db) : sqlite3_errstr(rc));
        return false;
    }
    sqlite3_busy_timeout(connection->db, kBusyTimeoutMs);
    return true;
}

// Copies every page of `from` into `to` in one step: one read transaction of the source and
// one write transaction of the destination. Returns SQLite's result code.
int CopyPages(sqlite3* from, sqlite3* to, const std::string& toPath, std::string* error) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup == nullptr) {
        *error = toPath + ": " + sqlite3_errmsg(to);
        return sqlite3_errcode(to);
    }
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    const int rc = step != SQLITE_DONE ? step : finish;
    if (rc != SQLITE_OK) *error = toPath + ": " + sqlite3_errstr(rc);
    return rc;
}

// A database too damaged to be written page by page is replaced as a file: the copy is
// written beside it under a name the store never opens, the damaged database's log files go,
// and a rename puts the copy in its place.
bool ReplaceDamagedDatabase(const std::string& copy, const std::string& target,
                            std::string* error) {
    namespace fs = std::filesystem;
    const std::string staged = target + kStoreStagingSuffix;
    std::error_code ec;
    fs::copy_file(copy, staged, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        fs::remove(target + "-wal", ec);
        fs::remove(target + "-shm", ec);
        fs::remove(target + "-journal", ec);
        fs::rename(staged, target, ec);
    }
    if (ec) {
        *error = "cannot replace the damaged database " + target + ": " + ec.message();
        fs::remove(staged, ec);
        return false;
    }
    return true;
}

bool IsDamage(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace

bool CopyDatabase(const std::string& source, const std::string& copy, std::string* error) {
    Connection from;
    Connection to;
    // Read through a connection that may write, where one can be had: the last connection to
    // close removes the write-ahead log's files, which a read-only one would leave behind.
    std::string readOnlyError;
    if (!Open(source, SQLITE_OPEN_READWRITE, &from, &readOnlyError)) {
        sqlite3_close(from.db);
        from.db = nullptr;
        if (!Open(source, SQLITE_OPEN_READONLY, &from, error)) return false;
    }
    if (!Open(copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, &to,
              error)) {
        return false;
    }
    // The copy is a file on its own, without log files beside it.
    if (CopyPages(from.db, to.db, copy, error) != SQLITE_OK) return false;
    if (sqlite3_exec(to.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = copy + ": " + sqlite3_errmsg(to.db);
        return false;
    }
    return true;
}

bool CheckDatabaseSound(const std::string& path, std::string* fault) {
    Connection db;
    if (!Open(path, SQLITE_OPEN_READONLY, &db, fault)) return false;
    const std::string findings = QuickCheckFindings(db.db);
    if (findings != "ok") {
        *fault = "SQLite's quick check: " + findings;
        return false;
    }
    sqlite3_stmt* s = nullptr;
    const bool hasTables =
        sqlite3_prepare_v2(db.db,
                           "SELECT count(*) FROM sqlite_master WHERE type = 'table'"
                           " AND name IN ('entity', 'memo', 'relationship')",
                           -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 3;
    sqlite3_finalize(s);
    if (!hasTables) *fault = "it holds no encyclopedia's tables";
    return hasTables;
}

bool RestoreDatabase(const std::string& copy, const std::string& target, std::string* error) {
    Connection from;
    Connection to;
    if (!Open(copy, SQLITE_OPEN_READONLY, &from, error) ||
        !Open(target, SQLITE_OPEN_READWRITE, &to, error)) {
        return false;
    }
    const int rc = CopyPages(from.db, to.db, target, error);
    if (rc == SQLITE_OK) return true;
    if (!IsDamage(rc)) return false;
    std::string fault;
    if (!CheckDatabaseSound(copy, &fault)) {
        *error = "the copy " + copy + " is damaged: " + fault;
        return false;
    }
    sqlite3_close(to.db);
    to.db = nullptr;
    return ReplaceDamagedDatabase(copy, target, error);
}

bool IsDatabaseOpenElsewhere(const std::string& databasePath) {
    const int fd = ::open((databasePath + "-shm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kSharedMemoryOpenByte;
    probe.l_len = 1;
    const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

}  // namespace kivohost::store

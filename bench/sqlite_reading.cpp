/*
 * Opens the database read-only and counts entities, memo bytes, diagram files and relationships
 * with plain SQL. The store kind is read first, because it decides whether a diagram's file is
 * looked for in the folder or in the file table. The entity loop then hands each usable file name
 * to the file reading, which adds to the same totals. A step that fails ends the chain, and the
 * connection supplies the error text.
 */
#include "bench/sqlite_reading.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "bench/diagram_file_of_memo.h"
#include "host/store/encyclopedia.h"

namespace kivobench {

namespace {

// The store kind that keeps diagram files in the folder (see StoreKind).
constexpr std::int64_t kFilesInFolder = 0;

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, CloseDatabase>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

class PlainReader {
public:
    PlainReader(sqlite3* db, std::string folder) : db_(db), folder_(std::move(folder)) {}

    // BEGIN makes all the queries see one state of the database even if another process writes
    // meanwhile. The && chain keeps the order and stops at the first failure.
    bool Read(ReadTotals* totals, std::string* error) {
        const bool read = Execute("BEGIN") && ReadKind() && ReadEntities(totals) &&
                          ReadRelationships(totals) && Execute("COMMIT");
        if (!read) *error = sqlite3_errmsg(db_);
        return read;
    }

private:
    bool Execute(const char* sql) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // When the SQL cannot be prepared the handle is null, so callers test it before they step.
    StatementHandle Prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        return StatementHandle(stmt);
    }

    bool ReadKind() {
        StatementHandle kind = Prepare("SELECT value FROM meta WHERE key = 'kind'");
        if (kind == nullptr || sqlite3_step(kind.get()) != SQLITE_ROW) return false;
        filesInFolder_ = sqlite3_column_int64(kind.get(), 0) == kFilesInFolder;
        return true;
    }

    bool ReadEntities(ReadTotals* totals) {
        // The LEFT JOIN keeps entities that have no memo. Their text column is NULL, which becomes
        // an empty string below and adds 0 bytes.
        StatementHandle entities = Prepare(
            "SELECT e.major, e.record, m.text FROM entity e LEFT JOIN memo m ON m.ref = e.memoref"
            " ORDER BY e.major, e.typenum, e.name, e.ddid");
        fileBytes_ = Prepare("SELECT bytes FROM file WHERE name = ?");
        if (entities == nullptr || fileBytes_ == nullptr) return false;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(entities.get())) == SQLITE_ROW) {
            ++totals->entities;
            const auto* text =
                static_cast<const char*>(sqlite3_column_blob(entities.get(), 2));
            const std::string memo(text == nullptr ? "" : text,
                                   sqlite3_column_bytes(entities.get(), 2));
            // Counts up to the first zero byte and not the column's full length, as the reading
            // through the store does: a memo stored as "ab", a zero byte and "cd" adds 2.
            totals->memoBytes += std::strlen(memo.c_str());
            std::string fileName;
            if (sqlite3_column_int64(entities.get(), 0) == kMajorDiagram &&
                DiagramFileOfMemo(memo.c_str(), &fileName) && !ReadFile(fileName, totals)) {
                return false;
            }
        }
        // The loop also ends on an error code, so SQLITE_DONE alone means that all rows were seen.
        return rc == SQLITE_DONE;
    }

    // A file that is not there is passed over, as the store's reading does.
    bool ReadFile(const std::string& name, ReadTotals* totals) {
        if (filesInFolder_) {
            std::ifstream file(folder_ + "/" + name, std::ios::binary);
            if (!file) return true;
            char chunk[4096];
            // The last read usually falls short and fails, yet gcount still tells what it got. For
            // 5000 bytes the first read gives 4096, the second fails with 904, which is added, and
            // the third gets 0 and ends the loop.
            while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
                totals->fileBytes += static_cast<std::uint64_t>(file.gcount());
            }
            ++totals->files;
            return true;
        }
        sqlite3_stmt* stmt = fileBytes_.get();
        // The statement is shared by all calls, and SQLite refuses a new binding on a statement
        // that has been stepped and not reset.
        sqlite3_reset(stmt);
        // SQLITE_STATIC makes no copy, so name must live until the step below is done. A blob
        // never equals a text value in SQLite, so this finds names that are stored as blobs.
        sqlite3_bind_blob(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            ++totals->files;
            totals->fileBytes += static_cast<std::uint64_t>(sqlite3_column_bytes(stmt, 0));
        }
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

    bool ReadRelationships(ReadTotals* totals) {
        StatementHandle records = Prepare(
            "SELECT from_end, to_end, type FROM relationship WHERE deleted = 0 ORDER BY row");
        if (records == nullptr) return false;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(records.get())) == SQLITE_ROW) {
            ++totals->relationships;
        }
        return rc == SQLITE_DONE;
    }

    sqlite3* db_;
    std::string folder_;
    bool filesInFolder_ = true;
    // Prepared once by ReadEntities and reused by ReadFile for each diagram file kept in the
    // database.
    StatementHandle fileBytes_;
};

}  // namespace

bool ReadWithSqlite(const std::string& folder, ReadTotals* totals, std::string* error) {
    std::string path;
    if (!kivohost::ResolveDatabasePath({false, folder}, &path, error)) return false;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // The handle takes over before rc is looked at, because SQLite usually returns a connection
    // even when opening fails, and that one must be closed too.
    DatabaseHandle db(raw);
    if (rc != SQLITE_OK) {
        *error = path + ": " + (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return false;
    }
    // The reader is a temporary that ends with this condition, so its prepared statement is
    // finalized before db closes the connection.
    if (!PlainReader(db.get(), folder).Read(totals, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

}  // namespace kivobench

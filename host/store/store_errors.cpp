/*
 * Keeps one error text and one change counter for the whole process. Each recorded failure
 * replaces the text before it, and a database failure that reports damage gets the findings of a
 * quick check appended. KIVODBIO_GetLastError copies the text out without clearing it, so it stays
 * until the next failure or ClearStoreError.
 */
#include "host/store/store_errors.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "frame/host/kivo_store.h"
#include "host/store/guarded_call.h"

namespace kivohost::store {

namespace {

// The quick check lists at most this many findings: enough to say what is wrong.
constexpr const char* kQuickCheckSql = "PRAGMA quick_check(3)";

std::string& ErrorText() {
    static std::string text;
    return text;
}

std::uint32_t& ChangeCount() {
    static std::uint32_t count = 0;
    return count;
}

bool IsDamageCode(int code) {
    // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB, 267, gives 11,
    // which is SQLITE_CORRUPT.
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace

// With SQLite's own calls, so that its own failure is not recorded over one it explains.
std::string QuickCheckFindings(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, kQuickCheckSql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return sqlite3_errmsg(db);
    }
    std::string findings;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* line = sqlite3_column_text(stmt, 0);
        if (!findings.empty()) findings += "; ";
        findings += line != nullptr ? reinterpret_cast<const char*>(line) : "";
    }
    // A check that breaks off keeps the findings so far and adds the reason.
    if (rc != SQLITE_DONE) {
        if (!findings.empty()) findings += "; ";
        findings += sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return findings;
}

void RecordDatabaseError(sqlite3* db, const std::string& path) {
    if (db == nullptr) return;
    // Code and message are read before the quick check, whose own statements on this connection
    // replace both.
    const int code = sqlite3_extended_errcode(db);
    std::string text = path + ": " + sqlite3_errmsg(db);
    if (IsDamageCode(code)) text += " (quick check: " + QuickCheckFindings(db) + ")";
    ErrorText() = std::move(text);
}

void RecordStoreError(const std::string& text) {
    ErrorText() = text;
}

void ClearStoreError() {
    ErrorText().clear();
}

const std::string& LastStoreError() {
    return ErrorText();
}

void NoteStoreChange() {
    ++ChangeCount();
}

}  // namespace kivohost::store

using namespace kivohost::store;

KIVO_HOST_API int KIVODBIO_GetLastError(ControlBlock*, char* buffer, int size) {
    return GuardedCall(0, [&]() -> int {
        if (buffer == nullptr || size <= 0) return 0;
        const std::string& text = LastStoreError();
        // One byte is kept for the terminator: a 20-byte text with size 8 copies 7 bytes and
        // returns 7. The check above keeps size - 1 from going negative.
        const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text.data(), length);
        buffer[length] = '\0';
        return static_cast<int>(length);
    });
}

KIVO_HOST_API std::uint32_t KIVODBIO_GetChangeCount(void) {
    return ChangeCount();
}

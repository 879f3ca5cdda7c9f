/*
 * Makes chosen reads of an SQLite store fail by putting a view in place of a table, under the
 * table's own name. The view passes the stored rows through but computes one column with an
 * expression that raises an error, for one key or for every row. Inject sets the table aside and
 * creates the view, and Remove puts the table back. Only one table name is remembered, so an
 * injection must be removed before the next one. Snapshot reads the same table names, so it
 * belongs before Inject or after Remove, when no view is in the way.
 */
#include "tests/verify/store_injection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "host/store/read_snapshot.h"

namespace verifytest {

namespace {

// The error: json() of a text that is not JSON, built from a column so that SQLite cannot
// evaluate it once for the whole statement.
const char* FailingValue(const char* column) {
    // The returned pointer is valid only until the next call, so each select calls this once and
    // copies the text into its own string.
    static std::string text;
    // For a ddid of 20 the argument becomes the text "{20", which json() rejects as malformed
    // JSON.
    text = std::string("json('{' || ") + column + ")";
    return text.c_str();
}

struct ViewDefinition {
    const char* table;
    std::string select;
};

// The key is compared with the ddId, the memo reference or the from end, depending on the read;
// the counter and file cases ignore it. CASE evaluates only the branch it takes, so other rows
// read normally. Each view must offer the table's column names, because the store's own statements
// run against it.
ViewDefinition ViewFor(FailingRead read, long long key) {
    const std::string k = std::to_string(key);
    switch (read) {
        case FailingRead::kEntityRow:
            return {"entity",
                    std::string("SELECT ddid, major, typenum, name, memoref, CASE WHEN ddid = ") +
                        k + " THEN " + FailingValue("ddid") +
                        " ELSE record END AS record FROM entity_data"};
        case FailingRead::kEntityById:
            // A row without class or type that only a lookup by ddId finds.
            return {"entity",
                    "SELECT ddid, NULL AS major, NULL AS typenum, NULL AS name, NULL AS memoref, " +
                        std::string(FailingValue("ddid")) +
                        " AS record FROM injected_row UNION ALL SELECT ddid, major, typenum, name,"
                        " memoref, record FROM entity_data"};
        case FailingRead::kMemo:
            return {"memo", std::string("SELECT ref, CASE WHEN ref = ") + k + " THEN " +
                                FailingValue("ref") + " ELSE text END AS text FROM memo_data"};
        case FailingRead::kRelationshipRow:
            return {"relationship",
                    std::string("SELECT row, from_end, to_end, CASE WHEN from_end = ") + k +
                        " THEN " + FailingValue("from_end") +
                        " ELSE type END AS type, deleted FROM relationship_data"};
        case FailingRead::kCounter:
            return {"meta", std::string("SELECT key, CASE WHEN key = 'counter0' THEN ") +
                                FailingValue("key") + " ELSE value END AS value FROM meta_data"};
        case FailingRead::kFile:
            // With no CASE here, reading the bytes of any file fails. hex() turns the name into
            // plain text before it is joined.
            return {"file", std::string("SELECT name, ") + FailingValue("hex(name)") +
                                " AS bytes FROM file_data"};
    }
    return {"", ""};
}

}  // namespace

void StoreInjection::Execute(const std::string& sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    // The change stands for another program's: the store reads it from its next call on, as
    // it would after its next message-loop turn.
    kivohost::store::ReleaseReadSnapshots();
    // Checked last, when the error text is copied and freed and the connection closed, so a
    // failure leaves nothing open. An ASSERT returns only from this function; the caller carries
    // on.
    ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << sql;
}

void StoreInjection::Inject(FailingRead read, long long key) {
    const ViewDefinition view = ViewFor(read, key);
    table_ = view.table;
    // The rename comes first because the view takes over the table's name. It all runs in one
    // transaction: if a statement fails, sqlite3_exec stops and closing the connection rolls the
    // change back.
    std::string sql = "BEGIN; ALTER TABLE " + table_ + " RENAME TO " + table_ + "_data; ";
    if (read == FailingRead::kEntityById) {
        sql += "CREATE TABLE injected_row(ddid INTEGER PRIMARY KEY); INSERT INTO injected_row "
               "VALUES(" + std::to_string(key) + "); ";
    }
    sql += "CREATE VIEW " + table_ + " AS " + view.select + "; COMMIT;";
    Execute(sql);
}

// Does nothing when no injection is active. The view must be dropped before the table can have its
// name back, and injected_row exists only after a kEntityById injection, hence IF EXISTS.
void StoreInjection::Remove() {
    if (table_.empty()) return;
    Execute("BEGIN; DROP VIEW " + table_ + "; DROP TABLE IF EXISTS injected_row; ALTER TABLE " +
            table_ + "_data RENAME TO " + table_ + "; COMMIT;");
    table_.clear();
}

// Fixed row orders make two snapshots equal whenever the contents are. Columns that may hold
// binary data go through hex(), because the values are appended as C strings and would end at the
// first zero byte.
std::string StoreInjection::Snapshot() const {
    sqlite3* db = nullptr;
    std::string rows;
    EXPECT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    for (const char* sql :
         {"SELECT key, value FROM meta ORDER BY key",
          "SELECT ddid, major, typenum, hex(name), memoref, hex(record) FROM entity ORDER BY ddid",
          "SELECT ref, hex(text) FROM memo ORDER BY ref",
          "SELECT row, from_end, to_end, type, deleted FROM relationship ORDER BY row",
          "SELECT hex(name), hex(bytes) FROM file ORDER BY name"}) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const unsigned char* value = sqlite3_column_text(stmt, i);
                rows += value != nullptr ? reinterpret_cast<const char*>(value) : "NULL";
                rows += '|';
            }
            rows += '\n';
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

}  // namespace verifytest

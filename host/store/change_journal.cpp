#include "host/store/change_journal.h"

#include <unordered_set>

namespace kivohost::store {

namespace {

// An entry is never removed by a write of the entry right after it, so the journal is never
// empty once made: its first entry (ddId 0, which names no entity) is made with it. Every
// 1024th entry removes those more than 64 K behind it. Each entry has a random token, so that
// a position taken in one database is not found in another that reached the same count.
#define KIVO_JOURNAL(ddid) \
    " INSERT INTO change_journal(ddid, token) VALUES(" ddid ", random());"
constexpr const char* kJournalSql[] = {
    "CREATE TABLE IF NOT EXISTS change_journal(seq INTEGER PRIMARY KEY,"
    " ddid INTEGER NOT NULL, token INTEGER NOT NULL)",
    "INSERT INTO change_journal(ddid, token) SELECT 0, random()"
    " WHERE NOT EXISTS (SELECT 1 FROM change_journal)",
    "CREATE TRIGGER IF NOT EXISTS change_journal_trim AFTER INSERT ON change_journal"
    " WHEN new.seq % 1024 = 0"
    " BEGIN DELETE FROM change_journal WHERE seq <= new.seq - 65536; END",
    "CREATE TRIGGER IF NOT EXISTS journal_entity_insert AFTER INSERT ON entity"
    " BEGIN" KIVO_JOURNAL("new.ddid") " END",
    "CREATE TRIGGER IF NOT EXISTS journal_entity_update AFTER UPDATE ON entity"
    " BEGIN" KIVO_JOURNAL("old.ddid") " INSERT INTO change_journal(ddid, token)"
    " SELECT new.ddid, random() WHERE new.ddid <> old.ddid; END",
    "CREATE TRIGGER IF NOT EXISTS journal_entity_delete AFTER DELETE ON entity"
    " BEGIN" KIVO_JOURNAL("old.ddid") " END",
    // A memo is written under its reference; the entities that refer to it are what changed.
    "CREATE TRIGGER IF NOT EXISTS journal_memo_insert AFTER INSERT ON memo"
    " BEGIN INSERT INTO change_journal(ddid, token)"
    " SELECT ddid, random() FROM entity WHERE memoref = new.ref; END",
    "CREATE TRIGGER IF NOT EXISTS journal_memo_update AFTER UPDATE ON memo"
    " BEGIN INSERT INTO change_journal(ddid, token)"
    " SELECT ddid, random() FROM entity WHERE memoref IN (old.ref, new.ref); END",
    "CREATE TRIGGER IF NOT EXISTS journal_memo_delete AFTER DELETE ON memo"
    " BEGIN INSERT INTO change_journal(ddid, token)"
    " SELECT ddid, random() FROM entity WHERE memoref = old.ref; END",
    "CREATE TRIGGER IF NOT EXISTS journal_relationship_insert AFTER INSERT ON relationship"
    " BEGIN" KIVO_JOURNAL("new.from_end") KIVO_JOURNAL("new.to_end") " END",
    "CREATE TRIGGER IF NOT EXISTS journal_relationship_update AFTER UPDATE ON relationship"
    " BEGIN" KIVO_JOURNAL("old.from_end") KIVO_JOURNAL("old.to_end")
    KIVO_JOURNAL("new.from_end") KIVO_JOURNAL("new.to_end") " END",
    "CREATE TRIGGER IF NOT EXISTS journal_relationship_delete AFTER DELETE ON relationship"
    " BEGIN" KIVO_JOURNAL("old.from_end") KIVO_JOURNAL("old.to_end") " END",
};
#undef KIVO_JOURNAL

JournalRead Failed(Statement& s) {
    return s.failed() ? JournalRead::kFailed : JournalRead::kUnknown;
}

// A store made by an earlier version that could not be written since has no journal.
JournalRead CheckJournalExists(Database& db) {
    Statement s = db.Prepare(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'change_journal'");
    return s.Step() ? JournalRead::kChanges : Failed(s);
}

}  // namespace

bool CreateChangeJournal(Database& db) {
    for (const char* sql : kJournalSql) {
        if (!db.Execute(sql)) return false;
    }
    return true;
}

JournalRead ReadJournalPosition(Database& db, JournalPosition* position) {
    if (const JournalRead exists = CheckJournalExists(db); exists != JournalRead::kChanges) {
        return exists;
    }
    Statement s = db.Prepare("SELECT seq, token FROM change_journal ORDER BY seq DESC LIMIT 1");
    if (!s.Step()) return Failed(s);
    *position = {s.Int(0), s.Int(1)};
    return JournalRead::kChanges;
}

JournalRead ConfirmJournalPosition(Database& db, const JournalPosition& at) {
    if (const JournalRead exists = CheckJournalExists(db); exists != JournalRead::kChanges) {
        return exists;
    }
    Statement s = db.Prepare("SELECT token FROM change_journal WHERE seq = ?1");
    s.Bind(1, at.seq);
    if (!s.Step()) return Failed(s);
    return s.Int(0) == at.token ? JournalRead::kChanges : JournalRead::kUnknown;
}

JournalRead ReadChangesSince(Database& db, const JournalPosition& from,
                             std::vector<DdId>* changed, JournalPosition* to) {
    if (const JournalRead held = ConfirmJournalPosition(db, from); held != JournalRead::kChanges) {
        return held;
    }
    Statement s =
        db.Prepare("SELECT seq, ddid, token FROM change_journal WHERE seq > ?1 ORDER BY seq");
    s.Bind(1, from.seq);
    JournalPosition last = from;
    std::unordered_set<DdId> seen;
    while (s.Step()) {
        last = {s.Int(0), s.Int(2)};
        const auto ddId = static_cast<DdId>(s.Int(1));
        if (ddId != 0 && seen.insert(ddId).second) changed->push_back(ddId);
    }
    if (s.failed()) return JournalRead::kFailed;
    *to = last;
    return JournalRead::kChanges;
}

}  // namespace kivohost::store

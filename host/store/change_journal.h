// The store's change journal: the ddIds of the entities whose record, memo or relationship
// records were written, in the order of the writes, by any process and any program that
// writes the database (triggers of the database keep it). A reader that keeps what it derived
// from the store can ask which entities changed since it read, and read again only those.
//
// The journal keeps about its last 64 K entries; a reader further behind, or one whose
// position belongs to another database at the same path (a copy put back, say), is told that
// the journal cannot say what changed, and must read everything again.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/host/records.h"
#include "host/store/store_database.h"

namespace kivohost::store {

// A place in the journal: its last entry when the position was taken.
struct JournalPosition {
    std::int64_t seq = 0;
    std::int64_t token = 0;

    bool operator==(const JournalPosition& other) const {
        return seq == other.seq && token == other.token;
    }
};

enum class JournalRead { kChanges, kUnknown, kFailed };

// Creates the journal, its triggers and its first entry where they are missing; inside the
// caller's write transaction.
bool CreateChangeJournal(Database& db);
// The journal's last entry; kUnknown in a store without a journal.
KIVO_HOST_CPP JournalRead ReadJournalPosition(Database& db, JournalPosition* position);
// kChanges when the journal holds `at` as it was taken, kUnknown when it does not (it was
// trimmed past it, or an older copy of the database was put back, which never reached it or
// reached it with other writes).
KIVO_HOST_CPP JournalRead ConfirmJournalPosition(Database& db, const JournalPosition& at);
// The ddIds changed after `from` (each once, in the order of their first change since then)
// and the position after them. kUnknown when the journal no longer reaches back to `from`.
KIVO_HOST_CPP JournalRead ReadChangesSince(Database& db, const JournalPosition& from,
                                           std::vector<DdId>* changed, JournalPosition* to);

}  // namespace kivohost::store

#include "host/browser/tree_content.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "host/store/control_blocks.h"
#include "host/store/ddid_array.h"
#include "host/store/private_store.h"

namespace kivohost::browser {
namespace {

constexpr int kTag = 9904;

bool ReadRows(store::Statement& s, std::vector<TreeEntity>* entities) {
    while (s.Step()) {
        const std::string_view name = s.Blob(2);
        entities->push_back({static_cast<int>(s.Int(0)), static_cast<int>(s.Int(1)),
                             std::string(name), static_cast<DdId>(s.Int(3))});
    }
    return !s.failed();
}

// Every entity in the store's key order, read in one query: at the design's capacity a call
// of the store for each of them made every refresh cost seconds.
bool ReadAll(store::Database& db, std::vector<TreeEntity>* entities) {
    store::Statement s = db.Prepare(
        "SELECT major, typenum, name, ddid FROM entity ORDER BY major, typenum, name, ddid");
    return ReadRows(s, entities);
}

bool ReadSome(store::Database& db, const std::vector<DdId>& ddIds,
              std::vector<TreeEntity>* entities) {
    if (ddIds.empty()) return true;
    store::Statement s = db.Prepare(
        "SELECT major, typenum, name, ddid FROM entity"
        " WHERE ddid IN (SELECT value FROM json_each(?1)) ORDER BY major, typenum, name, ddid");
    s.BindText(1, store::JsonArrayOf(ddIds));
    return ReadRows(s, entities);
}

// What changed since the content shown was read, provided the journal still holds the latest
// position any of it was read at.
store::JournalRead ReadChanges(store::Database& db, const TreeContent& shown, ContentRead* read) {
    const store::JournalRead held = store::ConfirmJournalPosition(db, shown.seenAt);
    if (held != store::JournalRead::kChanges) return held;
    return store::ReadChangesSince(db, shown.readAt, &read->changed, &read->readAt);
}

// The position after the rows were read: at or after every write they show.
bool TakeSeenAt(store::Database& db, ContentRead* read) {
    if (!read->journaled) return true;
    return store::ReadJournalPosition(db, &read->seenAt) != store::JournalRead::kFailed;
}

}  // namespace

bool KeyOrder::operator()(const TreeEntity& a, const TreeEntity& b) const {
    // std::string compares its bytes as unsigned, as the store compares a name's bytes.
    return std::tie(a.major, a.type, a.name, a.ddId) < std::tie(b.major, b.type, b.name, b.ddId);
}

bool ReadContent(const TreeContent& shown, ContentRead* read) {
    store::PrivateStore store(kTag);
    read->encyclopedia = store.path();
    if (!store.opened()) return false;
    store::Database& db = *store::OpenStoreOf(store.cb())->db;
    if (shown.journaled && shown.encyclopedia == read->encyclopedia) {
        switch (ReadChanges(db, shown, read)) {
        case store::JournalRead::kChanges:
            read->whole = false;
            read->journaled = true;
            return ReadSome(db, read->changed, &read->entities) && TakeSeenAt(db, read);
        case store::JournalRead::kFailed: return false;
        case store::JournalRead::kUnknown: read->changed.clear(); break;
        }
    }
    const store::JournalRead at = store::ReadJournalPosition(db, &read->readAt);
    if (at == store::JournalRead::kFailed) return false;
    read->whole = true;
    read->journaled = at == store::JournalRead::kChanges;
    return ReadAll(db, &read->entities) && TakeSeenAt(db, read);
}

void ApplyRead(ContentRead read, TreeContent* content) {
    content->encyclopedia = std::move(read.encyclopedia);
    content->journaled = read.journaled;
    content->readAt = read.readAt;
    content->seenAt = read.seenAt;
    EntitySet& entities = content->entities;
    auto& byDdId = content->byDdId;
    if (read.whole) {
        entities.clear();
        byDdId.clear();
        byDdId.reserve(read.entities.size());
    }
    for (const DdId ddId : read.changed) {
        const auto found = byDdId.find(ddId);
        if (found == byDdId.end()) continue;
        entities.erase(found->second);
        byDdId.erase(found);
    }
    // A whole read comes in key order, so each entity goes in at the end without a search.
    for (TreeEntity& entity : read.entities) {
        const auto at = entities.insert(entities.end(), std::move(entity));
        byDdId[at->ddId] = at;
    }
}

}  // namespace kivohost::browser

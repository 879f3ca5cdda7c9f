#include "host/propagation/propagation_memory.h"

#include <algorithm>

namespace kivohost::propagation {

namespace {

using Memories = std::map<std::pair<std::string, int>, PropagationMemory>;

Memories& MemoriesKept() {
    static Memories memories;
    return memories;
}

// The entities changed since `memory` was made, with the journal's position now; all of the
// memory is dropped where the journal cannot say. False when the store failed.
bool ReadChanges(store::Database& db, PropagationMemory* memory, std::vector<DdId>* changed) {
    using store::JournalRead;
    store::JournalPosition now;
    if (memory->position.has_value()) {
        JournalRead read = store::ConfirmJournalPosition(db, memory->seenAt);
        if (read == JournalRead::kChanges) {
            read = store::ReadChangesSince(db, *memory->position, changed, &now);
        }
        if (read == JournalRead::kFailed) return false;
        if (read == JournalRead::kChanges) {
            memory->position = now;
            return true;
        }
    }
    *memory = PropagationMemory{};
    const JournalRead read = store::ReadJournalPosition(db, &now);
    if (read == JournalRead::kFailed) return false;
    if (read == JournalRead::kChanges) memory->position = now;
    return true;
}

// Drops what the changed entities make stale: their facts, their keys held, their columns,
// and the columns of every parent that one of them is a column of.
void DropChanged(const std::vector<DdId>& changed, PropagationMemory* memory,
                 MemoryRefresh* refresh) {
    if (changed.empty()) return;
    const std::unordered_set<DdId> set(changed.begin(), changed.end());
    for (const DdId ddId : changed) {
        memory->tables.erase(ddId);
        memory->held.erase(ddId);
        memory->parents.erase(ddId);
        refresh->touched.insert(ddId);
    }
    for (auto parent = memory->parents.begin(); parent != memory->parents.end();) {
        const std::vector<DdId>& columns = parent->second.columns;
        if (std::none_of(columns.begin(), columns.end(),
                         [&](DdId column) { return set.count(column) != 0; })) {
            ++parent;
            continue;
        }
        refresh->touched.insert(parent->first);
        parent = memory->parents.erase(parent);
    }
}

// Reads every line anew, with the facts of their ends. Lines read while another process
// changed them are used, but not kept.
bool ReadAllLines(PropagationReading& reading, int diagramType, std::optional<std::int64_t> before,
                  PropagationMemory* memory) {
    std::vector<LineTables> lines;
    std::optional<std::int64_t> after;
    if (!reading.ReadLines(diagramType, &lines) || !reading.ReadLineState(&after)) return false;
    memory->lineState = before.has_value() && after == before ? before : std::nullopt;
    memory->ends.clear();
    memory->tables.clear();
    for (LineTables& line : lines) {
        memory->ends.emplace_back(line.child, line.parent);
        memory->tables.emplace(line.child, std::move(line.childFacts));
        memory->tables.emplace(line.parent, std::move(line.parentFacts));
    }
    return true;
}

// Reads the facts of the line ends that are not kept; an end not in the store is missing.
bool ReadMissingTables(PropagationReading& reading, PropagationMemory* memory) {
    std::vector<DdId> missing;
    for (const auto& [child, parent] : memory->ends) {
        for (const DdId table : {child, parent}) {
            if (memory->tables.count(table) == 0) missing.push_back(table);
        }
    }
    if (missing.empty()) return true;
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    std::map<DdId, EntityFacts> read;
    if (!reading.ReadEntities(missing, false, &read)) return false;
    for (const DdId table : missing) {
        const auto found = read.find(table);
        memory->tables[table] = found != read.end() ? std::move(found->second) : EntityFacts{};
    }
    return true;
}

}  // namespace

bool RefreshMemory(store::Database& db, PropagationReading& reading, int diagramType,
                   PropagationMemory* memory, MemoryRefresh* refresh) {
    std::vector<DdId> changed;
    if (!ReadChanges(db, memory, &changed)) return false;
    DropChanged(changed, memory, refresh);
    std::optional<std::int64_t> state;
    if (!reading.ReadLineState(&state)) return false;
    if (!state.has_value() || memory->lineState != state) {
        refresh->allLines = true;
        return ReadAllLines(reading, diagramType, state, memory);
    }
    return ReadMissingTables(reading, memory);
}

bool NoteMemorySeen(store::Database& db, PropagationMemory* memory) {
    return store::ReadJournalPosition(db, &memory->seenAt) != store::JournalRead::kFailed;
}

PropagationMemory& PropagationMemoryOf(const std::string& database, int diagramType) {
    return MemoriesKept()[{database, diagramType}];
}

void ForgetPropagations() { MemoriesKept().clear(); }

}  // namespace kivohost::propagation

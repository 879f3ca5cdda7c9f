// Memos: texts kept under reference numbers. An entity names its memo by reference (0: no
// memo); two entities may name one memo.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/store/control_blocks.h"
#include "host/store/store_database.h"
#include "host/store/store_status.h"

namespace kivohost::store {

// The text stored under the reference.
StoreStatus ReadMemo(Database& db, std::uint32_t reference, std::string* text);
// Reads the rows' memos with them, a few statements for all (see EntityRow). When a statement
// fails, its rows are left without them: each is read on its own when asked for, and a
// failure is met then, by that read.
void ReadMemosWith(Database& db, std::vector<EntityRow>& rows);
bool WriteMemo(Database& db, std::uint32_t reference, std::string_view text);
// A reference that neither a memo nor an entity uses yet; 0 when none can be had.
std::uint32_t NewMemoReference(Database& db);
// Deletes the memo unless an entity still names it.
bool DeleteMemoIfUnused(Database& db, std::uint32_t reference);
// The number of entities naming the reference.
bool CountMemoUsers(Database& db, std::uint32_t reference, std::int64_t* count);

// Writes the reference into cb->memoReference as decimal text for a directory store (all
// ten characters when it has ten digits, otherwise terminated); a named store's is cleared.
void SetMemoReferenceText(ControlBlock* cb, const OpenStore& store, std::uint32_t reference);

// Text given by the caller, cut to what a memo may hold.
std::string_view BoundedMemoText(const char* memo);

}  // namespace kivohost::store

// Definitions found by their key: class, type, name and the qualifier values that the type's
// qualifier attributes take from the definition's memo. Several definitions of one type may
// share a name (columns of different tables); their keys tell them apart.
#pragma once

#include <string>
#include <vector>

#include "frame/host/records.h"
#include "host/store/store_database.h"
#include "host/store/store_status.h"

namespace kivohost::store {

// The definition of (major, type) whose qualified name has these unquoted parts: the key's
// qualifier values that are not empty, in order, then its name. The lowest ddId when several.
StoreStatus FindByQualifiedName(Database& db, int majorType, int typeNumber,
                                const std::vector<std::string>& parts, DdId* ddId);

// The definition whose key equals `key`, qualifiers included.
StoreStatus FindByKey(Database& db, const KivoKey& key, DdId* ddId);

}  // namespace kivohost::store

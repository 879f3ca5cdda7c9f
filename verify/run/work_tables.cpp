// The tables are large (a few megabytes together), so they live on the heap for one pass only.
#include <new>

#include "verify/relationships/definition_lookups.h"
#include "verify/relationships/entities_seen.h"
#include "verify/relationships/gathered_relationships.h"
#include "verify/relationships/relationship_counts.h"
#include "verify/run/table_indexes.h"
#include "verify/run/verify_run.h"

namespace {

// Gives false instead of throwing when memory runs out. The new table's contents are
// uninitialised.
template <typename Table>
bool AllocateTable(std::unique_ptr<Table>& table) {
    table.reset(new (std::nothrow) Table);
    return table != nullptr;
}

}  // namespace

// Stops at the first table that cannot be had and then frees those already allocated; resetting a
// null pointer does nothing. On success the caches are forgotten too, so that a pass starts with
// nothing from an earlier one.
bool AllocateWorkTables() {
    if (!AllocateTable(VerifyRun.relRepairList) || !AllocateTable(VerifyRun.symbolDeleteList) ||
        !AllocateTable(VerifyRun.entityRelations) || !AllocateTable(VerifyRun.symbolTallies) ||
        !AllocateTable(VerifyRun.memoRefTable) || !AllocateTable(VerifyRun.guidTable)) {
        FreeWorkTables();
        return false;
    }
    VerifyRun.relRepairList->count = 0;
    VerifyRun.symbolDeleteList->count = 0;
    VerifyRun.symbolTallies->count = 0;
    VerifyRun.memoRefTable->count = 0;
    VerifyRun.guidTable->count = 0;
    ForgetHubRecords();
    ForgetEntitiesSeen();
    ForgetGatheredRelationships();
    ForgetDefinitionLookups();
    return true;
}

// Drops the indexes and caches together with the tables. An EntryIndex knows its table by address
// and count alone, so one kept longer could take a new table at the same address for the old one.
void FreeWorkTables() {
    VerifyRun.relRepairList.reset();
    VerifyRun.symbolDeleteList.reset();
    VerifyRun.entityRelations.reset();
    VerifyRun.symbolTallies.reset();
    VerifyRun.memoRefTable.reset();
    VerifyRun.guidTable.reset();
    ReleaseTableIndexes();
    ForgetHubRecords();
    ForgetEntitiesSeen();
    ForgetGatheredRelationships();
    ForgetDefinitionLookups();
}

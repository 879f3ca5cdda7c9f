// One verification pass: what the run asked of it, its counts and repair switches, its work
// tables and the caches that speed its lookups. A pass makes one at its start and drops it at
// its end, and every check is handed it; nothing of a pass outlives it or is reached from
// elsewhere, so two passes, or two tests, never see each other's state.
#pragma once

#include <memory>

#include "frame/host/records.h"
#include "verify/diagrams/symbol_pass.h"
#include "verify/diagrams/xpent_map.h"
#include "verify/relationships/definition_lookups.h"
#include "verify/relationships/entities_seen.h"
#include "verify/relationships/gathered_relationships.h"
#include "verify/relationships/relationship_counts.h"
#include "verify/run/repair_switches.h"
#include "verify/run/run_options.h"
#include "verify/run/table_indexes.h"
#include "verify/run/work_tables.h"

struct VerifyPass {
    // Every repair switch starts on in a repair run, off otherwise.
    explicit VerifyPass(const RunOptions& runOptions);
    // The pass refers to the options, which must outlive it.
    explicit VerifyPass(RunOptions&&) = delete;
    VerifyPass(const VerifyPass&) = delete;
    VerifyPass& operator=(const VerifyPass&) = delete;

    // Allocates the work tables, each empty. False, with none of them held, when memory runs
    // out: the pass then fails before it reads anything.
    bool AllocateWorkTables();

    // Whether the plain linear searches are in use in place of the indexes and caches.
    bool PlainSearches() const { return options.plainSearches; }

    const RunOptions& options;
    int repairSwitches[kRepairSwitchCount];
    int errorCount = 0;
    int warningCount = 0;
    DdId lowestIdSeen = 0;
    DdId highestIdSeen = 0;
    int perEntityRelationshipCheck = 0;
    int storeFailed = 0;  // a store call failed: the pass fails and repairs no more

    // The work tables are large (a few megabytes together, in a 32-bit process), so they live
    // on the heap, for this pass only.
    std::unique_ptr<RelRepairList> relRepairList;
    std::unique_ptr<SymbolDeleteList> symbolDeleteList;
    std::unique_ptr<EntityRelations> entityRelations;
    std::unique_ptr<SymbolTallies> symbolTallies;
    std::unique_ptr<MemoRefTable> memoRefTable;
    std::unique_ptr<GuidTable> guidTable;
    std::unique_ptr<XpEntMap> xpEntMap;
    std::unique_ptr<SymbolPass> symbolPass;

    TableIndexes indexes;
    GatheredRelationships gathered;
    HubRecords hubRecords;
    DefinitionLookups definitionLookups;
    EntitiesSeen entitiesSeen;
};

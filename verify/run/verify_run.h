// The state of the one verification that runs at a time: the repair switches, the log
// request, the counts of the current pass and its work tables.
#pragma once

#include <cstdint>
#include <memory>

#include "frame/host/kivo_types.h"
#include "verify/run/work_tables.h"

// What each repair switch enables.
enum RepairSwitch {
    kRepairSymbolRecord = 0,           // the store record of a symbol found in a diagram file
    kRepairSymbolDiagramRel = 1,       // a symbol's relationship to its diagram
    kRepairHalfRelationship = 2,       // a relationship lacking one forward or reverse record
    kRepairPlaceholderDefinition = 3,  // a symbol's missing definition
    kRepairSymbolDefinitionRel = 4,    // a symbol's relationship to its definition
    kRepairDeleteFaultyRel = 5,        // relationships found faulty by the relationship phase
    kRepairConnections = 6,            // relationships of a diagram's connections
    kRepairSymbolName = 7,             // a symbol record whose name differs from the file
    kRepairDeleteOrphanSymbol = 8,     // symbols on no diagram, or absent from its file
    kRepairDeleteSharedSymbol = 9,     // symbols on two diagrams
    kRepairContent = 10,               // texts mended by the content checks
    kRepairUnused = 11,
    kRepairRenameDiagram = 12,         // diagrams whose name is not unique within their type
    kRepairSwitchCount = 13,
};

struct VerifyRunState {
    int repairSwitches[kRepairSwitchCount];
    int warningsEnabled;
    int logToFile;
    const char* logFileName;      // the caller's, may be null
    int errorCount;               // of the current pass
    int warningCount;             // of the current pass
    DdId lowestIdSeen;
    DdId highestIdSeen;
    int perEntityRelationshipCheck;
    int storeFailed;              // a store call failed: the pass fails and repairs no more

    std::unique_ptr<RelRepairList> relRepairList;
    std::unique_ptr<SymbolDeleteList> symbolDeleteList;
    std::unique_ptr<EntityRelations> entityRelations;
    std::unique_ptr<SymbolTallies> symbolTallies;
    std::unique_ptr<MemoRefTable> memoRefTable;
    std::unique_ptr<GuidTable> guidTable;
};

extern VerifyRunState VerifyRun;

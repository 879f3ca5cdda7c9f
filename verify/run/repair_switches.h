// The repairs that a pass may make, each with a switch of its own: a repair pass starts with
// all of them on, and a store failure turns them all off for the rest of the pass.
#pragma once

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
    kRepairRenameDiagram = 12,  // diagrams whose name is not unique within their type
    kRepairSwitchCount = 13,
};

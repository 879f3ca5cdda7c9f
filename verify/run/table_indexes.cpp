/*
 * Reads the id and key of each table entry for EntryIndex. The functions are defined here because
 * their header only declares the entry types that work_tables.h completes.
 */
#include "verify/run/table_indexes.h"

#include "verify/run/work_tables.h"

DdId TallySymbolId(const SymbolTally& tally) { return tally.symbolId; }
DdId TallyDiagramKey(const SymbolTally& tally) { return tally.diagramId; }
DdId MemoReferenceId(const MemoRefEntry& entry) { return entry.ddId; }
std::int32_t MemoReferenceKey(const MemoRefEntry& entry) { return entry.refNumber; }
DdId GuidEntryId(const GuidEntry& entry) { return entry.ddId; }
GuidKey GuidEntryKey(const GuidEntry& entry) { return GuidKey{entry.guid}; }

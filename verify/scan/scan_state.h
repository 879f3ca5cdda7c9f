// The working state of one entity scan: the record and memo that the iteration fills, the
// type selections, the store's identity counters and the scan's counts.
#pragma once

#include <cstdint>

#include "frame/host/kivo_store.h"
#include "frame/host/records.h"
#include "verify/scan/scanned_entity.h"

constexpr std::size_t kEncyclopediaNameSize = 261;

struct KeyEntry;

// The definition scanned last: a definition of another type number or name ends the group.
struct PreviousDefinition {
    int majorType;                // not kMajorDefinition before the first definition
    int typeNumber;
    char name[kScannedNameSize];
};

struct ScanState {
    ControlBlock* controlBlock;
    const char* repositoryPath;
    int scanResult;               // 0: the pass must not go on to the relationship phase
    EntityRecord entityRecord;
    char memoBuffer[kMemoBufferSize];
    unsigned char typeMaskDiagrams[kDiagramTypeTableSize];
    unsigned char typeMaskSymbols[kSymbolTypeTableSize];
    unsigned char typeMaskDefinitions[kDefinitionTypeTableSize];
    EntityTypeMask iterationMask;
    char encyclopediaName[kEncyclopediaNameSize];
    std::uint32_t identityCounter;
    std::uint32_t secondIdentityCounter;
    int entityCount;
    int diagramCount;
    int definitionCount;
    int symbolCount;
    int unknownTypeCount;         // counted in entityCount, in none of the three classes
    int lengthErrorRec50;         // handed to the diagram file verification
    int firstDiagramFlag;         // handed by address to the diagram file verification
    KeyEntry* definitionGroup;    // consecutive definitions of one type and name, newest first
    PreviousDefinition previousDefinition;
};

// Sets up the state for a scan of the store at repositoryPath.
void InitScanState(ScanState& scan, ControlBlock* controlBlock, const char* repositoryPath);

// The state of the symbol pass over one diagram file, shared by the handlers of its records.
// It starts afresh for every file.
#pragma once

#include <cstdint>

#include "frame/host/kivo_store.h"
#include "frame/host/records.h"
#include "verify/diagrams/diagram_file_reader.h"
#include "verify/diagrams/diagram_memo.h"

struct VerifyPass;

// Longest name continuation kept, in characters.
constexpr int kNameTailMax = 51;

struct SymbolPass {
    // What the scan hands over.
    ControlBlock* controlBlock;
    DdId diagramId;
    const char* path;
    std::uint32_t identityCounter;
    int* firstDiagramFlag;
    int lengthErrorRec50;

    DiagramFile file;
    DiagramRecordHeader header;          // of the record read last
    DiagramMemo memo;                    // assembles into memoText
    char memoText[kMemoBufferSize];
    char nameTail[kNameTailMax + 1];     // from the latest name continuation record
    bool xpEntOverflow;                  // a symbol record had an xpEnt number beyond xpEntMap
    // The highest symbol xpEnt number and element index, from records 7 and 9. Until those
    // records arrive they are 0xFFFF, which no 16-bit number exceeds: nothing is reported
    // against a bound that the file has not given yet.
    unsigned highestSymbol;
    unsigned highestElement;
    DdId pendingSymbol;                  // the last symbol whose memo is not tallied; 0: none
    std::uint16_t pendingMinor;
    EntityRecord converted;              // the current symbol record, converted
    EntityRecord stored;                 // the symbol as the store holds it
};

// Starts the state for the file of diagramId at path.
void StartSymbolPass(VerifyPass& pass, SymbolPass& symbolPass, DdId diagramId, const char* path,
                     std::uint32_t identityCounter, int* firstDiagramFlag, int lengthErrorRec50);

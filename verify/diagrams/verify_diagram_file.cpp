/*
 * Drives one diagram file from opening to the closing checks. VerifyDiagramFile resets the pass's
 * shared SymbolPass, opens the file, reads two leading records and then loops: each record header
 * goes into the state, and TakeRecord hands it to the handler of its type. Only the end record
 * leads to FinishDiagramFile, which needs everything the handlers have gathered, so a file that
 * stops short of it never reaches the connection pass or the stray search. The handlers pass
 * results to one another only through SymbolPass and the pass's xpEnt map.
 */
#include "verify/diagrams/verify_diagram_file.h"

#include <cstring>

#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/diagrams/diagram_connections.h"
#include "verify/diagrams/diagram_layout_records.h"
#include "verify/diagrams/diagram_symbol_record.h"
#include "verify/diagrams/symbol_pass.h"
#include "verify/diagrams/xpent_map.h"
#include "verify/report/report_lines.h"
#include "verify/symbols/stray_symbols.h"
#include "verify/run/verify_pass.h"

namespace {

enum class RecordOutcome { kNext, kEnd, kFailed };

// The caller names the message, so the report tells which of the two leading records could not be
// read.
bool ReadLeadingRecord(VerifyPass& pass, SymbolPass& symbolPass, int message) {
    if (ReadDiagramRecord(pass, symbolPass.file, symbolPass.header)) return true;
    ReportError(pass, MessageText(message));
    return false;
}

bool OpenSymbolPassFile(VerifyPass& pass, SymbolPass& symbolPass) {
    // Either control block setting, a non-zero namedStore or filesViaStore, is enough to have the
    // file opened through the store.
    const bool throughStore =
        symbolPass.controlBlock->namedStore != 0 || symbolPass.controlBlock->filesViaStore != 0;
    if (OpenDiagramFile(symbolPass.file, symbolPass.path, throughStore)) return true;
    ReportDiagramFileNotOpened(pass, symbolPass.file, symbolPass.path);
    return false;
}

RecordOutcome TakeRecord(VerifyPass& pass, SymbolPass& symbolPass) {
    switch (symbolPass.header.recType) {
        case kRecNameContinuation:
            TakeNameContinuation(symbolPass);
            break;
        case kRecSymbol:
            if (!TakeSymbolRecord(pass, symbolPass)) return RecordOutcome::kFailed;
            // A failed look-ahead may have closed the file: nothing more can be read.
            if (!IsDiagramFileOpen(symbolPass.file)) return RecordOutcome::kFailed;
            break;
        case kRecElement:
            CheckElementRecord(pass, symbolPass);
            break;
        case kRecConnection:
            CheckConnectionRecord(pass, symbolPass);
            break;
        case kRecMemoHeader:
            TakeMemoHeader(symbolPass.memo, symbolPass.file);
            break;
        case kRecMemoChunk:
            TakeSymbolMemoChunk(pass, symbolPass);
            break;
        case kRecEnd:
            return RecordOutcome::kEnd;
        // Every record type not named above ends up here, so a new type needs its own case to be
        // kept from the header handler.
        default:
            TakeHeaderRecord(pass, symbolPass);
            break;
    }
    return RecordOutcome::kNext;
}

// The end record: the last symbol's tally, then the passes that need the whole file read.
bool FinishDiagramFile(VerifyPass& pass, SymbolPass& symbolPass) {
    // The last symbol's tally is still pending when the end record arrives, as its memo may run up
    // to that point.
    TallyPendingSymbol(pass, symbolPass);
    CheckRecordLength(pass, kRecEnd, 0, symbolPass.header.payloadLength);
    CloseDiagramFile(symbolPass.file);
    if (!VerifyDiagramConnections(pass, symbolPass.diagramId, symbolPass.path)) return false;
    // After an overflow some symbols of the file have no entry in the map, and the search would
    // take them for symbols that the file lacks.
    if (symbolPass.xpEntOverflow) {
        ReportError(pass, MessageText(kMsgStraySearchSkipped));
    } else {
        FindStraySymbols(pass, symbolPass.diagramId);
    }
    return true;
}

}  // namespace

void StartSymbolPass(VerifyPass& pass, SymbolPass& symbolPass, DdId diagramId, const char* path,
                     std::uint32_t identityCounter, int* firstDiagramFlag, int lengthErrorRec50) {
    symbolPass.controlBlock = KIVODBIO_GetControlBlock();
    symbolPass.diagramId = diagramId;
    symbolPass.path = path;
    symbolPass.identityCounter = identityCounter;
    symbolPass.firstDiagramFlag = firstDiagramFlag;
    symbolPass.lengthErrorRec50 = lengthErrorRec50;
    symbolPass.file = DiagramFile{};
    symbolPass.header = DiagramRecordHeader{};
    symbolPass.memoText[0] = '\0';
    symbolPass.memo = DiagramMemo{};
    // This must follow the reset of memo above, which would otherwise wipe the pointer to the
    // buffer.
    symbolPass.memo.text = symbolPass.memoText;
    symbolPass.nameTail[0] = '\0';
    symbolPass.xpEntOverflow = false;
    symbolPass.highestSymbol = kNoReference;
    symbolPass.highestElement = kNoReference;
    symbolPass.pendingSymbol = 0;
    symbolPass.pendingMinor = 0;
    std::memset(&symbolPass.converted, 0, sizeof symbolPass.converted);
    std::memset(&symbolPass.stored, 0, sizeof symbolPass.stored);
    // The map belongs to the pass and outlives the file, so ddIds of the previous diagram would
    // otherwise remain under the same xpEnt numbers.
    ClearXpEntMap(*pass.xpEntMap);
}

bool VerifyDiagramFile(VerifyPass& pass, DdId diagramId, const char* path,
                       std::uint32_t identityCounter, int* firstDiagramFlag, int lengthErrorRec50) {
    // One state, held by the pass, serves every file of it.
    SymbolPass& symbolPass = *pass.symbolPass;
    StartSymbolPass(pass, symbolPass, diagramId, path, identityCounter, firstDiagramFlag,
                    lengthErrorRec50);
    if (!OpenSymbolPassFile(pass, symbolPass)) return false;
    // The two leading records are only required to be readable; neither is handed to TakeRecord.
    if (!ReadLeadingRecord(pass, symbolPass, kMsgFirstLeadingRecord) ||
        !ReadLeadingRecord(pass, symbolPass, kMsgSecondLeadingRecord)) {
        return false;
    }
    while (ReadDiagramRecord(pass, symbolPass.file, symbolPass.header)) {
        const RecordOutcome outcome = TakeRecord(pass, symbolPass);
        if (outcome == RecordOutcome::kEnd) return FinishDiagramFile(pass, symbolPass);
        if (outcome == RecordOutcome::kFailed) {
            CloseDiagramFile(symbolPass.file);
            return false;
        }
    }
    return false;
}

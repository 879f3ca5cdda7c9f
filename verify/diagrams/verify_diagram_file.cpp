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

namespace {

// One verification runs at a time, so one pass state serves every file.
SymbolPass symbolPass;

enum class RecordOutcome { kNext, kEnd, kFailed };

bool ReadLeadingRecord(SymbolPass& pass, int message) {
    if (ReadDiagramRecord(pass.file, pass.header)) return true;
    ReportError(MessageText(message));
    return false;
}

bool OpenSymbolPassFile(SymbolPass& pass) {
    const bool throughStore =
        pass.controlBlock->namedStore != 0 || pass.controlBlock->filesViaStore != 0;
    if (OpenDiagramFile(pass.file, pass.path, throughStore)) return true;
    ReportDiagramFileNotOpened(pass.file, pass.path);
    return false;
}

RecordOutcome TakeRecord(SymbolPass& pass) {
    switch (pass.header.recType) {
        case kRecNameContinuation:
            TakeNameContinuation(pass);
            break;
        case kRecSymbol:
            if (!TakeSymbolRecord(pass)) return RecordOutcome::kFailed;
            // A failed look-ahead may have closed the file: nothing more can be read.
            if (!IsDiagramFileOpen(pass.file)) return RecordOutcome::kFailed;
            break;
        case kRecElement:
            CheckElementRecord(pass);
            break;
        case kRecConnection:
            CheckConnectionRecord(pass);
            break;
        case kRecMemoHeader:
            TakeMemoHeader(pass.memo, pass.file);
            break;
        case kRecMemoChunk:
            TakeSymbolMemoChunk(pass);
            break;
        case kRecEnd:
            return RecordOutcome::kEnd;
        default:
            TakeHeaderRecord(pass);
            break;
    }
    return RecordOutcome::kNext;
}

// The end record: the last symbol's tally, then the passes that need the whole file read.
bool FinishDiagramFile(SymbolPass& pass) {
    TallyPendingSymbol(pass);
    CheckRecordLength(kRecEnd, 0, pass.header.payloadLength);
    CloseDiagramFile(pass.file);
    if (!VerifyDiagramConnections(pass.diagramId, pass.path)) return false;
    if (pass.xpEntOverflow) {
        ReportError(MessageText(kMsgStraySearchSkipped));
    } else {
        FindStraySymbols(pass.diagramId);
    }
    return true;
}

}  // namespace

void StartSymbolPass(SymbolPass& pass, DdId diagramId, const char* path,
                     std::uint32_t identityCounter, int* firstDiagramFlag, int lengthErrorRec50) {
    pass.controlBlock = KIVODBIO_GetControlBlock();
    pass.diagramId = diagramId;
    pass.path = path;
    pass.identityCounter = identityCounter;
    pass.firstDiagramFlag = firstDiagramFlag;
    pass.lengthErrorRec50 = lengthErrorRec50;
    pass.file = DiagramFile{};
    pass.header = DiagramRecordHeader{};
    pass.memoText[0] = '\0';
    pass.memo = DiagramMemo{};
    pass.memo.text = pass.memoText;
    pass.nameTail[0] = '\0';
    pass.xpEntOverflow = false;
    pass.highestSymbol = kNoReference;
    pass.highestElement = kNoReference;
    pass.pendingSymbol = 0;
    pass.pendingMinor = 0;
    std::memset(&pass.converted, 0, sizeof pass.converted);
    std::memset(&pass.stored, 0, sizeof pass.stored);
    ClearXpEntMap();
}

bool VerifyDiagramFile(DdId diagramId, const char* path, std::uint32_t identityCounter,
                       int* firstDiagramFlag, int lengthErrorRec50) {
    SymbolPass& pass = symbolPass;
    StartSymbolPass(pass, diagramId, path, identityCounter, firstDiagramFlag, lengthErrorRec50);
    if (!OpenSymbolPassFile(pass)) return false;
    if (!ReadLeadingRecord(pass, kMsgFirstLeadingRecord) ||
        !ReadLeadingRecord(pass, kMsgSecondLeadingRecord)) {
        return false;
    }
    while (ReadDiagramRecord(pass.file, pass.header)) {
        const RecordOutcome outcome = TakeRecord(pass);
        if (outcome == RecordOutcome::kEnd) return FinishDiagramFile(pass);
        if (outcome == RecordOutcome::kFailed) {
            CloseDiagramFile(pass.file);
            return false;
        }
    }
    return false;
}

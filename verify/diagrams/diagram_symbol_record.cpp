#include "verify/diagrams/diagram_symbol_record.h"

#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/content/attribute_values.h"
#include "verify/diagrams/diagram_symbol_links.h"
#include "verify/diagrams/diagram_symbol_store.h"
#include "verify/diagrams/xpent_map.h"
#include "verify/relationships/entity_relationships.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_run.h"
#include "verify/scan/identity_range.h"
#include "verify/symbols/symbol_tally.h"

namespace {

// Highest symbol minor type, exclusive: the size of the symbol type table.
constexpr int kSymbolTypeLimit = static_cast<int>(kSymbolTypeTableSize);

// Without the setting "LengthErrorRec50" only the first symbol record of a pass with a wrong
// size is reported, followed by a note that further ones are not.
void CheckSymbolRecordSize(SymbolPass& pass) {
    const int length = pass.header.payloadLength;
    if (length == kSymbolPayloadSize || length == kShortSymbolPayloadSize) return;
    const bool first = *pass.firstDiagramFlag != 0;
    if (!first && pass.lengthErrorRec50 == 0) return;
    CheckRecordLength(kRecSymbol, kSymbolPayloadSize, length);
    if (first && pass.lengthErrorRec50 == 0) {
        char text[kReportTextSize];
        PrintMessage(text, kMsgRecordLengthOnce, static_cast<int>(kRecSymbol), length,
                     kSymbolPayloadSize);
        ReportIndentedLine(text);
        *pass.firstDiagramFlag = 0;
    }
}

void ConvertSymbol(SymbolPass& pass) {
    Entity16 symbol;
    ReadSymbolPayload(pass.file, pass.header.payloadLength, symbol);
    Copy16To32Entity(&symbol, &pass.converted, 0);
    AppendBounded(pass.converted.name, sizeof pass.converted.name, pass.nameTail);
    pass.nameTail[0] = '\0';
    pass.pendingSymbol = pass.converted.ddId;
    pass.pendingMinor = pass.converted.minorType;
}

void ReportNumber(Message<"%d"> message, int value) {
    char text[kReportTextSize];
    PrintMessage(text, message, value);
    ReportError(text);
}

void ReportNumberAbove(Message<"%d %d"> message, unsigned value, unsigned highest) {
    char text[kReportTextSize];
    PrintMessage(text, message, static_cast<int>(value), static_cast<int>(highest));
    ReportError(text);
}

void CheckSymbolFields(const SymbolPass& pass) {
    const EntityRecord& symbol = pass.converted;
    if (symbol.majorType != kMajorSymbol) ReportNumber(kMsgSymbolNotSymbolMajor, symbol.majorType);
    if (symbol.minorType >= kSymbolTypeLimit) {
        ReportNumber(kMsgSymbolMinorOutOfRange, symbol.minorType);
    }
    if (pass.header.recIndex > pass.highestSymbol) {
        ReportNumberAbove(kMsgSymbolNumberTooHigh, pass.header.recIndex, pass.highestSymbol);
    }
    if (symbol.refSymbol != kNoReference && symbol.refSymbol > pass.highestSymbol) {
        ReportNumberAbove(kMsgReferenceTooHigh, symbol.refSymbol, pass.highestSymbol);
    }
}

void MapSymbol(SymbolPass& pass) {
    if (pass.header.recIndex < static_cast<unsigned>(kXpEntMapCapacity)) {
        xpEntMap[pass.header.recIndex] = pass.converted.ddId;
    } else {
        pass.xpEntOverflow = true;
    }
}

// False for a symbol without ddId, which the store cannot hold. The text is made only to be
// reported.
bool CheckSymbolId(const SymbolPass& pass) {
    const EntityRecord& symbol = pass.converted;
    if (symbol.ddId != 0 && IdInRange(symbol.ddId, pass.identityCounter)) return true;
    char text[kReportTextSize];
    PrintMessage(text, symbol.ddId == 0 ? kMsgSymbolWithoutId : kMsgSymbolIdRange, symbol.name,
                 lpGetMinorTypeName(symbol.majorType, symbol.minorType),
                 static_cast<int>(symbol.minorType));
    if (symbol.ddId == 0) {
        ReportError(text);
        return false;
    }
    if (CheckIdRange(text, symbol.ddId, pass.identityCounter) == 0) ReportError(text);
    return true;
}

void TallyWithCounts(SymbolPass& pass, const EntityRecord& symbol, std::uint16_t filled,
                     std::uint16_t empty) {
    TallySymbol(symbol, pass.diagramId, 0, filled, empty);
    pass.pendingSymbol = 0;
}

}  // namespace

void TallyPendingSymbol(SymbolPass& pass) {
    if (pass.pendingSymbol == 0) return;
    EntityRecord symbol;
    std::memset(&symbol, 0, sizeof symbol);
    symbol.ddId = pass.pendingSymbol;
    symbol.minorType = pass.pendingMinor;
    symbol.typeNumber = pass.pendingMinor;
    TallyWithCounts(pass, symbol, 0, 0);
}

void TakeSymbolMemoChunk(SymbolPass& pass) {
    if (!TakeMemoChunk(pass.memo, pass.file, pass.header.payloadLength)) return;
    if (pass.pendingSymbol == 0) return;
    std::uint16_t filled = 0;
    std::uint16_t empty = 0;
    CountAttributeValues(pass.memoText, &filled, &empty);
    TallyWithCounts(pass, pass.converted, filled, empty);
}

bool TakeSymbolRecord(SymbolPass& pass) {
    TallyPendingSymbol(pass);
    pass.memoText[0] = '\0';
    CheckSymbolRecordSize(pass);
    ConvertSymbol(pass);
    CheckSymbolFields(pass);
    MapSymbol(pass);
    // A symbol without ddId can be neither found, related nor added under its own ddId.
    if (!CheckSymbolId(pass)) return true;
    if (!CompareSymbolWithStore(pass)) return false;
    if (!CheckSymbolDiagramRelationship(pass)) return false;
    if (!CheckSymbolDefinition(pass)) return false;
    if (VerifyRun.perEntityRelationshipCheck != 0) {
        CheckEntityRelationships(pass.converted.ddId,
                                 CollectEntityRelationships(pass.converted.ddId));
    }
    return true;
}

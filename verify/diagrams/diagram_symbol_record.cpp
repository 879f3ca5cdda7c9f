/*
 * Takes a symbol record through conversion, field checks, the number map, the comparison with the
 * store and the relationship checks, and later hands the symbol to the tally. The tally waits for
 * the memo: conversion marks the symbol as pending, and the chunk that completes the memo tallies
 * it with its value counts. If that does not happen, the next symbol record tallies it without
 * counts. After the last symbol no further record does this, so the caller has to call
 * TallyPendingSymbol.
 */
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
#include "verify/run/verify_pass.h"
#include "verify/scan/identity_range.h"
#include "verify/symbols/symbol_tally.h"

namespace {

// Highest symbol minor type, exclusive: the size of the symbol type table.
constexpr int kSymbolTypeLimit = static_cast<int>(kSymbolTypeTableSize);

// Without the setting "LengthErrorRec50" only the first symbol record of a pass with a wrong
// size is reported, followed by a note that further ones are not.
void CheckSymbolRecordSize(VerifyPass& pass, SymbolPass& symbolPass) {
    const int length = symbolPass.header.payloadLength;
    if (length == kSymbolPayloadSize || length == kShortSymbolPayloadSize) return;
    // The flag is nonzero until a wrong size has been reported with the setting off. The first
    // wrong size then gives the error and the note and clears the flag, and a second one returns
    // here. With the setting on, the flag is left alone and each wrong size is reported.
    const bool first = *symbolPass.firstDiagramFlag != 0;
    if (!first && symbolPass.lengthErrorRec50 == 0) return;
    CheckRecordLength(pass, kRecSymbol, kSymbolPayloadSize, length);
    if (first && symbolPass.lengthErrorRec50 == 0) {
        char text[kReportTextSize];
        PrintMessage(text, kMsgRecordLengthOnce, static_cast<int>(kRecSymbol), length,
                     kSymbolPayloadSize);
        ReportIndentedLine(pass, text);
        *symbolPass.firstDiagramFlag = 0;
    }
}

void ConvertSymbol(SymbolPass& symbolPass) {
    Entity16 symbol;
    ReadSymbolPayload(symbolPass.file, symbolPass.header.payloadLength, symbol);
    Copy16To32Entity(&symbol, &symbolPass.converted, 0);
    AppendBounded(symbolPass.converted.name, sizeof symbolPass.converted.name, symbolPass.nameTail);
    // The tail belongs to this symbol only. Left in place, it would also be appended to the next
    // symbol if that one has no continuation record.
    symbolPass.nameTail[0] = '\0';
    // Zero means that no symbol is waiting, so a symbol without ddId is never tallied.
    symbolPass.pendingSymbol = symbolPass.converted.ddId;
    symbolPass.pendingMinor = symbolPass.converted.minorType;
}

void ReportNumber(VerifyPass& pass, Message<"%d"> message, int value) {
    char text[kReportTextSize];
    PrintMessage(text, message, value);
    ReportError(pass, text);
}

void ReportNumberAbove(VerifyPass& pass, Message<"%d %d"> message, unsigned value,
                       unsigned highest) {
    char text[kReportTextSize];
    PrintMessage(text, message, static_cast<int>(value), static_cast<int>(highest));
    ReportError(pass, text);
}

// These checks only report. A record with bad fields still goes on to the map and the store
// comparison.
void CheckSymbolFields(VerifyPass& pass, const SymbolPass& symbolPass) {
    const EntityRecord& symbol = symbolPass.converted;
    if (symbol.majorType != kMajorSymbol) {
        ReportNumber(pass, kMsgSymbolNotSymbolMajor, symbol.majorType);
    }
    if (symbol.minorType >= kSymbolTypeLimit) {
        ReportNumber(pass, kMsgSymbolMinorOutOfRange, symbol.minorType);
    }
    if (symbolPass.header.recIndex > symbolPass.highestSymbol) {
        ReportNumberAbove(pass, kMsgSymbolNumberTooHigh, symbolPass.header.recIndex,
                          symbolPass.highestSymbol);
    }
    if (symbol.refSymbol != kNoReference && symbol.refSymbol > symbolPass.highestSymbol) {
        ReportNumberAbove(pass, kMsgReferenceTooHigh, symbol.refSymbol, symbolPass.highestSymbol);
    }
}

void MapSymbol(VerifyPass& pass, SymbolPass& symbolPass) {
    // The map holds indexes 0 to kXpEntMapCapacity - 1. A higher one is not stored, and the flag
    // records that the map is incomplete.
    if (symbolPass.header.recIndex < static_cast<unsigned>(kXpEntMapCapacity)) {
        pass.xpEntMap->symbol[symbolPass.header.recIndex] = symbolPass.converted.ddId;
    } else {
        symbolPass.xpEntOverflow = true;
    }
}

// False for a symbol without ddId, which the store cannot hold. The text is made only to be
// reported.
bool CheckSymbolId(VerifyPass& pass, const SymbolPass& symbolPass) {
    const EntityRecord& symbol = symbolPass.converted;
    if (symbol.ddId != 0 && IdInRange(pass, symbol.ddId, symbolPass.identityCounter)) return true;
    char text[kReportTextSize];
    PrintMessage(text, symbol.ddId == 0 ? kMsgSymbolWithoutId : kMsgSymbolIdRange, symbol.name,
                 lpGetMinorTypeName(symbol.majorType, symbol.minorType),
                 static_cast<int>(symbol.minorType));
    if (symbol.ddId == 0) {
        ReportError(pass, text);
        return false;
    }
    if (CheckIdRange(pass, text, symbol.ddId, symbolPass.identityCounter) == 0) {
        ReportError(pass, text);
    }
    // An id out of range is an error, but the store can still be asked about it, so the record
    // goes on.
    return true;
}

void TallyWithCounts(VerifyPass& pass, SymbolPass& symbolPass, const EntityRecord& symbol,
                     std::uint16_t filled, std::uint16_t empty) {
    TallySymbol(pass, symbol, symbolPass.diagramId, 0, filled, empty);
    // Clearing this keeps the same symbol from being tallied again at the next symbol record or at
    // the end.
    symbolPass.pendingSymbol = 0;
}

}  // namespace

void TallyPendingSymbol(VerifyPass& pass, SymbolPass& symbolPass) {
    if (symbolPass.pendingSymbol == 0) return;
    // Only the id and the minor type were kept for the waiting symbol, so the tally gets a record
    // that is zero everywhere else.
    EntityRecord symbol;
    std::memset(&symbol, 0, sizeof symbol);
    symbol.ddId = symbolPass.pendingSymbol;
    symbol.minorType = symbolPass.pendingMinor;
    symbol.typeNumber = symbolPass.pendingMinor;
    TallyWithCounts(pass, symbolPass, symbol, 0, 0);
}

void TakeSymbolMemoChunk(VerifyPass& pass, SymbolPass& symbolPass) {
    if (!TakeMemoChunk(symbolPass.memo, symbolPass.file, symbolPass.header.payloadLength)) return;
    // A further chunk after a complete memo adds nothing but reports it complete again; this test
    // keeps the symbol from being counted twice.
    if (symbolPass.pendingSymbol == 0) return;
    std::uint16_t filled = 0;
    std::uint16_t empty = 0;
    // The count reads memoText while the chunks are appended to memo.text, so both must be the
    // same buffer.
    CountAttributeValues(symbolPass.memoText, &filled, &empty);
    TallyWithCounts(pass, symbolPass, symbolPass.converted, filled, empty);
}

bool TakeSymbolRecord(VerifyPass& pass, SymbolPass& symbolPass) {
    // This has to run before ConvertSymbol, which overwrites the pending id and minor type of the
    // previous symbol.
    TallyPendingSymbol(pass, symbolPass);
    symbolPass.memoText[0] = '\0';
    CheckSymbolRecordSize(pass, symbolPass);
    ConvertSymbol(symbolPass);
    CheckSymbolFields(pass, symbolPass);
    MapSymbol(pass, symbolPass);
    // A symbol without ddId can be neither found, related nor added under its own ddId.
    if (!CheckSymbolId(pass, symbolPass)) return true;
    // The comparison comes before the relationship checks because its repair may delete the stored
    // entity and add it again under the same id; the relationships are then checked against the
    // result.
    if (!CompareSymbolWithStore(pass, symbolPass)) return false;
    if (!CheckSymbolDiagramRelationship(pass, symbolPass)) return false;
    if (!CheckSymbolDefinition(pass, symbolPass)) return false;
    if (pass.perEntityRelationshipCheck != 0) {
        CheckEntityRelationships(pass, symbolPass.converted.ddId,
                                 CollectEntityRelationships(pass, symbolPass.converted.ddId));
    }
    return true;
}

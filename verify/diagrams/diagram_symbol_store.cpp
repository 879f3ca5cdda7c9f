#include "verify/diagrams/diagram_symbol_store.h"

#include <cstring>
#include <string_view>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/diagrams/symbol_families.h"
#include "verify/report/report_lines.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_pass.h"
#include "verify/scan/known_types.h"

namespace {

constexpr int kTagLookup = 13;
constexpr int kTagDelete = 14;
constexpr int kTagWrite = 15;
constexpr int kTagRename = 16;
// Memo flag of a record change: the store takes the memo text only when it is not empty. The
// name repair and a failed look-ahead hold an empty text, which must never wipe a stored
// memo (flag 1 would); a memo read ahead from the file replaces the stored one.
constexpr int kMemoUnlessEmpty = 0;

std::string_view WithoutTrailingBlanks(const char* name) {
    std::string_view text(name, strnlen(name, kEntityNameMax + 1));
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool SameName(const char* a, const char* b) {
    return std::strncmp(a, b, kEntityNameMax + 1) == 0 ||
           WithoutTrailingBlanks(a) == WithoutTrailingBlanks(b);
}

void ReportSymbolWritten(VerifyPass& pass, Message<"%u %d"> message, const SymbolPass& symbolPass) {
    char text[kReportTextSize];
    PrintMessage(text, message, symbolPass.converted.ddId,
                 static_cast<int>(symbolPass.header.recIndex));
    ReportIndentedLine(pass, text);
}

// A record whose class or type the metamodel does not know (its fields were reported) is
// never written: the store would hold an entity nothing can describe.
bool MayWriteSymbolRecord(VerifyPass& pass, const EntityRecord& symbol) {
    if (symbol.majorType == kMajorSymbol && IsKnownEntityType(symbol.majorType, symbol.minorType)) {
        return true;
    }
    char text[kReportTextSize];
    PrintMessage(text, kMsgSymbolTypeUnknownNotWritten, symbol.name, symbol.ddId,
                 lpGetMajorTypeName(symbol.majorType),
                 lpGetMinorTypeName(symbol.majorType, symbol.minorType));
    ReportIndentedLine(pass, text);
    return false;
}

// Under repair switch 7 the file's name replaces the store's.
void CheckSymbolName(VerifyPass& pass, SymbolPass& symbolPass) {
    EntityRecord& symbol = symbolPass.converted;
    if (SameName(symbol.name, symbolPass.stored.name)) return;
    char text[kReportTextSize];
    PrintMessage(text, kMsgSymbolNamesDiffer, symbol.name, symbolPass.stored.name);
    ReportError(pass, text);
    if (pass.repairSwitches[kRepairSymbolName] == 0 || !MayWriteSymbolRecord(pass, symbol)) return;
    // The rename carries no memo: the stored one stays.
    if (KIVODBIO_ChangeEntity(symbolPass.controlBlock, &symbol, kMemoUnlessEmpty, "", kTagRename) ==
        0) {
        ReportSymbolWritten(pass, kMsgSymbolNameReplaced, symbolPass);
    }
}

// The store holds the ddId as another type or class of entity, or not at all.
void ReportSymbolMismatch(VerifyPass& pass, const SymbolPass& symbolPass, bool found) {
    const EntityRecord& symbol = symbolPass.converted;
    const EntityRecord& stored = symbolPass.stored;
    char text[kReportTextSize];
    if (!found) {
        FormatMessage(text, kReportTextSize - 1, kMsgSymbolNotInStore, symbol.name,
                      lpGetMinorTypeName(symbol.majorType, symbol.minorType),
                      static_cast<int>(symbol.minorType), symbol.ddId,
                      static_cast<int>(symbolPass.header.recIndex));
        ReportError(pass, text);
        return;
    }
    const bool sameMajor = stored.majorType == symbol.majorType;
    const char* fileTypeName = sameMajor ? lpGetMinorTypeName(symbol.majorType, symbol.minorType)
                                         : lpGetMajorTypeName(symbol.majorType);
    const char* storeTypeName = sameMajor ? lpGetMinorTypeName(stored.majorType, stored.minorType)
                                          : lpGetMajorTypeName(stored.majorType);
    const int fileType = sameMajor ? symbol.minorType : symbol.majorType;
    const int storeType = sameMajor ? stored.minorType : stored.majorType;
    char inFile[kReportTextSize];
    wsprintfA(inFile, "(%s, %d) ddId %lu via DGX xpEnt %u", fileTypeName, fileType,
              static_cast<unsigned long>(symbol.ddId), symbolPass.header.recIndex);
    char inStore[kReportTextSize];
    wsprintfA(inStore, "(%s, %d)", storeTypeName, storeType);
    FormatMessage(text, kReportTextSize - 1,
                  sameMajor ? kMsgSymbolMinorTypeDiffers : kMsgSymbolMajorTypeDiffers,
                  symbol.name, inFile, inStore);
    ReportError(pass, text);
}

// Writes the file's symbol into the store, with the memo that follows its record in the
// file. A stored symbol of the same family is changed in place; one of another family is
// replaced.
void RepairSymbolRecord(VerifyPass& pass, SymbolPass& symbolPass, bool found) {
    EntityRecord& symbol = symbolPass.converted;
    const bool sameFamily =
        found && SameSymbolFamily(symbol.minorType, symbolPass.stored.minorType);
    if (found && !sameFamily) {
        KIVODBIO_DeleteEntity(symbolPass.controlBlock, symbol.ddId, kTagDelete);
    }
    if (!PeekSymbolMemo(pass, symbolPass.file, symbolPass.memoText)) {
        char text[kReportTextSize];
        FormatMessage(text, kReportTextSize - 1, kMsgSymbolMemoNotRead, symbol.name,
                      lpGetMinorTypeName(symbol.majorType, symbol.minorType),
                      static_cast<int>(symbol.minorType), symbol.ddId);
        ReportError(pass, text);
        symbolPass.memoText[0] = '\0';
    }
    const int result =
        sameFamily
            ? KIVODBIO_ChangeEntity(symbolPass.controlBlock, &symbol, kMemoUnlessEmpty,
                                    symbolPass.memoText, kTagWrite)
            : Add_dB_Entity(symbolPass.controlBlock, &symbol, symbolPass.memoText, kTagWrite);
    if (result == 0) ReportSymbolWritten(pass, kMsgSymbolEntityWritten, symbolPass);
}

}  // namespace

bool CompareSymbolWithStore(VerifyPass& pass, SymbolPass& symbolPass) {
    const EntityRecord& symbol = symbolPass.converted;
    EntityRecord& stored = symbolPass.stored;
    std::memset(&stored, 0, sizeof stored);
    const int result =
        KIVODBIO_FirstEntityByID(symbolPass.controlBlock, &stored, symbol.ddId, kTagLookup);
    // A store that cannot say whether it holds the symbol gives nothing to compare or write.
    if (IsStoreFailure(result)) {
        ReportStoreFailure(pass, kMsgStoreFailedEntity, symbol.ddId, result);
        KIVODBIO_DoneEntityByID(symbolPass.controlBlock, &stored, symbol.ddId, kTagLookup);
        return false;
    }
    stored.name[kEntityNameMax] = '\0';
    const bool found = result == 0;
    const bool sameTypes = result != -1 && stored.majorType == symbol.majorType &&
                           stored.minorType == symbol.minorType;
    bool goOn = true;
    if (sameTypes) {
        if (result == 0) {
            CheckSymbolName(pass, symbolPass);
        } else {
            goOn = false;
        }
    } else {
        ReportSymbolMismatch(pass, symbolPass, found);
        if (pass.repairSwitches[kRepairSymbolRecord] != 0 &&
            (!found || stored.majorType == symbol.majorType) &&
            MayWriteSymbolRecord(pass, symbol)) {
            RepairSymbolRecord(pass, symbolPass, found);
        }
    }
    KIVODBIO_DoneEntityByID(symbolPass.controlBlock, &stored, symbol.ddId, kTagLookup);
    return goOn;
}

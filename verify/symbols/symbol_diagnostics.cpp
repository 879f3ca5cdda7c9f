// CompareSymbolProperties: the store side and the diagram file side of the tallied symbols,
// compared diagram by diagram.
#include "verify/symbols/symbol_diagnostics.h"

#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_pass.h"
#include "verify/run/store_failure.h"
#include "verify/run/table_indexes.h"

namespace {

constexpr int kTagLookup = 1313;
constexpr int kReportLimit = 1023;
constexpr std::uint16_t kDebugLines = 0x200;
constexpr std::uint16_t kDebugDumps = 0x400;

struct DiagramCounts {
    int total = 0;
    int moreInFile = 0;
    int fewerInFile = 0;
    int lostValues = 0;
    int bareTyped = 0;
};

// The host's debug flags are read afresh at every use, so they may change during a scan.
bool DebugFlag(std::uint16_t flag) { return (wKivoDesignDebugFlags2() & flag) != 0; }

void ReportSymbolLine(VerifyPass& pass, Message<"%s"> message, DdId symbolId) {
    char described[kSymbolDescriptionSize];
    if (!DescribeSymbol(pass, symbolId, described)) return;
    char text[kReportLimit + 1];
    FormatMessage(text, kReportLimit, message, described);
    ReportIndentedLine(pass, text);
}

void ReportFileComparison(VerifyPass& pass, Message<"%s %d %d"> message, const SymbolTally& tally) {
    char described[kSymbolDescriptionSize];
    if (!DescribeSymbol(pass, tally.symbolId, described)) return;
    char text[kReportLimit + 1];
    FormatMessage(text, kReportLimit, message, described, static_cast<int>(tally.storeFilled),
                  static_cast<int>(tally.fileFilled));
    ReportIndentedLine(pass, text);
}

void CountSymbol(VerifyPass& pass, SymbolTally& tally, DiagramCounts& counts) {
    ++counts.total;
    const bool onBothSides =
        (tally.flags & kTallyInStore) != 0 && (tally.flags & kTallyInFile) != 0;
    if (onBothSides && tally.storeFilled < tally.fileFilled) {
        ++counts.moreInFile;
        if (DebugFlag(kDebugLines)) ReportFileComparison(pass, kMsgMoreValuesInFile, tally);
    }
    if (onBothSides && tally.storeFilled > tally.fileFilled) {
        ++counts.fewerInFile;
        if (DebugFlag(kDebugLines)) ReportFileComparison(pass, kMsgFewerValuesInFile, tally);
        if (DebugFlag(kDebugDumps)) DumpSymbolProperties(pass, tally.symbolId);
    }
    if (tally.storeFilled > tally.fileFilled) {
        ++counts.lostValues;
    } else if (tally.storeFilled == 0 && tally.fileFilled == 0) {
        const bool typed = (tally.flags & kTallyTypeHasProperties) != 0;
        if (typed) ++counts.bareTyped;
        if (DebugFlag(kDebugLines)) {
            ReportSymbolLine(pass, typed ? kMsgTypedSymbolBare : kMsgUntypedSymbolBare,
                             tally.symbolId);
        }
    }
    tally.flags |= kTallyReported;
}

void AppendCount(char (&text)[kReportTextSize], Message<"%d"> message, int count) {
    char piece[kReportLimit + 1];
    FormatMessage(piece, kReportLimit, message, count);
    AppendBounded(text, sizeof text, piece);
}

// The diagram's summary line: an indented line, or an error when values were lost or symbols
// of types with properties have none, or when the diagram is not found.
void ReportDiagramSummary(VerifyPass& pass, DdId diagramId, const DiagramCounts& counts) {
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    EntityRecord diagram;
    char text[kReportTextSize];
    bool error = false;
    const int lookup = KIVODBIO_FirstEntityByID(controlBlock, &diagram, diagramId, kTagLookup);
    if (IsStoreFailure(lookup)) {
        // A diagram that could not be read is no unknown diagram.
        KIVODBIO_DoneEntityByID(controlBlock, &diagram, diagramId, kTagLookup);
        ReportStoreFailure(pass, kMsgStoreFailedEntity, diagramId, lookup);
        return;
    }
    if (lookup == 0) {
        diagram.name[kEntityNameMax] = '\0';
        FormatMessage(text, kReportLimit, kMsgDiagramPropertySummary,
                      lpGetMinorTypeName(diagram.majorType, diagram.minorType), diagram.name,
                      diagramId, counts.total);
    } else {
        FormatMessage(text, kReportLimit, kMsgUnknownDiagramPropertySummary, diagramId,
                      counts.total);
        error = true;
    }
    KIVODBIO_DoneEntityByID(controlBlock, &diagram, diagramId, kTagLookup);

    if (counts.fewerInFile > 0) AppendCount(text, kMsgFewerInFileCount, counts.fewerInFile);
    if (counts.moreInFile > 0) AppendCount(text, kMsgMoreInFileCount, counts.moreInFile);
    if (counts.lostValues > 0 && counts.bareTyped > 0) {
        AppendCount(text, kMsgBareTypedCount, counts.bareTyped);
        AppendBounded(text, sizeof text, MessageText(kMsgBareTypedTail));
    } else if (counts.lostValues > 0) {
        AppendBounded(text, sizeof text, MessageText(kMsgLostValuesTail));
    } else if (counts.bareTyped > 0) {
        AppendBounded(text, sizeof text, MessageText(kMsgBareTypedTail));
    }
    error = error || counts.lostValues > 0 || counts.bareTyped > 0;

    if (!error) {
        ReportIndentedLine(pass, text);
        return;
    }
    // An error line leaves off the text's leading label; a shorter text is reported whole.
    const std::size_t length = std::strlen(text);
    const std::size_t skipped = length >= static_cast<std::size_t>(kDiagramSummaryPrefixLength)
                                    ? kDiagramSummaryPrefixLength
                                    : 0;
    ReportError(pass, text + skipped);
}

// Counts the symbols of the diagram of entry `first`, from that entry to the end of the
// table, and reports the diagram when something is amiss. Entry `first` is the diagram's
// first unreported one: with the index, the diagram's entries are those the index lists.
void ReportDiagram(VerifyPass& pass, SymbolTallies& tallies, int first) {
    const DdId diagramId = tallies.entry[first].diagramId;
    char text[kReportTextSize];
    if (DebugFlag(kDebugLines)) {
        PrintMessage(text, kMsgTallyDiagram, diagramId);
        ReportIndentedLine(pass, text);
    }
    DiagramCounts counts;
    if (pass.PlainSearches()) {
        for (int n = first; n < tallies.count; ++n) {
            if (tallies.entry[n].diagramId == diagramId) {
                CountSymbol(pass, tallies.entry[n], counts);
            }
        }
    } else {
        TallyIndex& index = pass.indexes.tallies;
        index.Follow(tallies);
        for (const int n : *index.WithKey(diagramId)) {
            if (n >= first) CountSymbol(pass, tallies.entry[n], counts);
        }
    }
    if (StoreFailed(pass)) return;
    if (counts.fewerInFile == 0 && counts.lostValues == 0 && counts.bareTyped == 0) return;
    if (diagramId == 0) {
        PrintMessage(text, kMsgSymbolsWithoutDiagram, counts.total);
        ReportError(pass, text);
        return;
    }
    ReportDiagramSummary(pass, diagramId, counts);
}

}  // namespace

void CompareSymbolProperties(VerifyPass& pass) {
    SymbolTallies& tallies = *pass.symbolTallies;
    for (int i = 0; i < tallies.count && !StoreFailed(pass); ++i) {
        if ((tallies.entry[i].flags & kTallyReported) == 0) ReportDiagram(pass, tallies, i);
    }
}

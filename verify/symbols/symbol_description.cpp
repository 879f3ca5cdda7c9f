// DescribeSymbol and DumpSymbolProperties: the per-symbol texts of the symbol diagnostics.
#include <cstring>
#include <memory>
#include <new>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_shell.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "frame/text_helpers.h"
#include "verify/report/report_lines.h"
#include "verify/run/store_failure.h"
#include "verify/symbols/symbol_diagnostics.h"
#include "verify/run/verify_pass.h"

namespace {

constexpr int kTagLookup = 1313;
constexpr std::size_t kPropertyNameSize = 64;
constexpr int kShownValueBytes = 60;
// A value part holds the value text between a leading and a trailing line end.
constexpr int kValueFrameBytes = 4;
// A value part of 10 bytes thus has its text at offset 2 and 10 - 4 = 6 bytes long.
constexpr int kValueTextOffset = 2;
constexpr int kSysAttrHidden = 497;

// Texts that hold no property value of their own.
bool IsHiddenProperty(const char* name) {
    // The name may be missing, in which case only the two fixed names are hidden.
    const char* hidden = lpSysAttr(kSysAttrHidden);
    return std::strcmp(name, "~C~") == 0 || std::strcmp(name, "~T~") == 0 ||
           (hidden != nullptr && std::strcmp(name, hidden) == 0);
}

void ReportProperty(VerifyPass& pass, const char* name, const char* valueText,
                    int valueTextLength) {
    char line[kReportTextSize] = {};
    wsprintfA(line, "----------->>>>>>>> Debugging:          property \"%s\" value \"", name);
    // The value is not terminated where it ends in the memo, so the length alone bounds the copy.
    // A value of 60 bytes is shown whole; one of 75 shows at most its first 60 bytes and then
    // "...".
    AppendTextDbcs(line, valueText,
                   valueTextLength < kShownValueBytes ? valueTextLength : kShownValueBytes);
    if (valueTextLength > kShownValueBytes) AppendBounded(line, sizeof line, "...");
    AppendBounded(line, sizeof line, "\"");
    ReportIndentedLine(pass, line);
}

// Walks the memo's attributes; offsets are relative to the position of each step. The walk
// stops at the first answer that does not describe an attribute inside the memo's text.
void ReportProperties(VerifyPass& pass, const char* memo) {
    // The bound keeps the length within the buffer; all offsets found below are checked against
    // it.
    const int memoLength = static_cast<int>(strnlen(memo, kMemoBufferSize - 1));
    int position = 0;
    for (;;) {
        // These start at zero on every step, so an answer that leaves them unset ends the walk at
        // the nameLength test.
        int nameOffset = 0;
        int nameLength = 0;
        int valueOffset = 0;
        int valueLength = 0;
        bFindAttribute(memo + position, &nameOffset, &nameLength, &valueOffset, &valueLength);
        if (nameOffset < 0 || nameLength <= 0 || valueOffset <= 0 || valueLength < 0) return;
        const int remaining = memoLength - position;
        // Name and value must both end inside the rest of the memo. With 100 bytes remaining and a
        // value of 30, the value may start at 70 at the latest.
        if (nameOffset + nameLength > remaining || valueOffset > remaining - valueLength) return;

        char name[kPropertyNameSize];
        // Longer names are cut to 63 bytes, which leaves one for the terminator. The test for
        // hidden names sees the cut name.
        const int nameBytes = nameLength < static_cast<int>(kPropertyNameSize) - 1
                                  ? nameLength
                                  : static_cast<int>(kPropertyNameSize) - 1;
        CopyTextDbcs(name, memo + position + nameOffset, nameBytes);
        name[nameBytes] = '\0';
        // A value part of 4 bytes or fewer is all frame and no text, so it gets no line.
        if (valueLength > kValueFrameBytes && !IsHiddenProperty(name)) {
            ReportProperty(pass, name, memo + position + valueOffset + kValueTextOffset,
                           valueLength - kValueFrameBytes);
        }
        // Moves to the end of the value. The checks above make valueOffset positive and keep the
        // sum within the remaining bytes, so each step advances and never passes the memo's end.
        // From position 0, a value at offset 12 with length 10 leads to position 22.
        position += valueOffset + valueLength;
    }
}

}  // namespace

bool DescribeSymbol(VerifyPass& pass, DdId symbolId, char (&out)[kSymbolDescriptionSize]) {
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    EntityRecord record;
    char text[kReportTextSize];
    const int lookup = KIVODBIO_FirstEntityByID(controlBlock, &record, symbolId, kTagLookup);
    if (IsStoreFailure(lookup)) {
        KIVODBIO_DoneEntityByID(controlBlock, &record, symbolId, kTagLookup);
        ReportStoreFailure(pass, kMsgStoreFailedEntity, symbolId, lookup);
        return false;
    }
    if (lookup == 0) {
        record.name[kEntityNameMax] = '\0';
        PrintMessage(text, kMsgSymbolDescription,
                     lpGetMinorTypeName(record.majorType, record.minorType), record.name,
                     symbolId);
    } else {
        // A symbol that is not found still counts as described: the caller gets this text and
        // true.
        PrintMessage(text, kMsgSymbolNotLocated, symbolId);
    }
    KIVODBIO_DoneEntityByID(controlBlock, &record, symbolId, kTagLookup);
    // The text is built in a report-sized buffer first and cut to fit here, the only place that
    // writes to the caller's array.
    CopyBounded(out, sizeof out, text);
    return true;
}

void DumpSymbolProperties(VerifyPass& pass, DdId symbolId) {
    const std::unique_ptr<char[]> memo(new (std::nothrow) char[kMemoBufferSize]);
    // Without memory for the memo the dump is left out silently, and the pass does not fail for
    // it.
    if (memo == nullptr) return;
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    EntityRecord record;
    char line[kReportTextSize];
    const int lookup = KIVODBIO_FirstEntityByID(controlBlock, &record, symbolId, kTagLookup);
    // The memo is read only when the lookup found the entity, and under the same tag. Otherwise
    // read stays 0 and the lookup result alone decides what follows.
    const int read = lookup == 0 ? KIVODBIO_ReadEntityMemo(controlBlock, memo.get(), kTagLookup) : 0;
    if (IsStoreFailure(lookup) || IsStoreFailure(read)) {
        KIVODBIO_DoneEntityByID(controlBlock, &record, symbolId, kTagLookup);
        if (IsStoreFailure(lookup)) {
            ReportStoreFailure(pass, kMsgStoreFailedEntity, symbolId, lookup);
        } else {
            ReportStoreFailure(pass, kMsgStoreFailedMemo, symbolId, read);
        }
        return;
    }
    // An entity whose memo read gives a non-zero result that is no store failure is reported like
    // one that was not found.
    if (lookup != 0 || read != 0) {
        wsprintfA(line,
                  "----------->>>>>>>> Debugging:       symbol with ddId %d which cannot be "
                  "located in the encyclpedia ",
                  static_cast<int>(symbolId));
        ReportIndentedLine(pass, line);
    } else {
        record.name[kEntityNameMax] = '\0';
        // Ends the memo text at the buffer's last byte at the latest, before ReportProperties
        // searches it as a string.
        memo[kMemoBufferSize - 1] = '\0';
        wsprintfA(line, "----------->>>>>>>> Debugging:       %s symbol \"%s\": ddId %d ",
                  lpGetMinorTypeName(record.majorType, record.minorType), record.name,
                  static_cast<int>(symbolId));
        ReportIndentedLine(pass, line);
        ReportProperties(pass, memo.get());
    }
    KIVODBIO_DoneEntityByID(controlBlock, &record, symbolId, kTagLookup);
}

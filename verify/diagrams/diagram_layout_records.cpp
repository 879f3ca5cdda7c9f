#include "verify/diagrams/diagram_layout_records.h"

#include <cstring>

#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/report/report_lines.h"

namespace {

bool Exceeds(unsigned value, unsigned highest) { return value > highest; }

bool ReferenceExceeds(unsigned value, unsigned highest) {
    return value != kNoReference && value > highest;
}

// An error about a number above the file's highest, and the record's detail line.
template <typename Detail, typename... Details>
void ReportBeyondHighest(Message<"%d %d"> error, unsigned value, unsigned highest, Detail detail,
                         bool formatted, Details... details) {
    char text[kReportTextSize];
    PrintMessage(text, error, static_cast<int>(value), static_cast<int>(highest));
    ReportError(text);
    if (formatted) {
        FormatMessage(text, kReportTextSize - 1, detail, details...);
    } else {
        PrintMessage(text, detail, details...);
    }
    ReportIndentedLine(text);
}

}  // namespace

void TakeHeaderRecord(SymbolPass& pass) {
    const int type = pass.header.recType;
    const int expected = HeaderRecordLength(type);
    if (expected < 0) return;
    CheckRecordLength(type, expected, pass.header.payloadLength);
    if (type == kRecHighestSymbol) pass.highestSymbol = PayloadWord(pass.file, 0);
    if (type == kRecHighestElement) pass.highestElement = PayloadWord(pass.file, 0);
}

void TakeNameContinuation(SymbolPass& pass) {
    const int length = pass.header.payloadLength < kNameTailMax ? pass.header.payloadLength
                                                                : kNameTailMax;
    std::memcpy(pass.nameTail, pass.file.payload, static_cast<std::size_t>(length));
    pass.nameTail[length] = '\0';
}

void CheckElementRecord(SymbolPass& pass) {
    CheckRecordLength(kRecElement, kElementPayloadSize, pass.header.payloadLength);
    const DiagramFile& file = pass.file;
    const int index = static_cast<int>(pass.header.recIndex);
    const unsigned reference = PayloadWord(file, 0);
    const int byte2 = PayloadSignedByte(file, 2);
    const int byte3 = PayloadSignedByte(file, 3);
    const int word4 = PayloadWord(file, 4);
    const int word6 = PayloadWord(file, 6);
    const int shown = static_cast<int>(reference);
    if (Exceeds(pass.header.recIndex, pass.highestElement)) {
        ReportBeyondHighest(kMsgElementIndexTooHigh, pass.header.recIndex, pass.highestElement,
                            kMsgElementDetailIndex, false, index, shown, byte2, byte3, word4,
                            word6);
    }
    if (ReferenceExceeds(reference, pass.highestElement)) {
        ReportBeyondHighest(kMsgReferenceTooHigh, reference, pass.highestElement,
                            kMsgElementDetailReference, false, index, shown, byte2, byte3, word4,
                            word6);
    }
}

void CheckConnectionRecord(SymbolPass& pass) {
    CheckRecordLength(kRecConnection, kConnectionPayloadSize, pass.header.payloadLength);
    const ConnectionFields c = ReadConnectionFields(pass.file);
    const unsigned index = pass.header.recIndex;
    const int i = static_cast<int>(index);
    const int a = static_cast<int>(c.a);
    const int d = static_cast<int>(c.d);
    const int e = static_cast<int>(c.e);
    if (Exceeds(index, pass.highestElement)) {
        ReportBeyondHighest(kMsgElementIndexTooHigh, index, pass.highestElement,
                            kMsgConnectionDetailIndex, true, i, a, c.kind, c.c, d, e);
    }
    if (ReferenceExceeds(c.a, pass.highestElement)) {
        ReportBeyondHighest(kMsgConnectionElementATooHigh, c.a, pass.highestElement,
                            kMsgConnectionDetailA, true, i, a, c.kind, c.c, d, e);
    }
    if (Exceeds(c.d, pass.highestSymbol)) {
        ReportBeyondHighest(kMsgConnectionSymbolTooHigh, c.d, pass.highestSymbol,
                            kMsgConnectionDetailSymbol, true, i, a, c.kind, c.c, d, e);
    }
    if (ReferenceExceeds(c.e, pass.highestElement)) {
        ReportBeyondHighest(kMsgConnectionElementETooHigh, c.e, pass.highestElement,
                            kMsgConnectionDetailE, true, i, a, c.kind, c.c, d, e);
    }
}

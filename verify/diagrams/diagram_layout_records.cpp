/*
 * Checks the records that surround the symbols in a diagram file. The header records leave the
 * file's highest numbers in the SymbolPass, and the element and connection checks compare against
 * them, so the headers have to be taken first. A number beyond its limit gives an error followed
 * by an indented line with the values of the whole record. The functions only report or store what
 * they read; none of them tells the caller to stop.
 */
#include "verify/diagrams/diagram_layout_records.h"

#include <cstring>

#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_pass.h"

namespace {

bool Exceeds(unsigned value, unsigned highest) { return value > highest; }

// An absent reference holds kNoReference and passes whatever the highest number is. The highest
// number itself is still valid: with a highest of 12, a reference to 12 passes and 13 is reported.
bool ReferenceExceeds(unsigned value, unsigned highest) {
    return value != kNoReference && value > highest;
}

// An error about a number above the file's highest, and the record's detail line.
template <typename Detail, typename... Details>
void ReportBeyondHighest(VerifyPass& pass, Message<"%d %d"> error, unsigned value, unsigned highest,
                         Detail detail, bool formatted, Details... details) {
    char text[kReportTextSize];
    PrintMessage(text, error, static_cast<int>(value), static_cast<int>(highest));
    // The error has to be handed over before the detail is made, because both lines use the same
    // buffer.
    ReportError(pass, text);
    if (formatted) {
        FormatMessage(text, kReportTextSize - 1, detail, details...);
    } else {
        PrintMessage(text, detail, details...);
    }
    ReportIndentedLine(pass, text);
}

}  // namespace

void TakeHeaderRecord(VerifyPass& pass, SymbolPass& symbolPass) {
    const int type = symbolPass.header.recType;
    const int expected = HeaderRecordLength(type);
    if (expected < 0) return;
    CheckRecordLength(pass, type, expected, symbolPass.header.payloadLength);
    // The length check does not hold this back: a record of the wrong length still sets the
    // highest number from its first word.
    if (type == kRecHighestSymbol) symbolPass.highestSymbol = PayloadWord(symbolPass.file, 0);
    if (type == kRecHighestElement) symbolPass.highestElement = PayloadWord(symbolPass.file, 0);
}

void TakeNameContinuation(SymbolPass& symbolPass) {
    // A longer payload is cut to kNameTailMax characters, and the terminator then lands at
    // nameTail[kNameTailMax], so the array needs one byte more than that. A second continuation
    // before the next symbol overwrites the first instead of extending it.
    const int length = symbolPass.header.payloadLength < kNameTailMax
                           ? symbolPass.header.payloadLength
                           : kNameTailMax;
    std::memcpy(symbolPass.nameTail, symbolPass.file.payload, static_cast<std::size_t>(length));
    symbolPass.nameTail[length] = '\0';
}

void CheckElementRecord(VerifyPass& pass, SymbolPass& symbolPass) {
    CheckRecordLength(pass, kRecElement, kElementPayloadSize, symbolPass.header.payloadLength);
    const DiagramFile& file = symbolPass.file;
    const int index = static_cast<int>(symbolPass.header.recIndex);
    const unsigned reference = PayloadWord(file, 0);
    const int byte2 = PayloadSignedByte(file, 2);
    const int byte3 = PayloadSignedByte(file, 3);
    const int word4 = PayloadWord(file, 4);
    const int word6 = PayloadWord(file, 6);
    const int shown = static_cast<int>(reference);
    // The index and the reference are tested separately, so one record can give two errors, each
    // with its own detail line.
    if (Exceeds(symbolPass.header.recIndex, symbolPass.highestElement)) {
        ReportBeyondHighest(pass, kMsgElementIndexTooHigh, symbolPass.header.recIndex,
                            symbolPass.highestElement, kMsgElementDetailIndex, false, index, shown,
                            byte2, byte3, word4, word6);
    }
    if (ReferenceExceeds(reference, symbolPass.highestElement)) {
        ReportBeyondHighest(pass, kMsgReferenceTooHigh, reference, symbolPass.highestElement,
                            kMsgElementDetailReference, false, index, shown, byte2, byte3, word4,
                            word6);
    }
}

void CheckConnectionRecord(VerifyPass& pass, SymbolPass& symbolPass) {
    CheckRecordLength(pass, kRecConnection, kConnectionPayloadSize,
                      symbolPass.header.payloadLength);
    const ConnectionFields c = ReadConnectionFields(symbolPass.file);
    const unsigned index = symbolPass.header.recIndex;
    const int i = static_cast<int>(index);
    const int a = static_cast<int>(c.a);
    const int d = static_cast<int>(c.d);
    const int e = static_cast<int>(c.e);
    if (Exceeds(index, symbolPass.highestElement)) {
        ReportBeyondHighest(pass, kMsgElementIndexTooHigh, index, symbolPass.highestElement,
                            kMsgConnectionDetailIndex, true, i, a, c.kind, c.c, d, e);
    }
    if (ReferenceExceeds(c.a, symbolPass.highestElement)) {
        ReportBeyondHighest(pass, kMsgConnectionElementATooHigh, c.a, symbolPass.highestElement,
                            kMsgConnectionDetailA, true, i, a, c.kind, c.c, d, e);
    }
    // This number is held against the highest symbol, not the highest element, and has no
    // exemption for kNoReference: a connection is expected to name a symbol, while the references
    // in a and e may be absent.
    if (Exceeds(c.d, symbolPass.highestSymbol)) {
        ReportBeyondHighest(pass, kMsgConnectionSymbolTooHigh, c.d, symbolPass.highestSymbol,
                            kMsgConnectionDetailSymbol, true, i, a, c.kind, c.c, d, e);
    }
    if (ReferenceExceeds(c.e, symbolPass.highestElement)) {
        ReportBeyondHighest(pass, kMsgConnectionElementETooHigh, c.e, symbolPass.highestElement,
                            kMsgConnectionDetailE, true, i, a, c.kind, c.c, d, e);
    }
}

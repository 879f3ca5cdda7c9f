// Findings as data: a host that wants every report line with its message number and its
// arguments, and not only as text, registers a sink through the optional export
// KivoSetFindingSink. Without a sink nothing of this runs and the report is as ever.
#pragma once

#include <cstdint>

#include "frame/host/kivo_types.h"

// How a line was reported.
enum KivoLineKind : int {
    kKivoLinePlain = 0,          // a line as it is (headings, counts, closing lines)
    kKivoLineIndented = 1,       // eight spaces before it (what a repair did, details)
    kKivoLineError = 2,          // a counted error
    kKivoLineWarning = 3,        // a counted warning
    kKivoLineWarningDetail = 4,  // a line that follows a counted warning, not counted
};

// The type of one argument, as the message took it.
enum KivoValueKind : int {
    kKivoValueInteger = 1,   // a signed integer (%d)
    kKivoValueUnsigned = 2,  // an unsigned integer: ddIds and identity counters (%u)
    kKivoValueText = 3,      // a text (%s)
};

struct KivoFindingValue {
    std::int32_t kind;     // KivoValueKind
    std::int32_t integer;  // the value of an integer; for an unsigned one, its bits
    const char* text;      // the text of a text argument, else null
};

// One reported line. Every pointer is valid only during the sink's call.
struct KivoFinding {
    std::int32_t passNumber;     // 1 for the first pass; 0 before the first pass begins
    std::int32_t lineKind;       // KivoLineKind
    std::int32_t messageNumber;  // the message the line was formatted from; 0 when none
    std::int32_t repairMode;     // non-zero when the verification repairs
    const char* line;            // the line exactly as reported, indentation included
    const char* text;            // the text the line was made of: the message as formatted
    std::int32_t argumentCount;
    const KivoFindingValue* arguments;
};

using KivoFindingSink = void(KIVO_STDCALL*)(const KivoFinding* finding, void* context);

// Registers the sink that every report line of the following verifications is handed to,
// with the context given; a null sink unregisters it.
extern "C" KIVO_EXPORT void KIVO_STDCALL KivoSetFindingSink(KivoFindingSink sink, void* context);

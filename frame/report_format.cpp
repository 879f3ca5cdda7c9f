/*
 * Builds marked report lines from bounded text calls; a copy is an append to an emptied buffer, so
 * cutting and terminating happen in one place.
 */
#include "frame/report_format.h"

#include <cstring>

void FormatMarkedLine(char (&line)[kMarkedLineSize], Message<"%s"> marker, const char* text) {
    char marked[kReportTextSize];
    PrintMessage(marked, marker, text != nullptr ? text : "");
    CopyBounded(line, sizeof line, "    ");
    AppendBounded(line, sizeof line, marked);
}

void CopyBounded(char* destination, std::size_t size, const char* source) {
    if (size == 0) return;
    destination[0] = '\0';
    AppendBounded(destination, size, source);
}

void AppendBounded(char* destination, std::size_t size, const char* source) {
    const std::size_t length = strnlen(destination, size);
    // Also returns for size 0 or a missing terminator, so the subtraction below cannot wrap; size
    // 8 holding 5 characters leaves room for 2.
    if (length + 1 >= size) return;
    const std::size_t room = size - length - 1;
    const std::size_t count = strnlen(source, room);
    std::memcpy(destination + length, source, count);
    destination[length + count] = '\0';
}

// Texts of the string table filled with their arguments, into report-sized buffers.
#pragma once

#include <cstddef>

#include "frame/host/kivo_strings.h"
#include "frame/host/win32.h"
#include "frame/message_arguments.h"
#include "frame/message_notes.h"

// A report text, with its terminator; the bounded formatter never writes more.
constexpr std::size_t kReportTextSize = kWsprintfMax + 1;

// The text of a message of the string table as it stands there; empty when the table lacks it.
inline const char* MessageFormatText(int number) {
    const char* text = KivoXResGetLocalStringPtr(number);
    return text != nullptr ? text : "";
}

// The text of a message of the string table, to be reported or used as a piece of a line;
// empty when the table lacks it.
inline const char* MessageText(int number) {
    const char* text = MessageFormatText(number);
    NoteFormattedMessage(text, number);
    return text;
}

// A message used as a printf format, through the platform's bounded formatter.
template <std::size_t N, MessageConversions Conversions, typename... Args>
void PrintMessage(char (&out)[N], Message<Conversions> message, Args... args) {
    static_assert(N >= kReportTextSize, "the bounded formatter writes up to 1024 bytes");
    static_assert(kMessageTakes<Conversions, Args...>,
                  "the arguments are not what the message's conversions take");
    wsprintfA(out, MessageFormatText(message), args...);
    NoteFormattedMessage(out, message, args...);
}

// A message formatted by the string library into at most `limit` characters.
template <std::size_t N, MessageConversions Conversions, typename... Args>
void FormatMessage(char (&out)[N], int limit, Message<Conversions> message, Args... args) {
    static_assert(kMessageTakes<Conversions, Args...>,
                  "the arguments are not what the message's conversions take");
    const int room = static_cast<int>(N) - 1;
    KivoXResFormatString(MessageFormatText(message), out, limit < room ? limit : room, args...);
    NoteFormattedMessage(out, message, args...);
}

// How the report shows an error or a warning: four spaces, then `marker` (the error or the
// warning line's message) filled with the text.
inline constexpr std::size_t kMarkedLineSize = 4 + kReportTextSize;
void FormatMarkedLine(char (&line)[kMarkedLineSize], Message<"%s"> marker, const char* text);

// Copies a text into a buffer of `size` bytes, cut when it does not fit.
void CopyBounded(char* destination, std::size_t size, const char* source);
// Appends a text to the one in a buffer of `size` bytes, cut when it does not fit.
void AppendBounded(char* destination, std::size_t size, const char* source);

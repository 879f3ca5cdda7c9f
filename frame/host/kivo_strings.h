// KivoStrings: the string table of the module, by message number.
#pragma once

#include <cstddef>

#include "frame/host/kivo_types.h"

#pragma pack(push, 1)

// A message as its caller formats it: the printf conversions passed with it, in order,
// separated by one space ("%u %s"; "" for a text taken as it stands).
struct MessageFormat {
    const char* name;
    int number;
    const char* conversions;
};
static_assert(offsetof(MessageFormat, name) == 0);
static_assert(offsetof(MessageFormat, number) == 4);
static_assert(offsetof(MessageFormat, conversions) == 8);
static_assert(sizeof(MessageFormat) == 12);

#pragma pack(pop)

KIVO_HOST_API const char* KivoXResGetLocalStringPtr(int number);
// printf-style into at most `max` characters and the terminator; returns the length written.
KIVO_HOST_API int KivoXResFormatString(const char* format, char* out, int max, ...)
    __attribute__((format(printf, 1, 4)));
KIVO_HOST_API void KivoXResSetStringtablePath(const char* folder);
// Tells the string library how the caller formats its messages. From then on a table in which
// a listed message has other conversions is refused as a whole (its texts would be read as
// printf formats with arguments they do not expect), and the table in use now is checked again.
// The list is copied; no list (null) checks nothing.
KIVO_HOST_API void KivoXResSetMessageFormats(const MessageFormat* formats, int count);

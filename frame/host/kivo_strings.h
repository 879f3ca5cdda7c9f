// KivoStrings: the string table of the module, by message number.
#pragma once

#include "frame/host/kivo_types.h"

KIVO_HOST_API const char* KivoXResGetLocalStringPtr(int number);
// printf-style into at most `max` characters and the terminator; returns the length written.
KIVO_HOST_API int KivoXResFormatString(const char* format, char* out, int max, ...)
    __attribute__((format(printf, 1, 4)));
KIVO_HOST_API void KivoXResSetStringtablePath(const char* folder);

// Text calls of the C runtime and of Windows. Case changes touch ASCII letters only: other
// bytes may be halves of double-byte characters.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frame/host/win32.h"

namespace {

unsigned char LowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
unsigned char UpperAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

}  // namespace

// The result is the difference of the first unequal bytes after lowering: "ab" against "AC" gives
// 98 - 99 = -1. Bytes are compared unsigned, so those above 0x7F sort after ASCII.
int _stricmp(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) {
        return (a != nullptr) - (b != nullptr);  // a missing text sorts first
    }
    const auto* left = reinterpret_cast<const unsigned char*>(a);
    const auto* right = reinterpret_cast<const unsigned char*>(b);
    // Testing only left for its end is enough, because a terminator in right differs from any
    // other byte and stops the loop.
    while (*left != 0 && LowerAscii(*left) == LowerAscii(*right)) {
        ++left;
        ++right;
    }
    return static_cast<int>(LowerAscii(*left)) - static_cast<int>(LowerAscii(*right));
}

// Changes the text in place and returns the same pointer; null comes back as null.
char* _strlwr(char* text) {
    for (char* c = text; c != nullptr && *c != '\0'; ++c) {
        *c = static_cast<char>(LowerAscii(static_cast<unsigned char>(*c)));
    }
    return text;
}

char* _strupr(char* text) {
    for (char* c = text; c != nullptr && *c != '\0'; ++c) {
        *c = static_cast<char>(UpperAscii(static_cast<unsigned char>(*c)));
    }
    return text;
}

int lstrlenA(const char* text) {
    return text == nullptr ? 0 : static_cast<int>(std::strlen(text));
}

int wsprintfA(char* out, const char* format, ...) {
    if (out == nullptr) {
        return 0;
    }
    if (format == nullptr) {
        out[0] = '\0';
        return 0;
    }
    va_list arguments;
    va_start(arguments, format);
    // The limit counts the terminator, and the caller's buffer must hold the formatted text, as
    // its size is not passed.
    const int length = std::vsnprintf(out, kWsprintfMax + 1, format, arguments);
    va_end(arguments);
    if (length < 0) {
        out[0] = '\0';
        return 0;
    }
    // vsnprintf returns the length the whole text would have needed, so a cut text is reported as
    // kWsprintfMax.
    return length < kWsprintfMax ? length : kWsprintfMax;
}

// Bounded copies that never cut a double-byte character in half.
#include <cstring>

#include "frame/text_helpers.h"

namespace {

// Copies up to count bytes of source and fills the rest of the count bytes with
// terminators; adds no terminator when source has count bytes or more. The two texts may
// overlap (callers shift a text by one byte with it).
void CopyBounded(char* destination, const char* source, int count) {
    const std::size_t limit = static_cast<std::size_t>(count);
    const std::size_t length = strnlen(source, limit);
    std::memmove(destination, source, length);
    std::memset(destination + length, 0, limit - length);
}

}  // namespace

int EndsOnLeadByte(const char* text, int n) {
    if (IsDbcsLanguage() != 1 || n <= 0) return 0;
    bool lastIsLead = false;
    for (int i = 0; i < n && text[i] != '\0'; ++i) {
        if (lastIsLead) {
            lastIsLead = false;  // the trail byte of the character before
        } else {
            lastIsLead = IsLeadByteDbcs(static_cast<unsigned char>(text[i])) != 0;
        }
    }
    return lastIsLead ? 1 : 0;
}

void CopyTextDbcs(char* destination, const char* source, int n) {
    if (n <= 0) return;
    const bool oneByteApart = destination == source + 1 || destination == source - 1;
    if (!oneByteApart && EndsOnLeadByte(source, n) == 1) {
        CopyBounded(destination, source, n - 1);
        destination[n - 1] = '\0';
        return;
    }
    CopyBounded(destination, source, n);
}

char* AppendTextDbcs(char* destination, const char* source, int n) {
    if (n <= 0) return destination;
    std::strncat(destination, source, static_cast<std::size_t>(n));
    // The walk stops at the terminator, so this is the lone lead byte of a cut character
    // (or of a source that itself ended on one): cut the text in front of it.
    const int end = static_cast<int>(std::strlen(destination));
    if (EndsOnLeadByte(destination, end) == 1) destination[end - 1] = '\0';
    return destination;
}

// Reading a memo's attributes: the walk from a position and the lookup by name.
#include <cstring>

#include "frame/host/kivo_design.h"
#include "host/memo/memo_text.h"

using kivohost::MemoSection;

// Reports the first section at or behind `text`, with offsets counted from that pointer. To walk a
// memo, a caller moves the pointer on by valueOffset + valueLength and calls again.
KIVO_HOST_API int bFindAttribute(const char* text, int* nameOffset, int* nameLength,
                                 int* valueOffset, int* valueLength) {
    MemoSection section;
    const bool found = kivohost::FindSection(kivohost::MemoView(text), 0, &section);
    // A name length of -1 cannot come from a found section, whose name has at least one character.
    if (!found) section = MemoSection{0, -1, 0, 0, 0};
    if (nameOffset != nullptr) *nameOffset = section.nameOffset;
    if (nameLength != nullptr) *nameLength = section.nameLength;
    if (valueOffset != nullptr) *valueOffset = section.valueOffset;
    if (valueLength != nullptr) *valueLength = section.valueLength;
    return found ? 1 : 0;
}

KIVO_HOST_API int bGetAttribute(const char* memo, const char* name, const char** value,
                                int* length) {
    const std::string_view text = kivohost::MemoView(memo);
    MemoSection section;
    const bool found = name != nullptr && kivohost::FindNamedSection(text, name, &section);
    // The pointer leads into the caller's memo, where no terminator follows the value, so it is
    // usable only with the length and only until the memo changes.
    if (value != nullptr) *value = found ? memo + kivohost::SectionValueStart(text, section) : nullptr;
    if (length != nullptr) {
        *length = found ? static_cast<int>(kivohost::SectionValue(text, section).size()) : 0;
    }
    return found ? 1 : 0;
}

// A missing attribute and an empty value both leave "" in `out`; bGetAttribute tells them apart.
KIVO_HOST_API void GetAttributeValue(const char* memo, const char* name, char* out, int size) {
    if (out == nullptr || size <= 0) return;
    out[0] = '\0';
    const char* value = nullptr;
    int length = 0;
    if (!bGetAttribute(memo, name, &value, &length)) return;
    // One place is kept for the terminator: a value of 8 characters with size 5 is cut to 4.
    const int copied = length < size - 1 ? length : size - 1;
    std::memcpy(out, value, static_cast<std::size_t>(copied));
    out[copied] = '\0';
}

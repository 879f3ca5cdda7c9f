// Changing a memo in place: adding, appending to and deleting attributes. Every change is
// bounded by the caller's limit and by the memo buffer; a change that does not fit, or a name
// or value that the format cannot hold, leaves the memo as it was.
#include <cstring>
#include <string_view>

#include "frame/host/kivo_design.h"
#include "host/memo/memo_text.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

int CapOf(int limit) { return limit < kMemoTextLimit ? limit : kMemoTextLimit; }

// The memo's length when it is terminated within `cap` characters, else -1.
int WritableLength(const char* memo, int cap) {
    if (memo == nullptr || cap < 0) return -1;
    const std::size_t length = ::strnlen(memo, static_cast<std::size_t>(cap) + 1);
    return length > static_cast<std::size_t>(cap) ? -1 : static_cast<int>(length);
}

char* Put(char* at, std::string_view part) {
    std::memcpy(at, part.data(), part.size());
    return at + part.size();
}

// Makes room for `size` characters at `at` in a memo of `length` characters.
void OpenGap(char* memo, int length, int at, int size) {
    std::memmove(memo + at + size, memo + at, static_cast<std::size_t>(length - at) + 1);
}

}  // namespace

KIVO_HOST_API int bAddAttribute(char* memo, int limit, const char* name, const char* value) {
    const std::string_view nameText = name != nullptr ? name : "";
    const std::string_view valueText = value != nullptr ? value : "";
    if (!kivohost::NameIsStorable(nameText) || !kivohost::ValueIsStorable(valueText)) return 0;
    const int cap = CapOf(limit);
    const int length = WritableLength(memo, cap);
    if (length < 0) return 0;
    // A last value that lacks its closing line end gets it, so the new section starts a line.
    const bool closeLast = length > 0 && !std::string_view(memo, length).ends_with(kLineEnd);
    const std::size_t needed = static_cast<std::size_t>(length) + (closeLast ? 2 : 0) + 10 +
                               nameText.size() + valueText.size();
    if (needed > static_cast<std::size_t>(cap)) return 0;
    char* at = memo + length;
    if (closeLast) at = Put(at, kLineEnd);
    at = Put(at, "[[[");
    at = Put(at, nameText);
    at = Put(at, "]]]\r\n");
    at = Put(at, valueText);
    at = Put(at, kLineEnd);
    *at = '\0';
    return 1;
}

KIVO_HOST_API int bAppendAttribute(char* memo, int limit, const char* name, const char* value) {
    const std::string_view nameText = name != nullptr ? name : "";
    const std::string_view valueText = value != nullptr ? value : "";
    if (!kivohost::NameIsStorable(nameText)) return 0;
    const int cap = CapOf(limit);
    const int length = WritableLength(memo, cap);
    if (length < 0) return 0;
    const std::string_view text(memo, length);
    kivohost::MemoSection section;
    if (!kivohost::FindNamedSection(text, nameText, &section)) {
        return bAddAttribute(memo, limit, name, value);
    }
    const std::string_view existing = kivohost::SectionValue(text, section);
    if (!kivohost::JoinedValueIsStorable(existing, valueText)) return 0;
    const int at = kivohost::SectionValueStart(text, section) + static_cast<int>(existing.size());
    const bool closed = text.substr(at, section.End() - at) == kLineEnd;
    const int inserted = static_cast<int>(valueText.size()) + (closed ? 0 : 2);
    if (length + inserted > cap) return 0;
    OpenGap(memo, length, at, inserted);
    char* end = Put(memo + at, valueText);
    if (!closed) Put(end, kLineEnd);
    return 1;
}

KIVO_HOST_API int bDelAttribute(char* memo, const char* name) {
    const int length = WritableLength(memo, kMemoTextLimit);
    if (length < 0 || name == nullptr) return 0;
    const std::string_view text(memo, length);
    kivohost::MemoSection section;
    if (!kivohost::FindNamedSection(text, name, &section)) return 0;
    std::memmove(memo + section.start, memo + section.End(),
                 static_cast<std::size_t>(length - section.End()) + 1);
    return 1;
}

/*
 * Parses memo text into sections and decides which names and values can be written without
 * upsetting that parse. FindSection does the scanning, and the lookup by name repeats it from each
 * section's End() until the name matches. Sections hold only offsets, so the helpers that return a
 * name or value need the same text the section was found in, and the views they return point into
 * it. The storable checks mirror the scanning rules, so a change to one side must be made to the
 * other.
 */
#include "host/memo/memo_text.h"

#include <cstring>

#include "frame/host/records.h"

namespace kivohost {
namespace {

constexpr std::string_view kOpening = "[[[";
constexpr std::string_view kClosing = "]]]";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kMaxNameLength = 63;

bool BeginsLine(std::string_view text, std::size_t pos) {
    return pos == 0 || (pos >= 2 && text.substr(pos - 2, 2) == kLineEnd);
}

// The first "[[[" at the start of a line, at or behind `from`; npos without one.
std::size_t FindSectionStart(std::string_view text, std::size_t from) {
    for (std::size_t pos = text.find(kOpening, from); pos != std::string_view::npos;
         pos = text.find(kOpening, pos + 1)) {
        if (BeginsLine(text, pos)) return pos;
    }
    return std::string_view::npos;
}

}  // namespace

std::string_view MemoView(const char* memo) {
    if (memo == nullptr) return {};
    return {memo, ::strnlen(memo, kMemoTextLimit)};
}

// For "[[[A]]]", CR LF, "x", CR LF this gives start 0, nameOffset 3, nameLength 1, valueOffset 7
// and valueLength 5, so End() is 12. On false the section is left as it was.
bool FindSection(std::string_view text, int from, MemoSection* section) {
    if (from < 0) return false;
    std::size_t pos = static_cast<std::size_t>(from);
    while ((pos = FindSectionStart(text, pos)) != std::string_view::npos) {
        const std::size_t nameStart = pos + kOpening.size();
        const std::size_t close = text.find(kClosing, nameStart);
        const std::size_t lineBreak = text.find_first_of("\r\n", nameStart);
        const bool unterminated =
            close == std::string_view::npos || (lineBreak != std::string_view::npos && lineBreak < close);
        if (unterminated || close == nameStart) {
            // The search goes on right behind the faulty "[[[", not behind a later "]]]", so that
            // a section starting on the next line is still found.
            pos = nameStart;
            continue;
        }
        const std::size_t valueStart = close + kClosing.size();
        // The value ends at the next line that starts with "[[[", even if that one proves
        // unterminated or nameless; its text then belongs to neither neighbour.
        std::size_t next = FindSectionStart(text, valueStart);
        if (next == std::string_view::npos) next = text.size();
        section->start = static_cast<int>(pos);
        section->nameOffset = static_cast<int>(nameStart);
        section->nameLength = static_cast<int>(close - nameStart);
        section->valueOffset = static_cast<int>(valueStart);
        section->valueLength = static_cast<int>(next - valueStart);
        return true;
    }
    return false;
}

bool FindNamedSection(std::string_view text, std::string_view name, MemoSection* section) {
    for (int pos = 0; FindSection(text, pos, section); pos = section->End()) {
        if (SectionName(text, *section) == name) return true;
    }
    return false;
}

std::string_view SectionName(std::string_view text, const MemoSection& section) {
    return text.substr(section.nameOffset, section.nameLength);
}

int SectionValueStart(std::string_view text, const MemoSection& section) {
    const std::string_view part = text.substr(section.valueOffset, section.valueLength);
    return section.valueOffset + (part.starts_with(kLineEnd) ? 2 : 0);
}

std::string_view SectionValue(std::string_view text, const MemoSection& section) {
    std::string_view value = text.substr(section.valueOffset, section.valueLength);
    if (value.starts_with(kLineEnd)) value.remove_prefix(2);
    // This tests what is left after the opening CR LF is gone, so a part that is a single CR LF
    // gives an empty value and is not cut twice.
    if (value.ends_with(kLineEnd)) value.remove_suffix(2);
    return value;
}

// A final "]" would merge with the closing brackets: "a]" is written as "[[[a]]]]" and would read
// back as "a".
bool NameIsStorable(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameLength &&
           name.find_first_of("\r\n") == std::string_view::npos &&
           name.find(kClosing) == std::string_view::npos && !name.ends_with(']');
}

// The start of a value counts as the start of a line, because bAddAttribute writes a CR LF between
// "]]]" and the value.
bool ValueIsStorable(std::string_view value) {
    return !value.starts_with(kOpening) && value.find("\r\n[[[") == std::string_view::npos;
}

bool JoinedValueIsStorable(std::string_view existing, std::string_view appended) {
    if (appended.find("\r\n[[[") != std::string_view::npos) return false;
    // A new section start can only arise within four characters on either side of the joint.
    char window[8];
    // The pattern has five characters, so one that spans the joint takes at most four from either
    // side. Existing text ending in CR LF "[" with "[[y" appended is caught this way.
    const std::size_t head = existing.size() < 4 ? existing.size() : 4;
    const std::size_t tail = appended.size() < 4 ? appended.size() : 4;
    if (head > 0) std::memcpy(window, existing.data() + existing.size() - head, head);
    if (tail > 0) std::memcpy(window + head, appended.data(), tail);
    const std::string_view joint(window, head + tail);
    // Only when the window holds the whole existing value is its start also the value's start: "["
    // with "[[" appended is refused, while a "[[[" further inside a line is harmless.
    if (existing.size() <= 4 && joint.starts_with(kOpening)) return false;
    return joint.find("\r\n[[[") == std::string_view::npos;
}

}  // namespace kivohost

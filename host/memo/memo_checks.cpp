// Whole-memo checks: the old form of a diagram's file name, and faulty definition text.
#include <cstring>

#include "frame/host/kivo_design.h"
#include "host/memo/memo_text.h"

namespace {

constexpr int kMaxNameLength = 63;

bool HasAttribute(std::string_view text, std::string_view name) {
    kivohost::MemoSection section;
    return kivohost::FindNamedSection(text, name, &section);
}

// Whether the section read at `pos` begins there and is whole: a name of at most 63
// characters, "]]]" followed by CR LF, and a value part that ends in its own CR LF.
bool SectionIsSound(std::string_view text, int pos, kivohost::MemoSection* section) {
    if (!kivohost::FindSection(text, pos, section) || section->start != pos) return false;
    if (section->nameLength > kMaxNameLength || section->valueLength < 4) return false;
    const std::string_view part = text.substr(section->valueOffset, section->valueLength);
    return part.starts_with("\r\n") && part.ends_with("\r\n");
}

}  // namespace

// Older memos keep a diagram's file name under "Description" and have no "DGX File Name".
KIVO_HOST_API int bConvertAttribute(const char* memo) {
    const std::string_view text = kivohost::MemoView(memo);
    return !HasAttribute(text, "DGX File Name") && HasAttribute(text, "Description") ? 1 : 0;
}

// The definition text is faulty unless it is wholly made of sound sections (an empty text
// is sound) and ends within the memo's 32765 characters.
KIVO_HOST_API int bErrorCheck(const char* memo) {
    if (memo == nullptr) return 1;
    const std::size_t length = ::strnlen(memo, kMemoTextLimit + 1);
    if (length > static_cast<std::size_t>(kMemoTextLimit)) return 1;
    const std::string_view text(memo, length);
    kivohost::MemoSection section;
    for (int pos = 0; pos < static_cast<int>(text.size()); pos = section.End()) {
        if (!SectionIsSound(text, pos, &section)) return 1;
    }
    return 0;
}

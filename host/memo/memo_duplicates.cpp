// Attributes that occur more than once in a memo (names compared exactly).
#include <cstring>
#include <vector>

#include "frame/host/kivo_design.h"
#include "host/memo/memo_text.h"

namespace {

using kivohost::MemoSection;

// The memo's sections in order, each marked when an earlier section has its name.
struct SectionList {
    std::vector<MemoSection> sections;
    std::vector<bool> repeated;
};

// Names are compared with those of the sections already listed, so the first of a name stays
// unmarked and later ones are marked: A, B, A, A gives false, false, true, true. The two vectors
// grow together and share an index. False means an exception, such as failed memory, cut the walk
// short, and the list may then be incomplete.
bool ListSections(std::string_view text, SectionList* list) {
    try {
        MemoSection section;
        for (int pos = 0; kivohost::FindSection(text, pos, &section); pos = section.End()) {
            bool repeated = false;
            const std::string_view name = kivohost::SectionName(text, section);
            for (std::size_t i = 0; i < list->sections.size() && !repeated; ++i) {
                repeated = kivohost::SectionName(text, list->sections[i]) == name;
            }
            list->sections.push_back(section);
            list->repeated.push_back(repeated);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// Counts the sections beyond the first of their name, so A, B, A, A gives 2. A null memo, or a
// list that could not be built, counts as 0.
KIVO_HOST_API int bMemoHasDuplicates(const char* memo, int* count) {
    SectionList list;
    int surplus = 0;
    if (ListSections(kivohost::MemoView(memo), &list)) {
        for (const bool repeated : list.repeated) surplus += repeated ? 1 : 0;
    }
    if (count != nullptr) *count = surplus;
    return surplus > 0 ? 1 : 0;
}

KIVO_HOST_API void vRemoveFirstDuplicate(char* memo) {
    if (memo == nullptr) return;
    // Looking one character past the limit tells a memo of exactly the limit from one that runs
    // on; the latter is left untouched.
    const std::size_t length = ::strnlen(memo, kMemoTextLimit + 1);
    if (length > static_cast<std::size_t>(kMemoTextLimit)) return;
    SectionList list;
    if (!ListSections({memo, length}, &list)) return;
    for (std::size_t i = 0; i < list.sections.size(); ++i) {
        if (!list.repeated[i]) continue;
        const MemoSection& section = list.sections[i];
        // The later section goes and the first, which lookups by name return, stays. The extra 1
        // carries the terminator along: with length 50 and a section from 20 to 35, 16 bytes move.
        std::memmove(memo + section.start, memo + section.End(), length - section.End() + 1);
        return;
    }
}

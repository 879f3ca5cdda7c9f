/*
 * Collects file names by finding each diagram entity's memo through its reference and reading one
 * attribute from it. Diagrams without a memo or with an empty name add nothing, and a shared name
 * appears once.
 */
#include "cli/diagram_files/diagram_file_names.h"

#include <map>

#include "frame/host/kivo_design.h"

namespace kivocli {

std::set<std::string> DiagramFileNamesOf(const kivohost::EncyclopediaContent& content) {
    std::map<std::uint32_t, const std::string*> memoText;
    // Points at the texts instead of copying them; a repeated reference keeps the last.
    for (const kivohost::RawMemo& memo : content.memos) memoText[memo.reference] = &memo.text;
    std::set<std::string> names;
    for (const kivohost::RawEntity& entity : content.entities) {
        const auto memo = memoText.find(entity.memoReference);
        if (entity.record.majorType != kMajorDiagram || memo == memoText.end()) continue;
        const char* text = memo->second->c_str();
        const char* attribute = bConvertAttribute(text) != 0 ? "Description" : "DGX File Name";
        const char* value = nullptr;
        int length = 0;
        if (bGetAttribute(text, attribute, &value, &length) != 0 && value != nullptr &&
            length > 0) {
            names.emplace(value, static_cast<std::size_t>(length));
        }
    }
    return names;
}

}  // namespace kivocli

/*
 * Extracts a diagram's file name from its memo and lets it through only when it is short and
 * plain; every other case ends in the same placeholder text.
 */
#include "verify/diagrams/diagram_file_name.h"

#include <cstring>
#include <string_view>

#include "frame/host/kivo_design.h"
#include "frame/messages.h"
#include "frame/report_format.h"

namespace {

// A name that, joined to the encyclopedia's folder, stays inside it.
bool IsPlainFileName(std::string_view name) {
    // Two dots are refused anywhere in the name, so "A..B" fails as well as "..\A".
    return !name.empty() && name.find_first_of("/\\:") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

}  // namespace

void GetDiagramFileName(const char* memo, char (&out)[kDiagramFileNameSize]) {
    const char* attribute = bConvertAttribute(memo) != 0 ? "Description" : "DGX File Name";
    const char* value = nullptr;
    int valueLength = 0;
    if (bGetAttribute(memo, attribute, &value, &valueLength) != 0 && value != nullptr &&
        valueLength >= 0) {
        // The value ends at its stated length or at an earlier zero byte, whichever comes first,
        // so the length tested below is that of the text really used.
        const std::string_view name(value, strnlen(value, static_cast<std::size_t>(valueLength)));
        if (name.size() <= kDiagramFileNameMax && IsPlainFileName(name)) {
            std::memcpy(out, name.data(), name.size());
            out[name.size()] = '\0';
            return;
        }
    }
    CopyBounded(out, sizeof out, MessageText(kMsgPlaceholder));
}

#include "loadgen/sessions/reference_value.h"

#include <cstring>

#include "frame/text_helpers.h"

void MakeReferenceText(const char* typeName, const char* guid, char (&out)[kReferenceValueSize]) {
    const char* guidText = guid != nullptr ? guid : "";
    // A GUID longer than its standard text cannot leave the name any room: keep what fits.
    const int guidLength =
        static_cast<int>(strnlen(guidText, static_cast<std::size_t>(kReferenceValueSize - 2)));
    const int nameRoom = kReferenceValueSize - 2 - guidLength;
    CopyTextDbcs(out, typeName != nullptr ? typeName : "", nameRoom);
    out[nameRoom] = '\0';
    std::strcat(out, "_");
    std::strncat(out, guidText, static_cast<std::size_t>(guidLength));
}

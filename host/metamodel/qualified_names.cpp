// The qualified name of a key: the non-empty qualifier values in order, then the key's name,
// joined by dots ("Parent.Child"); the quoted form quotes each part that needs it.
#include <cstring>
#include <string_view>

#include "frame/host/kivo_naming.h"
#include "host/metamodel/quoted_names.h"

namespace {

// Writes the qualified name into out[0, size); `quoted` quotes the parts that need it.
void WriteQualifiedName(const KivoKey* key, char* out, int size, bool quoted) {
    if (out == nullptr || size <= 0) return;
    out[0] = '\0';
    if (key == nullptr) return;
    int written = 0;
    auto append = [&](std::string_view part) {
        if (written > 0 && written < size - 1) out[written++] = '.';
        if (quoted) {
            written += kivohost::WriteQuotedName(part, out + written, size - written);
        } else {
            const int room = size - 1 - written;
            const int length = static_cast<int>(part.size()) < room ? static_cast<int>(part.size()) : room;
            std::memcpy(out + written, part.data(), static_cast<std::size_t>(length));
            written += length;
        }
        out[written] = '\0';
    };
    const int count = key->qualifiers == nullptr ? 0 : key->qualifiers->count;
    for (int i = 0; i < count; ++i) {
        const char* value = key->qualifiers->entry(i).value;
        if (value != nullptr && value[0] != '\0') append(value);
    }
    append({key->name, ::strnlen(key->name, sizeof key->name)});
}

}  // namespace

KIVO_HOST_API void BuildQualifiedNameFromKey(const KivoKey* key, char* out, int size) {
    WriteQualifiedName(key, out, size, false);
}

KIVO_HOST_API void BuildQuotedQualifiedNameFromKey(const KivoKey* key, char* out, int size, int) {
    WriteQualifiedName(key, out, size, true);
}

/*
 * Decides when a name needs quotes, writes the quoted form into a fixed buffer and turns it back
 * into the plain name. WriteQuotedName follows the test in NameNeedsQuotes, while UnquoteName and
 * SplitQualifiedName undo the doubling of inner quotes. The exported functions at the end offer
 * the test and the writing to callers with C strings.
 */
#include "host/metamodel/quoted_names.h"

#include <array>
#include <cstring>

#include "frame/host/kivo_naming.h"

namespace kivohost {

bool NameNeedsQuotes(std::string_view name) {
    if (name.empty()) return true;
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == ' ' || c == '.' || c == '"' || byte == 0x7F) return true;
    }
    return false;
}

int WriteQuotedName(std::string_view name, char* out, int size) {
    if (out == nullptr || size <= 0) return 0;
    const int room = size - 1;
    int written = 0;
    if (!NameNeedsQuotes(name)) {
        written = static_cast<int>(name.size()) < room ? static_cast<int>(name.size()) : room;
        std::memcpy(out, name.data(), static_cast<std::size_t>(written));
        out[written] = '\0';
        return written;
    }
    if (room < 2) {
        out[0] = '\0';
        return 0;
    }
    out[written++] = '"';
    for (const char c : name) {
        const int needed = c == '"' ? 2 : 1;
        // A doubled quote is written whole or not at all. With size 6, a"b becomes "a""": after
        // the pair four characters are written, and b would leave no room for the closing quote.
        if (written + needed + 1 > room) break;   // keep room for the closing quote
        out[written++] = c;
        if (c == '"') out[written++] = '"';
    }
    out[written++] = '"';
    out[written] = '\0';
    return written;
}

std::string UnquoteName(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::string(text);
    std::string name;
    const std::string_view inner = text.substr(1, text.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        name += inner[i];
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
    }
    return name;
}

// Quotes only toggle a state, so "a.b".c gives the parts a.b and c. An empty text gives one empty
// part.
bool SplitQualifiedName(std::string_view text, std::vector<std::string>* parts) {
    parts->clear();
    std::string part;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
            part += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '.' && !quoted) {
            parts->push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts->push_back(part);
    return !quoted;
}

}  // namespace kivohost

KIVO_HOST_API int bNameNeedsQuotes(const char* name) {
    return name != nullptr && kivohost::NameNeedsQuotes(name) ? 1 : 0;
}

// The result lives in one of a ring of buffers, so that a few results can be used together
// (say, as the arguments of one format call); it is overwritten eight calls later.
KIVO_HOST_API const char* lpGetQuotedName(const char* name) {
    constexpr int kBufferSize = 2048;
    static std::array<std::array<char, kBufferSize>, 8> buffers;
    static std::size_t next = 0;
    char* out = buffers[next].data();
    next = (next + 1) % buffers.size();
    // A null name gives an empty text, whereas an empty name gives a pair of quotes.
    out[0] = '\0';
    if (name != nullptr) kivohost::WriteQuotedName(name, out, kBufferSize);
    return out;
}

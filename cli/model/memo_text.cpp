/*
 * Converts memos between attribute lists and their stored text, where a section is [[[name]]], a
 * line end, the value and a line end. Building goes through the memo library; splitting parses the
 * text and then builds it again, accepting the attributes only if the bytes match. MemoFromText
 * falls back to the exact text when splitting fails, so no stored byte is lost.
 */
#include "cli/model/memo_text.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "cli/model/model_error.h"
#include "frame/host/kivo_design.h"

namespace kivocli {

namespace {

constexpr std::string_view kOpening = "[[[";
constexpr std::string_view kClosing = "]]]";
constexpr std::string_view kLineEnd = "\r\n";

std::string BuildFromAttributes(const std::vector<Attribute>& attributes,
                                const std::string& path) {
    // Starts zeroed, so an empty attribute list gives an empty text.
    std::vector<char> buffer(kMemoBufferSize, '\0');
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const auto& [name, value] = attributes[i];
        // The library takes C strings, which would end at a zero byte and silently drop the rest.
        if (name.find('\0') != std::string::npos || value.find('\0') != std::string::npos) {
            throw ModelError(ItemPath(path, i), "an attribute holds a zero byte");
        }
        if (bAddAttribute(buffer.data(), kMemoTextLimit, name.c_str(), value.c_str()) == 0) {
            throw ModelError(ItemPath(path, i),
                             "attribute \"" + name + "\" cannot be added: the memo would exceed " +
                                 std::to_string(kMemoTextLimit) +
                                 " characters, or the name is not a valid attribute name");
        }
    }
    return std::string(buffer.data());
}

}  // namespace

std::string BuildMemoText(const MemoModel& memo, const std::string& path) {
    if (memo.form == MemoModel::Form::Attributes) return BuildFromAttributes(memo.attributes, path);
    // The Text form is returned byte for byte, zero bytes included, so only its size is checked.
    if (memo.text.size() > static_cast<std::size_t>(kMemoTextLimit)) {
        throw ModelError(path, std::to_string(memo.text.size()) + " bytes, at most " +
                                   std::to_string(kMemoTextLimit));
    }
    return memo.text;
}

std::optional<std::size_t> FindRepeatedAttribute(const std::vector<Attribute>& attributes) {
    std::set<std::string> seen;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        std::string lowered = attributes[i].first;
        // The unsigned char parameter matters: tolower is undefined for negative char values.
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Reports the later of two equal names: "Name", "Type", "NAME" gives 2.
        if (!seen.insert(lowered).second) return i;
    }
    return std::nullopt;
}

std::optional<std::vector<Attribute>> SplitMemoAttributes(const std::string& text) {
    const std::string_view rest(text);
    std::vector<Attribute> attributes;
    std::size_t position = 0;
    // For "[[[A]]]\r\nx\r\n" the name starts at 3, closing is 4, the value runs from 9 to 10, and
    // position ends at 12, the text's size. An empty text skips the loop and yields an empty list.
    while (position < rest.size()) {
        if (rest.substr(position, kOpening.size()) != kOpening) return std::nullopt;
        const std::size_t nameStart = position + kOpening.size();
        const std::size_t closing = rest.find(kClosing, nameStart);
        if (closing == std::string_view::npos) return std::nullopt;
        const std::size_t valueStart = closing + kClosing.size() + kLineEnd.size();
        if (rest.substr(closing + kClosing.size(), kLineEnd.size()) != kLineEnd) return std::nullopt;
        // A value may hold line ends of its own; only a line end followed by an opening starts the
        // next section.
        std::size_t valueEnd = rest.find("\r\n[[[", valueStart);
        if (valueEnd == std::string_view::npos) {
            // The size test keeps the heading's line end from also counting as the value's, which
            // would put valueEnd before valueStart.
            if (rest.size() < valueStart + kLineEnd.size() ||
                rest.substr(rest.size() - kLineEnd.size()) != kLineEnd) {
                return std::nullopt;
            }
            valueEnd = rest.size() - kLineEnd.size();
        }
        attributes.emplace_back(std::string(rest.substr(nameStart, closing - nameStart)),
                                std::string(rest.substr(valueStart, valueEnd - valueStart)));
        position = valueEnd + kLineEnd.size();
    }
    if (FindRepeatedAttribute(attributes)) return std::nullopt;
    MemoModel rebuilt;
    rebuilt.attributes = attributes;
    try {
        // A new MemoModel has the Attributes form, so this goes through the library and catches
        // what the parser accepts but the library would write differently.
        if (BuildMemoText(rebuilt, "") != text) return std::nullopt;
    } catch (const ModelError&) {
        return std::nullopt;
    }
    return attributes;
}

MemoModel MemoFromText(const std::string& text) {
    MemoModel memo;
    if (auto attributes = SplitMemoAttributes(text)) {
        memo.form = MemoModel::Form::Attributes;
        memo.attributes = std::move(*attributes);
    } else {
        memo.form = MemoModel::Form::Text;
        memo.text = text;
    }
    return memo;
}

}  // namespace kivocli

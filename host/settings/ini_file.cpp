#include "host/settings/ini_file.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>

namespace kivohost {
namespace {

// Keys of a section, and sections, by their lower-case names.
using IniSection = std::map<std::string, std::string>;
using IniContents = std::map<std::string, IniSection>;

constexpr std::string_view kWhitespace = " \t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kWhitespace);
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return result;
}

// The value without an inline comment: a ';' that follows whitespace.
std::string_view StripInlineComment(std::string_view value) {
    for (std::size_t i = 1; i < value.size(); ++i) {
        if (value[i] == ';' && (value[i - 1] == ' ' || value[i - 1] == '\t')) {
            return value.substr(0, i);
        }
    }
    return value;
}

// Enters one line into the contents; lines that are neither a section nor a key are passed
// over, as comments are.
void ParseLine(std::string_view line, std::string* section, IniContents* contents) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') {
        return;
    }
    if (line[0] == '[') {
        const std::size_t close = line.find(']');
        if (close != std::string_view::npos) {
            *section = Lower(Trim(line.substr(1, close - 1)));
        }
        return;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    const std::string key = Lower(Trim(line.substr(0, equals)));
    if (!key.empty()) {
        (*contents)[*section].emplace(key, Trim(StripInlineComment(line.substr(equals + 1))));
    }
}

IniContents ReadIniFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.starts_with(kByteOrderMark)) {
        text.erase(0, kByteOrderMark.size());
    }
    IniContents contents;
    std::string section;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        ParseLine(line, &section, &contents);
    }
    return contents;
}

}  // namespace

bool FindIniValue(const std::string& path, const std::string& section, const std::string& key,
                  std::string* value) {
    const IniContents contents = ReadIniFile(path);
    const auto foundSection = contents.find(Lower(section));
    if (foundSection == contents.end()) {
        return false;
    }
    const auto foundKey = foundSection->second.find(Lower(key));
    if (foundKey == foundSection->second.end()) {
        return false;
    }
    *value = foundKey->second;
    return true;
}

bool IniHasSection(const std::string& path, const std::string& section) {
    return ReadIniFile(path).contains(Lower(section));
}

}  // namespace kivohost

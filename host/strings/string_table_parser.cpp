// Reads a string-table file: "NUMBER<TAB>TEXT" lines with C escapes.
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "host/strings/string_table.h"

namespace kivohost {
namespace {

// The text with its escapes \r \n \t \\ resolved; none when an escape is unknown or cut off.
std::optional<std::string> UnescapeText(const std::string& text, std::string* fault) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            result += text[i];
            continue;
        }
        // Checked before the index moves on, since no character follows that could complete the
        // escape.
        if (i + 1 == text.size()) {
            *fault = "backslash at the end of the line";
            return std::nullopt;
        }
        // The index moves past the escaped character, so two backslashes and an n give one
        // backslash and an n, not a line feed.
        switch (text[++i]) {
            case 'r': result += '\r'; break;
            case 'n': result += '\n'; break;
            case 't': result += '\t'; break;
            case '\\': result += '\\'; break;
            default:
                *fault = std::string("unknown escape \\") + text[i];
                return std::nullopt;
        }
    }
    return result;
}

bool IsCommentLine(const std::string& line) {
    // A '#' counts only in the first column; after leading spaces the line is parsed as an entry.
    return line.empty() || line[0] == '#' ||
           line.find_first_not_of(" \t") == std::string::npos;
}

// Enters one entry line into the table; returns false with the fault when it is malformed.
bool ParseEntryLine(const std::string& line, std::map<int, std::string>* table,
                    int* number, std::string* fault) {
    // The first tab separates number and text; later tabs belong to the text.
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) {
        *fault = "no tab between number and text";
        return false;
    }
    const char* end = line.data() + tab;
    const auto parsed = std::from_chars(line.data(), end, *number, 10);
    // The number must fill everything before the tab: "12x" stops at the x and is refused, as are
    // a leading space and a value too large for int.
    if (tab == 0 || parsed.ec != std::errc() || parsed.ptr != end) {
        *fault = "\"" + line.substr(0, tab) + "\" is not a message number";
        return false;
    }
    const std::optional<std::string> text = UnescapeText(line.substr(tab + 1), fault);
    if (!text) {
        return false;
    }
    // emplace keeps the first text of a number. Since LoadStringTable does not clear *out, a
    // number the caller's map already holds counts as given twice too.
    if (!table->emplace(*number, *text).second) {
        *fault = "message " + std::to_string(*number) + " given twice";
        return false;
    }
    return true;
}

}  // namespace

bool LoadStringTable(const std::string& path, std::map<int, std::string>* out,
                     std::string* error, std::map<int, int>* lines) {
    std::string faults;
    try {
        // Binary mode leaves line ends as they are on every platform, so the loop strips the '\r'
        // itself.
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            faults = path + ": cannot be opened\n";
        }
        std::string line;
        // Comments and blank lines are counted too, so a fault names the line an editor shows.
        for (int lineNumber = 1; file && std::getline(file, line); ++lineNumber) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();  // a table saved with Windows line ends
            }
            if (IsCommentLine(line)) continue;
            int number = 0;
            std::string fault;
            // A malformed line is noted and the reading goes on, so one pass reports the faults of
            // the whole file.
            if (!ParseEntryLine(line, out, &number, &fault)) {
                faults += path + ":" + std::to_string(lineNumber) + ": " + fault + "\n";
            } else if (lines != nullptr) {
                (*lines)[number] = lineNumber;
            }
        }
    } catch (const std::exception& failure) {
        // Entries read before the exception stay in *out.
        faults += path + ": " + failure.what() + "\n";
    }
    if (error != nullptr) {
        *error = faults;
    }
    return faults.empty();
}

}  // namespace kivohost

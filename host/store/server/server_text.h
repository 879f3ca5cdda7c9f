// The client library's texts end in a line break, and some run over several lines; a failure
// reads better as one line.
#pragma once

#include <string>

namespace kivohost::store::server {

inline std::string OneLine(const char* text) {
    std::string line = text != nullptr ? text : "";
    for (char& c : line) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line.empty() ? "unknown failure" : line;
}

}  // namespace kivohost::store::server

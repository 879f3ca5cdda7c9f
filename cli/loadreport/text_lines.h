// Reads a log or statistics file line by line without trusting its shape: a line is cut at a
// bounded length (so a file without line ends costs no more memory than one long line), and
// the last line says whether its line end was there, which tells a row still being written.
#pragma once

#include <cstdio>
#include <string>

namespace kivocli::loadreport {

constexpr std::size_t kLongestLine = 4096;

struct TextLine {
    std::string text;     // without the line end (LF, or CR LF)
    unsigned number = 0;  // 1 for the first line
    bool ended = false;   // a line end followed it
    bool cut = false;     // longer than kLongestLine; text holds its beginning
};

class TextLineReader {
public:
    explicit TextLineReader(std::FILE* file) : file_(file) {}
    // False at the end of the file.
    bool Next(TextLine* line);

private:
    std::FILE* file_;
    unsigned number_ = 0;
};

}  // namespace kivocli::loadreport

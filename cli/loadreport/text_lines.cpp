/*
 * Gathers one line per call, byte by byte; an unterminated last line counts as a line too.
 */
#include "cli/loadreport/text_lines.h"

namespace kivocli::loadreport {

bool TextLineReader::Next(TextLine* line) {
    line->text.clear();
    line->ended = false;
    line->cut = false;
    int c = std::fgetc(file_);
    if (c == EOF) return false;
    for (; c != EOF; c = std::fgetc(file_)) {
        if (c == '\n') {
            line->ended = true;
            break;
        }
        if (line->text.size() < kLongestLine) {
            line->text.push_back(static_cast<char>(c));
        } else {
            // The excess is read and dropped, so that the next call starts on a new line and the
            // numbers stay right.
            line->cut = true;
        }
    }
    if (!line->text.empty() && line->text.back() == '\r') line->text.pop_back();
    line->number = ++number_;
    return true;
}

}  // namespace kivocli::loadreport

// What the report could not use, and where: shown with every report rather than failing it.
#pragma once

#include <string>
#include <vector>

namespace kivocli::loadreport {

struct SkippedInput {
    std::string file;   // the file's name as the user gave its folder
    unsigned line = 0;  // 0: the whole file
    std::string reason;
};

using SkippedInputs = std::vector<SkippedInput>;

// A bounded, printable excerpt of outside text for a message: control characters become '?'
// and the text is cut with "..." after maxLength characters.
std::string ExcerptOf(const std::string& text, std::size_t maxLength = 60);

}  // namespace kivocli::loadreport

/*
 * Makes an excerpt of outside text fit to print within a one-line message.
 */
#include "cli/loadreport/skipped_input.h"

namespace kivocli::loadreport {

std::string ExcerptOf(const std::string& text, std::size_t maxLength) {
    std::string excerpt;
    for (const char c : text.substr(0, maxLength)) {
        // Where char is signed, bytes from 0x80 up are negative; unconverted they would all become
        // '?'.
        const auto byte = static_cast<unsigned char>(c);
        excerpt.push_back(byte < 0x20 || byte == 0x7f ? '?' : c);
    }
    if (text.size() > maxLength) excerpt += "...";
    return excerpt;
}

}  // namespace kivocli::loadreport

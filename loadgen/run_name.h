// The run name becomes the name of the run's files in the log folder, so it must name a file
// there and nothing else. One rule for every place that takes a run name: the module's start,
// and the commands that start a run or report on one.
#pragma once

#include <cstddef>
#include <string_view>

// The longest run name: a file system keeps at most 255 characters in one name, and the
// run's files add four (".LOG", ".CSV").
inline constexpr std::size_t kLongestRunName = 251;

// The rule, as the commands tell it to a user whose name it refuses.
inline constexpr char kRunNameRule[] =
    "must not be empty, be . or .., contain / \\ : or a control character, or be longer than "
    "251 characters";
static_assert(kLongestRunName == 251, "the rule's text names the longest run name");

// True when the name can name a file in the log folder and nothing else: not empty, not "."
// or ".." (the folder itself or its parent), no "/" or "\" (a path), no ":" (a drive or a
// stream), no control character (below 0x20, and 0x7f; they make names that cannot be typed
// or shown), and at most kLongestRunName characters.
constexpr bool IsPlainRunName(std::string_view name) {
    if (name.empty() || name.size() > kLongestRunName || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

// The start's check of the name it is passed: a plain run name (read no further than the
// longest one and its terminator), and the log folder, the name and a four-character
// extension together fit 259 characters. A name that does not fit is refused, never cut.
bool IsUsableRunName(const char* runName);

// Files that a command writes because the user named them (--findings, --out). A name is
// checked before any work is done, and the file is written whole at the end:
//   - a new or regular file is replaced at once through a temporary file beside it, so that
//     no reader sees half of it and a failure leaves the old one;
//   - a symbolic link is followed: its target is written, the link stays;
//   - a character device or a pipe (/dev/null, /dev/stdout, a FIFO) is written in place,
//     never replaced by a file;
//   - a folder, a block device, a socket, a link to nothing, or one of an encyclopedia's own
//     files is refused.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "cli/encyclopedia/encyclopedia_files.h"

namespace kivocli {

struct OutputTarget {
    std::string named;            // as the user wrote it
    std::filesystem::path path;   // where the bytes go, links followed
    bool inPlace = false;         // a device or pipe, written as it is
};

// Checks `named` as an output file. `protectedFiles`, when not null, are an encyclopedia's
// files that the output must not take. False with a one-line *error (without the option's
// name) when the file cannot be written there.
bool PlanOutputFile(const std::string& named, const EncyclopediaFiles* protectedFiles,
                    OutputTarget* target, std::string* error);

// Writes `content` as the whole file the target names.
bool WriteOutputFile(const OutputTarget& target, std::string_view content, std::string* error);

}  // namespace kivocli

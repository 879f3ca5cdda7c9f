// kivo dump: lists the records of a diagram file.
#include <fstream>
#include <iostream>
#include <sstream>
#include <strings.h>

#include "cli/commands/arguments.h"
#include "cli/commands/command.h"
#include "cli/diagram_files/diagram_dump.h"
#include "cli/encyclopedia/encyclopedia_location.h"

namespace kivocli {

namespace {

// Reads the whole file into memory, in binary mode so that no byte is translated. Failing to open
// it is the error reported here.
bool ReadDiskFile(const std::string& path, std::string* bytes, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::ostringstream content;
    // For an empty file this inserts nothing and sets the stream's fail bit, but str() still gives
    // an empty string, so the caller gets empty bytes and true.
    content << in.rdbuf();
    *bytes = content.str();
    return true;
}

// A file the encyclopedia keeps: the exact name, else one that differs only in case.
bool ReadEncyclopediaFile(const std::string& ency, const std::string& name, std::string* bytes,
                          std::string* error) {
    // Loads the encyclopedia's whole content, although one file of it is wanted.
    kivohost::EncyclopediaLocation where;
    kivohost::EncyclopediaContent content;
    if (!LocateEncyclopedia(ency, &where, error) ||
        !kivohost::ReadEncyclopedia(where, &content, error)) {
        return false;
    }
    const kivohost::RawFile* found = nullptr;
    // An exact match ends the search, while the first match that differs in case is only
    // remembered. Asked for D00001.DGX with d00001.dgx listed before it, the loop notes the
    // lower-case file and then replaces it with the exact one.
    for (const kivohost::RawFile& file : content.files) {
        if (file.name == name) {
            found = &file;
            break;
        }
        if (found == nullptr && strcasecmp(file.name.c_str(), name.c_str()) == 0) found = &file;
    }
    // found points into content, which lives until the return, so the bytes are copied out before
    // it goes.
    if (found == nullptr) {
        *error = "the encyclopedia " + ency + " has no file " + name;
        return false;
    }
    *bytes = found->bytes;
    return true;
}

int RunDump(const Command& self, const CommandContext& context) {
    Arguments arguments;
    std::string error;
    if (!ParseArguments(context.args, {}, &arguments, &error)) return ReportUsageError(self, error);
    const auto& positional = arguments.positional;
    if (positional.empty() || positional.size() > 2) {
        return ReportUsageError(self, "expected FILE, or ENCY and NAME");
    }
    std::string bytes;
    const bool read = positional.size() == 1
                          ? ReadDiskFile(positional[0], &bytes, &error)
                          : ReadEncyclopediaFile(positional[0], positional[1], &bytes, &error);
    if (!read) return ReportFailure(self, error);
    // The last argument is the file's name in both forms, FILE as well as ENCY NAME.
    const std::string& title = positional.back();
    std::cout << title << ": ";
    // The records go to standard output while the file is being examined, so the listing up to the
    // damage is already there when the failure is reported on standard error.
    if (!DumpDiagramFile(bytes, std::cout)) return ReportFailure(self, title + " is damaged");
    return kExitOk;
}

}  // namespace

extern const Command kDumpCommand = {
    "dump",
    "dump FILE | dump ENCY NAME",
    "List the records of a diagram file.",
    "FILE is a diagram file on disk; ENCY NAME is the file NAME that the encyclopedia ENCY\n"
    "keeps (in its folder or inside its database). Every record is shown with its offset,\n"
    "type, index and payload length, and the fields the format interprets. A damaged file is\n"
    "listed up to the damage, followed by a line saying what is wrong at which offset; the\n"
    "exit status is then 1.\n",
    RunDump,
};

}  // namespace kivocli

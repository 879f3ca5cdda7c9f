// KivoStrings: the module's messages by number, from the table file beside the module or from
// the file chosen with SetStringTableFile.
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "frame/host/kivo_strings.h"
#include "host/strings/string_table.h"

namespace kivohost {
namespace {

constexpr const char* kTableFileName = "kivoverify.strings";

std::mutex gTableMutex;
std::map<int, std::string> gTable;
std::string gChosenFile;    // set by SetStringTableFile; wins over the folder
std::string gModuleFolder;  // set by KivoXResSetStringtablePath
// Every text handed out stays here for the life of the process, so that a pointer the module
// holds stays valid even when a table is loaded again.
std::set<std::string> gDeliveredTexts;

// Loads the table that applies now; the caller holds gTableMutex.
bool ReloadTable(std::string* error) {
    std::string path = gChosenFile;
    if (path.empty() && !gModuleFolder.empty()) {
        path = gModuleFolder + "/" + kTableFileName;
    }
    gTable.clear();
    if (path.empty()) {
        return true;
    }
    std::string faults;
    const bool loaded = LoadStringTable(path, &gTable, &faults);
    if (!loaded) {
        std::fprintf(stderr, "%s", faults.c_str());
    }
    if (error != nullptr) {
        *error = faults;
    }
    return loaded;
}

const char* DeliverText(int number) {
    std::lock_guard lock(gTableMutex);
    const auto found = gTable.find(number);
    if (found == gTable.end()) {
        return "";
    }
    return gDeliveredTexts.insert(found->second).first->c_str();
}

}  // namespace

bool SetStringTableFile(const std::string& path, std::string* error) {
    try {
        std::lock_guard lock(gTableMutex);
        gChosenFile = path;
        return ReloadTable(error);
    } catch (const std::exception& failure) {
        if (error != nullptr) {
            *error = failure.what();
        }
        return false;
    }
}

}  // namespace kivohost

void KivoXResSetStringtablePath(const char* folder) {
    if (folder == nullptr) {
        return;
    }
    try {
        std::lock_guard lock(kivohost::gTableMutex);
        kivohost::gModuleFolder = folder;
        if (kivohost::gChosenFile.empty()) {
            kivohost::ReloadTable(nullptr);
        }
    } catch (...) {
        // Out of memory: the messages read as empty texts.
    }
}

const char* KivoXResGetLocalStringPtr(int number) {
    try {
        return kivohost::DeliverText(number);
    } catch (...) {
        return "";
    }
}

int KivoXResFormatString(const char* format, char* out, int max, ...) {
    if (out == nullptr || max < 0) {
        return 0;
    }
    if (format == nullptr) {
        out[0] = '\0';
        return 0;
    }
    va_list arguments;
    va_start(arguments, max);
    const int length = std::vsnprintf(out, static_cast<std::size_t>(max) + 1, format, arguments);
    va_end(arguments);
    if (length < 0) {
        out[0] = '\0';
        return 0;
    }
    return length < max ? length : max;
}

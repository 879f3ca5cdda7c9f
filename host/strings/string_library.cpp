// KivoStrings: the module's messages by number, from the table file beside the module or from
// the file chosen with SetStringTableFile.
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "frame/host/kivo_strings.h"
#include "host/strings/printf_conversions.h"
#include "host/strings/string_table.h"

namespace kivohost {
namespace {

constexpr const char* kTableFileName = "kivoverify.strings";

std::mutex gTableMutex;
std::map<int, std::string> gTable;
std::string gChosenFile;    // set by SetStringTableFile; wins over the folder
std::string gModuleFolder;  // set by KivoXResSetStringtablePath
// How the module formats its messages, by number (KivoXResSetMessageFormats). Copied: the
// module that handed them may be unloaded while the tables stay.
struct KnownFormat {
    std::string name;
    std::string conversions;
};
std::map<int, KnownFormat> gFormats;
std::string gRefusal;  // why the table in use was refused; "" when it was not
// Every text handed out stays here for the life of the process, so that a pointer the module
// holds stays valid even when a table is loaded again.
std::set<std::string> gDeliveredTexts;
// The pointer handed out for each number of the table in use: the module asks for the same
// texts over and over, and each asking should cost one lookup. Emptied with every loading.
std::unordered_map<int, const char*> gDeliveredByNumber;

// A text that takes other conversions than its caller passes would read arguments that are not
// there (a "%s" where an int is passed reads memory as a text): one fault a line, each with
// the entry's line and what the caller passes.
std::string CheckConversions(const std::string& path, const std::map<int, std::string>& table,
                             const std::map<int, int>& lines) {
    std::string faults;
    for (const auto& [number, format] : gFormats) {
        const auto entry = table.find(number);
        if (entry == table.end()) continue;
        const std::string given = PrintfConversions(entry->second);
        if (given == format.conversions) continue;
        const auto line = lines.find(number);
        faults += path + ":" + std::to_string(line != lines.end() ? line->second : 0) +
                  ": message " + std::to_string(number) + " (" + format.name + ") takes \"" +
                  format.conversions + "\", the text gives \"" + given + "\"\n";
    }
    return faults;
}

// Loads the table that applies now; the caller holds gTableMutex.
bool ReloadTable(std::string* error) {
    std::string path = gChosenFile;
    if (path.empty() && !gModuleFolder.empty()) {
        path = gModuleFolder + "/" + kTableFileName;
    }
    gTable.clear();
    gDeliveredByNumber.clear();
    gRefusal.clear();
    if (path.empty()) {
        return true;
    }
    // Filled aside and taken only when checked, so that a failure half-way leaves no table
    // in use whose texts were not checked.
    std::map<int, std::string> table;
    std::map<int, int> lines;
    std::string faults;
    LoadStringTable(path, &table, &faults, &lines);
    const std::string mismatches = CheckConversions(path, table, lines);
    if (mismatches.empty()) {
        gTable.swap(table);
    } else {
        gRefusal = path + ": refused, its texts do not take what the module passes:\n" + mismatches;
    }
    if (error != nullptr) {
        *error = faults + gRefusal;
    } else if (!faults.empty()) {
        // Malformed lines of a table nobody asked for by name: nobody else would tell the
        // user. A refusal is kept for RefusedStringTable.
        std::fprintf(stderr, "%s", faults.c_str());
    }
    return faults.empty() && gRefusal.empty();
}

const char* DeliverText(int number) {
    std::lock_guard lock(gTableMutex);
    const auto delivered = gDeliveredByNumber.find(number);
    if (delivered != gDeliveredByNumber.end()) {
        return delivered->second;
    }
    const auto found = gTable.find(number);
    if (found == gTable.end()) {
        return "";
    }
    const char* text = gDeliveredTexts.insert(found->second).first->c_str();
    gDeliveredByNumber.emplace(number, text);
    return text;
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

std::string RefusedStringTable() {
    std::lock_guard lock(gTableMutex);
    return gRefusal;
}

}  // namespace kivohost

void KivoXResSetMessageFormats(const MessageFormat* formats, int count) {
    if (formats == nullptr || count < 0) {
        count = 0;  // no list: nothing is checked
    }
    try {
        std::lock_guard lock(kivohost::gTableMutex);
        kivohost::gFormats.clear();
        for (int i = 0; i < count; ++i) {
            if (formats[i].name != nullptr && formats[i].conversions != nullptr) {
                kivohost::gFormats[formats[i].number] = {formats[i].name, formats[i].conversions};
            }
        }
        kivohost::ReloadTable(nullptr);
    } catch (...) {
        // Out of memory: no table is in use, and the messages read as empty texts.
    }
}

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

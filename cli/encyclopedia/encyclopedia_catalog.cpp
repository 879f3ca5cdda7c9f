/*
 * Reads and extends the list of named stores in the host settings file. Lookups parse the file
 * anew through inih and compare names without regard to case and paths in their CatalogPath form.
 * Adding works on the raw lines instead, so that comments, blank lines and other sections stay as
 * they are. AddCatalogEntry does not check the name itself: CheckCatalogNameFree has to come
 * first.
 */
#include "cli/encyclopedia/encyclopedia_catalog.h"

#include <ini.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <vector>

#include "host/settings/host_settings.h"
#include "host/store/encyclopedia.h"

namespace kivocli {

namespace {

bool SameText(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

struct CatalogEntry {
    std::string name;
    std::string path;
};

int CollectCatalogEntry(void* user, const char* section, const char* name, const char* value) {
    // inih calls this for each name=value pair of the file. The strings are copied because its
    // buffers are reused, and the nonzero result means the pair was accepted.
    if (strcasecmp(section, kivohost::kEncyclopediasSection) == 0) {
        static_cast<std::vector<CatalogEntry>*>(user)->push_back({name, value});
    }
    return 1;
}

std::vector<CatalogEntry> ReadCatalog() {
    std::vector<CatalogEntry> entries;
    // The result is not looked at: a settings file that is not there gives an empty catalog.
    ini_parse(kivohost::HostSettingsFile().c_str(), CollectCatalogEntry, &entries);
    return entries;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool IsSectionLine(const std::string& line) {
    const std::string trimmed = Trimmed(line);
    return !trimmed.empty() && trimmed.front() == '[';
}

bool IsCatalogSectionLine(const std::string& line) {
    // Trimming also takes off a carriage return, so the section is found in files with CRLF line
    // ends.
    const std::string trimmed = Trimmed(line);
    return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']' &&
           SameText(Trimmed(trimmed.substr(1, trimmed.size() - 2)), kivohost::kEncyclopediasSection);
}

// The settings file's lines with `entry` placed behind the last line of the catalog section
// (the section is appended when the file has none).
std::vector<std::string> InsertEntry(std::vector<std::string> lines, const std::string& entry) {
    std::size_t section = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Without a break, the last of several catalog sections is the one that gets the entry.
        if (IsCatalogSectionLine(lines[i])) section = i;
    }
    if (section == lines.size()) {
        if (!lines.empty() && !Trimmed(lines.back()).empty()) lines.emplace_back();
        lines.push_back(std::string("[") + kivohost::kEncyclopediasSection + "]");
        lines.push_back(entry);
        return lines;
    }
    std::size_t insertAt = section + 1;
    // Blank lines at the section's end stay behind the entry. For "[Encyclopedias]", "a=/x", "",
    // "[Other]" insertAt goes from 1 to 2, and the entry lands right below "a=/x".
    for (std::size_t i = section + 1; i < lines.size() && !IsSectionLine(lines[i]); ++i) {
        if (!Trimmed(lines[i]).empty()) insertAt = i + 1;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    return lines;
}

}  // namespace

std::string CatalogPath(const std::string& databasePath) {
    std::error_code failure;
    // Works on the text alone, so the database need not exist yet and symbolic links are not
    // resolved. In /data, "x/../a.db" becomes "/data/a.db".
    const auto absolute = std::filesystem::absolute(databasePath, failure);
    return (failure ? std::filesystem::path(databasePath) : absolute).lexically_normal().string();
}

bool FindCatalogName(const std::string& databasePath, std::string* name) {
    const std::string wanted = CatalogPath(databasePath);
    for (const CatalogEntry& entry : ReadCatalog()) {
        if (CatalogPath(entry.path) == wanted) {
            *name = entry.name;
            return true;
        }
    }
    return false;
}

std::string FindStoreNameFault(std::string_view name) {
    if (name.empty()) return "empty";
    // A zero byte would cut the catalog line short, a line break or other control character
    // would break it into lines the settings reader does not give back.
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Unsigned, because the bytes of a UTF-8 name from 0x80 up would be negative as signed
        // char and be taken for control characters. The position counts from 1: a tab in "a\tb" is
        // byte 9 at position 2.
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7F) {
            return "holds a control character (byte " + std::to_string(byte) + " at position " +
                   std::to_string(i + 1) + ")";
        }
    }
    if (name.find_first_of("=[];") != std::string_view::npos) return "holds one of = [ ] ;";
    if (Trimmed(std::string(name)) != name) return "has blanks around it";
    return "";
}

bool CheckCatalogNameFree(const std::string& name, const std::string& databasePath,
                          std::string* error) {
    const std::string fault = FindStoreNameFault(name);
    if (!fault.empty()) {
        *error = "\"" + name + "\" cannot be a store name: " + fault;
        return false;
    }
    if (databasePath.find_first_of("\r\n") != std::string::npos) {
        *error = "a database path with a line break cannot be entered into the host settings";
        return false;
    }
    for (const CatalogEntry& entry : ReadCatalog()) {
        // The same name for the same database is no conflict, so a creation that was broken off
        // after writing its entry can be repeated.
        if (SameText(entry.name, name) && CatalogPath(entry.path) != CatalogPath(databasePath)) {
            *error = "the name \"" + name + "\" already names the encyclopedia " + entry.path +
                     " in " + kivohost::HostSettingsFile();
            return false;
        }
    }
    return true;
}

bool AddCatalogEntry(const std::string& name, const std::string& databasePath,
                     std::string* error) {
    std::string existing;
    // Leaves the file untouched when the entry is there already; a database listed under a
    // different name still gets a line of its own.
    if (FindCatalogName(databasePath, &existing) && SameText(existing, name)) return true;
    const std::string settingsFile = kivohost::HostSettingsFile();
    std::vector<std::string> lines;
    {
        std::ifstream in(settingsFile);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    lines = InsertEntry(std::move(lines), name + "=" + CatalogPath(databasePath));
    // The new text is written beside the settings file, so the rename stays within one folder and
    // readers see either the old file or the new one.
    const std::string temporary = settingsFile + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const std::string& line : lines) out << line << '\n';
        // Flushed before the test, as a full disk may show only when the buffered text is written
        // out.
        out.flush();
        if (!out) {
            *error = "cannot write the host settings file " + temporary;
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code failure;
    std::filesystem::rename(temporary, settingsFile, failure);
    if (failure) {
        *error = "cannot replace the host settings file " + settingsFile + ": " + failure.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace kivocli

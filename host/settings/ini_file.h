// Internal to the settings area: lookups in one INI file. A file is parsed once and again only
// when it changed on disk, so a rewritten file counts at the next lookup. A missing or
// unreadable file reads as empty.
//
// The syntax is inih's: "[section]" lines, "key=value" lines, whitespace around names and
// values ignored, ';' and '#' comment lines, ';' after whitespace starting an inline comment,
// a leading UTF-8 byte-order mark skipped. Unlike inih, names and values have no length limit
// (inih cuts section names at 49 characters, and the registry's keys are longer), and of a
// key given twice in a section the first counts, as in Windows' profile files.
#pragma once

#include <string>

namespace kivohost {

// Section and key match without regard to case. Returns false when the key is absent.
bool FindIniValue(const std::string& path, const std::string& section, const std::string& key,
                  std::string* value);
// True when the file has the section with at least one key.
bool IniHasSection(const std::string& path, const std::string& section);

}  // namespace kivohost

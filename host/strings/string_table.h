// The host's string tables: text files of numbered messages, one "NUMBER<TAB>TEXT" a line,
// with the C escapes \r \n \t \\; lines starting with '#' and empty lines are comments.
#pragma once

#include <map>
#include <string>

#include "frame/host/kivo_types.h"

namespace kivohost {

// Parses a table file into *out (entries of well-formed lines) and, when `lines` is not null,
// the line of each entry into *lines. Returns false when the file cannot be read or has
// malformed lines; *error (may be null) then names each fault with its line number, one a line.
KIVO_HOST_CPP bool LoadStringTable(const std::string& path, std::map<int, std::string>* out,
                                   std::string* error, std::map<int, int>* lines = nullptr);

// Loads the table from this file now; from then on it wins over the folder given by
// KivoXResSetStringtablePath. An empty path gives the choice back to that folder. Returns
// false (and the reason in *error, which may be null) when the file had faults: malformed
// lines are left out and the rest is used, but a table whose texts do not take what the
// module passes (KivoXResSetMessageFormats) is refused and its messages read as "".
KIVO_HOST_CPP bool SetStringTableFile(const std::string& path, std::string* error = nullptr);

// Why the table in use now was refused; "" when it was not.
KIVO_HOST_CPP std::string RefusedStringTable();

}  // namespace kivohost

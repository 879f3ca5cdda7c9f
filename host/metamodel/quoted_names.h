// Quoting of names. A name needs quotes when it is empty or holds a blank, a tab, a dot
// (the separator of qualified names), a double quote or a control character. Its quoted form
// is the name between double quotes with every double quote inside doubled: a"b -> "a""b".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/host/kivo_types.h"

namespace kivohost {

KIVO_HOST_CPP bool NameNeedsQuotes(std::string_view name);

// Writes the name, quoted when it needs quotes, into `out` (at most size - 1 characters and
// the terminator; a quoted form that does not fit is cut inside its quotes). Returns the
// number of characters written.
KIVO_HOST_CPP int WriteQuotedName(std::string_view name, char* out, int size);

// The name that a quoted form stands for; a text that is not quoted is returned unchanged.
KIVO_HOST_CPP std::string UnquoteName(std::string_view text);

// Splits a qualified name ("Parent.Child", parts quoted where they need it) into its
// unquoted parts; false when a quote is left open.
KIVO_HOST_CPP bool SplitQualifiedName(std::string_view text, std::vector<std::string>* parts);

}  // namespace kivohost

// Diagnostics of symbol properties: after the scan's loop the store side and the diagram file
// side of every tallied symbol are compared, diagram by diagram, and diagrams whose symbols
// lost property values, or have none although their type has properties, are reported. The
// host's debug flags add a line per symbol (0x200) and dumps of a symbol's properties (0x400).
#pragma once

#include <cstddef>

#include "frame/host/records.h"

struct VerifyPass;

// Reports the tallies of the pass's symbolTallies, each diagram once, and marks every entry
// reported. Needs the store open. After a store failure nothing more is read or reported.
void CompareSymbolProperties(VerifyPass& pass);

constexpr std::size_t kSymbolDescriptionSize = 512;

// Writes the symbol's type name, name and ddId, or a text saying it is not found, to `out`.
// False, with `out` untouched, after the failure line that fails the pass, when the store
// could not be read: a failed read is no missing symbol.
bool DescribeSymbol(VerifyPass& pass, DdId symbolId, char (&out)[kSymbolDescriptionSize]);

// Writes a debugging line per property of the symbol's memo that has a value; a store that
// could not be read fails the pass instead.
void DumpSymbolProperties(VerifyPass& pass, DdId symbolId);

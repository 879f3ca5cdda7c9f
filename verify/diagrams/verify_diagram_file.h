// The symbol pass over one diagram's file, followed by its connection pass and the search
// for symbols that the store places on the diagram but the file lacks.
#pragma once

#include <cstdint>

#include "frame/host/records.h"

struct VerifyPass;

// Reads the file at `path` of diagram diagramId to its end record and checks every symbol
// record against the store (repairing under the repair switches), tallies the symbols'
// property counts, then runs the connection pass and, when every xpEnt number fitted
// xpEntMap, the stray-symbol search. identityCounter bounds valid ddIds; *firstDiagramFlag
// (set at the start of a pass) lets the first wrong-sized symbol record of the pass be
// reported, and is cleared then; with lengthErrorRec50 every one is. Returns false when the
// file cannot be opened or read to its end, a store call fails, or the connection pass does.
bool VerifyDiagramFile(VerifyPass& pass, DdId diagramId, const char* path,
                       std::uint32_t identityCounter, int* firstDiagramFlag, int lengthErrorRec50);

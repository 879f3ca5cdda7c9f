// A symbol record of a diagram file: its own consistency, its place in xpEntMap, and its
// comparison with the store; and the tally of the symbol's memo from the file.
#pragma once

#include "verify/diagrams/symbol_pass.h"

struct VerifyPass;

// Type 50. False when a store call failed in a way that ends the pass; the pass also ends
// (after this record) when a failed look-ahead has closed the file.
bool TakeSymbolRecord(VerifyPass& pass, SymbolPass& symbolPass);

// Type 61: the chunk joins the memo; a symbol memo that is complete is counted and tallied
// for the symbol awaiting it.
void TakeSymbolMemoChunk(VerifyPass& pass, SymbolPass& symbolPass);

// Tallies the symbol awaiting its memo, if any, with no property counts: its memo did not
// arrive (complete) before the next symbol record or the end record.
void TallyPendingSymbol(VerifyPass& pass, SymbolPass& symbolPass);

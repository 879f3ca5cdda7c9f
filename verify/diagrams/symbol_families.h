// Symbol types that may stand in for each other on a diagram: a symbol stored under one type
// of a family and drawn under another is the same symbol, changed in place by a repair.
#pragma once

// True when one family holds both minor types; a type of no family matches nothing, not
// even itself.
bool SameSymbolFamily(int a, int b);

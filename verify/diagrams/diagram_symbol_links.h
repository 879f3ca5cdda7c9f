// The relationships of a diagram file's symbol: to its diagram, and to the definition it
// stands for (which must exist as a definition), with the repairs of switches 1, 3 and 4.
#pragma once

#include "verify/diagrams/symbol_pass.h"

struct VerifyPass;

// False when a store probe failed in a way that ends the symbolPass.
bool CheckSymbolDiagramRelationship(VerifyPass& pass, SymbolPass& symbolPass);
// Nothing to check for a symbol without definition. False as above.
bool CheckSymbolDefinition(VerifyPass& pass, SymbolPass& symbolPass);

// A symbol of a diagram file against the store's entity of the same ddId: existence, class,
// type and name, with the repairs of repair switches 0 and 7.
#pragma once

#include "verify/diagrams/symbol_pass.h"

struct VerifyPass;

// False when the store's lookup failed in a way that ends the symbolPass.
bool CompareSymbolWithStore(VerifyPass& pass, SymbolPass& symbolPass);

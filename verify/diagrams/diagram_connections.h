// The connection pass over one diagram file: every connection between two symbols implies a
// relationship of a known type in the store, from the connection's symbol to the connected one.
#pragma once

#include "frame/host/records.h"

struct VerifyPass;

// Reads the diagram file at `path` (always through the store's file calls) and checks, for
// each connection record, that the current symbol has the implied relationship to the symbol
// that xpEntMap gives for the connection's other end, and none of that type elsewhere. With
// repair switch 6 the stray relationships are deleted and the missing one added. Returns
// true when the file was read to its end record, false after an open or read failure.
bool VerifyDiagramConnections(VerifyPass& pass, DdId diagramId, const char* path);

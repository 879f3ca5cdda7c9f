// Symbols that the store places on a diagram although the diagram's file does not hold them.
#pragma once

#include "frame/host/records.h"

struct VerifyPass;

// Reports every symbol related to the diagram (relationship type 2) that xpEntMap does not
// hold and, with repair switch 8, queues it in symbolDeleteList. Entities that cannot be read
// or are not symbols are passed over. Needs the store open and xpEntMap filled for the
// diagram's file.
void FindStraySymbols(VerifyPass& pass, DdId diagramId);

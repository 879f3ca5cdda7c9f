// The tally of a symbol's property values as the store and the diagram files hold them,
// gathered during the scan into the pass's symbolTallies and compared after it.
#pragma once

#include <cstdint>

#include "frame/host/records.h"

struct VerifyPass;

// Records the filled and empty property counts of a symbol from one side: its memo in the
// store (fromStore non-zero) or the diagram file of diagramId (0: no diagram file). The
// symbol's entry is created on its first tally, with the diagram given then; a later tally
// from another diagram file marks it as held by two diagrams. A full table takes no new
// symbol.
void TallySymbol(VerifyPass& pass, const EntityRecord& entity, DdId diagramId, int fromStore,
                 std::uint16_t filled, std::uint16_t empty);

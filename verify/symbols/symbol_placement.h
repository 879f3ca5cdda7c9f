// A symbol stands on exactly one diagram (relationship type 3).
#pragma once

#include "verify/scan/scan_state.h"
#include "verify/scan/scanned_entity.h"

struct VerifyPass;

// Reports a symbol on no diagram or on two different diagrams and, under repair switches 8
// and 9, queues it for deletion after the iteration.
void CheckSymbolPlacement(VerifyPass& pass, ScanState& scan, const ScannedEntity& entity);

// The scan's closing work after its per-entity loop.
#pragma once

#include "verify/scan/scan_state.h"

struct VerifyPass;

enum class ScanClosing {
    kFull,    // the queued symbol deletions are applied
    kShort,   // after an entity that the store cannot find by its identifier: nothing deleted
};

// Ends the iteration, closes the store and reports the scan's counts.
void CloseScan(VerifyPass& pass, ScanState& scan, ScanClosing closing);

// The per-entity loop of the scan: one iteration over every entity of the store.
#pragma once

#include "verify/scan/scan_state.h"

struct VerifyPass;

// Checks every entity by kind, then does the scan's closing work, which closes the store.
void ScanEachEntity(VerifyPass& pass, ScanState& scan);

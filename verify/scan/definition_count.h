// Whether the scan checks every entity's relationships: only for repositories with at most
// the configured number of definitions, since that check reads every relationship twice.
#pragma once

#include "verify/scan/scan_state.h"

// Sets VerifyRun.perEntityRelationshipCheck from the setting and the number of definitions.
void DecidePerEntityRelationshipCheck(ScanState& scan);

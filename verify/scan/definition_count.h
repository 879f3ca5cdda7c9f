// Whether the scan checks every entity's relationships: only for repositories with at most
// the configured number of definitions, since that check reads every relationship twice.
#pragma once

#include "verify/scan/scan_state.h"

struct VerifyPass;

// Sets the pass's perEntityRelationshipCheck from the setting and the number of definitions.
void DecidePerEntityRelationshipCheck(VerifyPass& pass, ScanState& scan);

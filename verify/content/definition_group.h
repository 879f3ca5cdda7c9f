// Which definitions form a group for the duplicate-key check: consecutive definitions in scan
// order with the same type number and name.
#pragma once

#include "verify/scan/scan_state.h"
#include "verify/scan/scanned_entity.h"

struct VerifyPass;

// Before a definition is checked: when it differs in type number or name from the one before,
// the finished group is evaluated (and emptied). The definition then becomes the one before.
void FollowDefinitionGroup(VerifyPass& pass, ScanState& scan, const ScannedEntity& definition);

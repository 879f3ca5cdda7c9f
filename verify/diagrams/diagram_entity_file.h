// The diagram file of a diagram entity: its name from the memo, the entity's GUID and
// reference checks, and the verification of the file itself.
#pragma once

#include "verify/scan/scan_state.h"
#include "verify/scan/scanned_entity.h"

struct VerifyPass;

// Checks the diagram whose memo the scan has read. Returns false when the entity iteration
// could not be put back on the diagram after repairs: the scan's loop must end.
bool CheckDiagramFile(VerifyPass& pass, ScanState& scan, const ScannedEntity& entity);

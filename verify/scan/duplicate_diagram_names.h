// Diagram names must be unique within their diagram type.
#pragma once

#include "verify/scan/scan_state.h"

struct VerifyPass;

// Finds diagrams that share type and name with the one before them in key order. In repair
// mode (switch 12) each duplicate is renamed to its name with the first free suffix "_1" to
// "_100"; otherwise each group is reported. A group left in place or a failed rename makes
// the scan fail.
void MakeDiagramNamesUnique(VerifyPass& pass, ScanState& scan);

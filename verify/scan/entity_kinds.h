// The checks that depend on an entity's class. Each prints its class's heading before the
// first entity of that class and counts the entity.
#pragma once

#include "verify/scan/scan_state.h"
#include "verify/scan/scanned_entity.h"

struct VerifyPass;

// False when the iteration could not be put back on the diagram after the checks of its
// file: the loop must end.
bool CheckDiagramEntity(VerifyPass& pass, ScanState& scan, const ScannedEntity& entity);
void CheckDefinitionEntity(VerifyPass& pass, ScanState& scan, const ScannedEntity& entity);
void CheckSymbolEntity(VerifyPass& pass, ScanState& scan, const ScannedEntity& entity);

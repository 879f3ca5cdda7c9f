// The population scan of a start: one pass over every diagram and definition of the store,
// under the encyclopedia lock, that fills the pools the simulated sessions work on.
#pragma once

#include "frame/host/records.h"

// Counts what it sees in LoadGenState.entitiesScanned and fills DiagramPool, FkPropPool and
// DefinitionPool (allocated). False, with the error reported and the lock given back, when the
// lock is refused or the databases do not open; an iteration that ends in an error only ends
// the scan.
bool ScanPopulation(ControlBlock* cb);

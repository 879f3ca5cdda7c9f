// The population scan of a start: one pass over every diagram and definition of the store,
// under the encyclopedia lock, that fills the pools the simulated sessions work on.
#pragma once

#include "frame/host/records.h"

// Counts what it sees in LoadGenState.entitiesScanned and fills DiagramPool, FkPropPool and
// DefinitionPool (allocated). The lock is waited for while another user holds it (see
// lock_wait.h). False, with the error reported and the lock given back, when the lock was not
// had within LockWait, the databases do not open, or a read of the entities failed: pools
// filled from part of the store would make a run that looks like a smaller store's.
bool ScanPopulation(ControlBlock* cb);

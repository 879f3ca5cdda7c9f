// The population scan of a start: one pass over every diagram and definition of the store,
// under the encyclopedia lock, that fills the pools the simulated sessions work on.
#pragma once

#include "frame/host/records.h"

struct LoadRun;

// Counts what it sees in the run's state (entitiesScanned) and fills its diagram, FK-propagation
// and definition pools (allocated), as its settings restrict them. The lock is waited for while
// another user holds it (see lock_wait.h). False, with the error reported and the lock given back,
// when the lock was not had within LockWait, the databases do not open, or a read of the entities
// failed: pools filled from part of the store would make a run that looks like a smaller store's.
bool ScanPopulation(LoadRun& run, ControlBlock* cb);

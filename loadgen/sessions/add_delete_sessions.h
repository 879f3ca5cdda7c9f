// The sessions that change the population: an add-definition session creates a definition of
// a drawn type, opens and saves it; a delete-definition session deletes, in creation order,
// what the add-definition sessions of the run created (the run's added ring).
#pragma once

struct LoadRun;

// Session `index` of its kind in the current second of the load clock; the tick calls each
// once per second. Session 0 of each kind also writes the kind's reporting line. An add or a
// delete that the host does not do is not counted as one: its line says why, and it counts as
// a failure (or, for a definition another user holds, as a lock conflict).
void RunAddDefinition(LoadRun& run, int index);
void RunDeleteDefinition(LoadRun& run, int index);

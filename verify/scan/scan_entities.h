// The entity scan: the first phase of every verification pass.
#pragma once

struct VerifyPass;

// Opens the store, makes diagram names unique, checks the identity counters, decides on the
// per-entity relationship check, runs the per-entity loop and its closing work. Returns 0
// when the pass must not go on to the relationship phase, 1 otherwise.
int ScanEntities(VerifyPass& pass, const char* repositoryPath);

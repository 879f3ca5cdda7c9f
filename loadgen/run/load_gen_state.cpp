/*
 * Defines a module-level run state with default values; LoadRun holds its own.
 */
#include "loadgen/run/load_gen_state.h"

LoadGenRunState LoadGenState{};

/*
 * Holds the one run state, which starts idle with no file open.
 */
#include "loadgen/load_gen_state.h"

LoadGenRunState LoadGenState{};

#include "verify/scan_state.h"
#include "frame/kivoverify.h"
#include "loadgen/pools.h"

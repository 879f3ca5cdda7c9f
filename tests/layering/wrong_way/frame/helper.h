#include "loadgen/pools.h"
#include "frame/messages.h"

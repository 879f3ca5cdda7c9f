#include "loadgen/pools.h"

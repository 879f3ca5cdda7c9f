#include "verify/kivo_run.h"
#include "frame/host/records.h"

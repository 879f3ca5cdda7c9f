/*
 * Defines the global VerifyRun state, whose static storage is zeroed before other initialization.
 */
#include "verify/verify_run.h"

VerifyRunState VerifyRun{};

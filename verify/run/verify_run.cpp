/*
 * Defines the one VerifyRunState that its users share, value-initialised.
 */
#include "verify/run/verify_run.h"

VerifyRunState VerifyRun{};

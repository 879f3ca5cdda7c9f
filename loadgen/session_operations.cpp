#include "loadgen/session_operations.h"

// No kind is simulated yet: the sessions' operations are filled in here as they are built.
SessionKindOperations SessionOperations[kSessionKindCount] = {};

// The host's side of a load run that ends on its own: the module's tick tells the host that
// it stopped the run, and the host's message loop asks whether it has been told.
#pragma once

#include "frame/host/kivo_types.h"

namespace kivohost {

// True once the module has reported a stopped load run since the last ForgetLoadGenerationStop.
KIVO_HOST_CPP bool LoadGenerationHasStopped();
// Forgets an earlier notice, before a new run is started.
KIVO_HOST_CPP void ForgetLoadGenerationStop();

}  // namespace kivohost

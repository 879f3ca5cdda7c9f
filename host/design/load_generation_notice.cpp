/*
 * Holds one process-wide flag; reading it does not clear it, so a notice lasts until forgotten.
 */
#include "host/design/load_generation_notice.h"

#include "frame/host/kivo_design.h"

namespace kivohost {
namespace {

bool gStopped = false;

}  // namespace

bool LoadGenerationHasStopped() { return gStopped; }

void ForgetLoadGenerationStop() { gStopped = false; }

}  // namespace kivohost

void KivoLoadGenerationStopped(void) { kivohost::gStopped = true; }

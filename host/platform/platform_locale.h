// The platform's system language, as the registry or the profile names it.
#pragma once

#include "frame/host/kivo_types.h"

namespace kivohost {

// Forgets the language read before: the next IsDBCSLeadByte reads it again. Needed only after
// a settings file was rewritten in place; changes through SetHostSettingsFile and the
// overrides are noticed without it.
KIVO_HOST_CPP void ResetPlatformLocale();

}  // namespace kivohost

// KivoSettings: the host's settings reader. A null file means the host's own settings.
#pragma once

#include "frame/host/kivo_types.h"

KIVO_HOST_API int KivoDUtils_ReadSetting(const char* section, const char* key,
                                         const char* defaultValue, char* out, int size,
                                         const char* file);
KIVO_HOST_API int KivoDUtils_ReadSettingInt(const char* section, const char* key,
                                            int defaultValue, const char* file);

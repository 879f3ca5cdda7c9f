// KivoShell: names of the system attributes.
#pragma once

#include "frame/host/kivo_types.h"

// System attributes that the module names.
constexpr int kSysAttrName = 24;
constexpr int kSysAttrParentName = 166;
constexpr int kSysAttrGuid = 497;
constexpr int kSysAttrOwnerA = 662;
constexpr int kSysAttrOwnerB = 663;

KIVO_HOST_API const char* lpSysAttr(int number);

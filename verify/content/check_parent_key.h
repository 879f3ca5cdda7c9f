// A column definition (minor type 105) names the table it belongs to in its parent-name
// attribute.
#pragma once

#include "frame/host/records.h"

struct VerifyPass;

// Reports a definition of minor type 105 whose parent-name attribute is empty, naming the
// parent that its key gives. Other entities are not looked at.
void CheckParentKey(VerifyPass& pass, const EntityRecord& entity, const char* memo);

// Every definition, and every diagram that names a diagram file, carries a GUID of its own.
#pragma once

#include "frame/host/records.h"

struct VerifyPass;

// Reports an entity without a GUID attribute and two entities with the same GUID. A GUID
// text that does not parse is passed over.
void CheckGuid(VerifyPass& pass, const EntityRecord& entity, const char* memo);

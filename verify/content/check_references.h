// Reference attributes that the type's dictionary marks for checking must not be empty.
#pragma once

#include "frame/host/records.h"

struct VerifyPass;

// Reports every empty reference attribute of the entity that its dictionary marks for
// checking and does not excuse, with the entity that its relationships point to. With
// `repair` (the content repair switch) and the host's debug flag 0x100 it writes that
// entity's name into the attribute and the memo back to the store, once. `memo` may be null.
void CheckReferenceAttributes(VerifyPass& pass, EntityRecord& entity, char* memo, int repair);

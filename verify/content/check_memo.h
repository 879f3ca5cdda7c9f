// The memo check that every entity gets right after its memo was read: memos shared between
// entities, the section structure and attributes that occur twice. With the content repair
// switch on it mends the text and writes the entity back.
#pragma once

#include "frame/host/records.h"

struct VerifyPass;

// `memo` is the scan's memo buffer (kMemoBufferSize bytes) holding the entity's memo; it may
// be changed in place. `fix` is the content repair switch.
void CheckMemo(VerifyPass& pass, EntityRecord& entity, char* memo, int fix);

// KivoEdit: edit sessions, renaming and foreign-key propagation.
#pragma once

#include "frame/host/records.h"

// (commit, action) pairs of ExecutedIdKivoEditSession.
constexpr int kEditCancel = 0;   // with commit 0
constexpr int kEditSave = 1;     // with commit 1
constexpr int kEditDelete = 2;   // with commit 0
constexpr int kEditRename = 3;   // with commit 1

KIVO_HOST_API int ExecutedIdKivoEditSession(DdId ddId, int commit, int action, const char* name);
KIVO_HOST_API int GetNameIdKivoEditSession(DdId ddId, char* buffer);
KIVO_HOST_API int RemoteRename(DdId ddId, const KivoKey* oldKey, const KivoKey* newKey);
KIVO_HOST_API int DoFksForEncyclopedia(int value, int minorType, int reserved, int mode);
KIVO_HOST_API int bClassTypeMayBeNewed(int majorType, int minorType, int reserved1,
                                       int reserved2);

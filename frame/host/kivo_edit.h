// KivoEdit: edit sessions, renaming and foreign-key propagation.
#pragma once

#include "frame/host/records.h"

// (commit, action) pairs of ExecutedIdKivoEditSession.
constexpr int kEditCancel = 0;   // with commit 0
constexpr int kEditSave = 1;     // with commit 1
constexpr int kEditDelete = 2;   // with commit 0
constexpr int kEditRename = 3;   // with commit 1

// The buffer of GetNameIdKivoEditSession, and of a new name handed to a rename.
constexpr int kEditNameBufferSize = 84;

// Ends the edit session that KivoS_OpenDefinition opened on the definition, giving its lock
// back, and returns 1 when the pair's action was done:
// - save (1, 1) writes the memo back as read, with the time of the save in its internal
//   marker attribute "~T~" (date and time texts joined by a blank);
// - cancel (0, 0) writes nothing;
// - rename (1, 3) gives the definition `name` (1 to 80 characters); its ddId, memo and
//   relationships stay;
// - delete (0, 2) removes the definition, its memo and both records of every relationship it
//   has (a directory store marks them deleted until it is reorganized).
// 0 is unavailable: no edit session is open on the definition, or the action could not be
// done: the definition is gone, a rename's name is taken by another definition of the type or
// cannot be a name, a symbol stands for the definition to delete, another pair was asked for,
// or the store failed. Then the store is as it was and the edit session stays open, for the
// caller to cancel.
KIVO_HOST_API int ExecutedIdKivoEditSession(DdId ddId, int commit, int action, const char* name);
// Copies the name of the definition held in an edit session into a buffer of
// kEditNameBufferSize bytes; 1 when one is held, else 0 with the buffer emptied.
KIVO_HOST_API int GetNameIdKivoEditSession(DdId ddId, char* buffer);
KIVO_HOST_API int RemoteRename(DdId ddId, const KivoKey* oldKey, const KivoKey* newKey);
KIVO_HOST_API int DoFksForEncyclopedia(int value, int minorType, int reserved, int mode);
KIVO_HOST_API int bClassTypeMayBeNewed(int majorType, int minorType, int reserved1,
                                       int reserved2);

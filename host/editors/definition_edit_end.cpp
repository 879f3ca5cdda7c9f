// Ending a definition's edit session: save, cancel, rename or delete.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_store.h"
#include "host/editors/definition_edit_sessions.h"
#include "host/editors/definition_removal.h"
#include "host/editors/editor_store.h"
#include "host/store/control_blocks.h"
#include "host/store/guarded_call.h"

namespace kivohost::editors {

namespace {

constexpr int kEditDone = 1;
constexpr int kEditUnavailable = 0;
constexpr int kSaveCallTag = 51;
constexpr char kSavedAtAttribute[] = "~T~";

// The memo as saved: the time of this save in its internal marker attribute. A memo too full
// to take the marker is saved as it was read.
std::vector<char> StampedMemo(const std::string& memo) {
    std::vector<char> text(kMemoBufferSize, '\0');
    const std::size_t length = std::min(memo.size(), kMemoBufferSize - 1);
    std::memcpy(text.data(), memo.data(), length);
    char date[32] = {};
    char time[32] = {};
    GetCurrentIntntlDate(date);
    GetCurrentIntntlTime(time);
    const std::string stamp = std::string(date) + " " + time;
    std::vector<char> stamped = text;
    bDelAttribute(stamped.data(), kSavedAtAttribute);
    if (bAddAttribute(stamped.data(), kMemoTextLimit, kSavedAtAttribute, stamp.c_str()) == 0)
        return text;
    return stamped;
}

bool SaveDefinition(const DefinitionEditSession& session) {
    EntityRecord record = session.record;
    const std::vector<char> memo = StampedMemo(session.memo);
    return KIVODBIO_ChangeEntity(store::CurrentControlBlock(), &record, 1, memo.data(),
                                 kSaveCallTag) == 0;
}

// Renames through the store's rename, which keeps the definition's ddId, memo and
// relationships and refuses a name that another definition of the type carries.
bool RenameDefinition(DdId ddId, const DefinitionEditSession& session, const char* name) {
    if (name == nullptr || name[0] == '\0' || strnlen(name, kEntityNameMax + 1) > kEntityNameMax)
        return false;
    const int type = session.record.typeNumber;
    KivoKey* oldKey = lpKivoKeyFromCTNA(kMajorDefinition, type, session.record.name, nullptr);
    KivoKey* newKey = lpKivoKeyFromCTNA(kMajorDefinition, type, name, nullptr);
    const bool renamed = RemoteRename(ddId, oldKey, newKey) != 0;
    DestroyKivoKey(oldKey);
    DestroyKivoKey(newKey);
    return renamed;
}

// Whether the (commit, action) pair was done; a pair that is not an action is not done.
bool EndAction(DdId ddId, const DefinitionEditSession& session, int commit, int action,
               const char* name) {
    if (commit == 0 && action == kEditCancel) return true;
    if (commit == 1 && action == kEditSave) return SaveDefinition(session);
    if (commit == 1 && action == kEditRename) return RenameDefinition(ddId, session, name);
    if (commit == 0 && action == kEditDelete)
        return RemoveDefinition(ddId) == RemovalOutcome::kRemoved;
    return false;
}

}  // namespace

}  // namespace kivohost::editors

using namespace kivohost;

KIVO_HOST_API int ExecutedIdKivoEditSession(DdId ddId, int commit, int action, const char* name) {
    return store::GuardedCall(editors::kEditUnavailable, [&]() -> int {
        const editors::DefinitionEditSession* session = editors::FindDefinitionEditSession(ddId);
        if (session == nullptr) return editors::kEditUnavailable;
        const editors::EditorStore opened;
        if (!editors::EndAction(ddId, *session, commit, action, name))
            return editors::kEditUnavailable;
        editors::EndDefinitionEditSession(ddId);
        return editors::kEditDone;
    });
}

// Opening a definition in an edit session, and the name of the definition it holds.
#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_store.h"
#include "host/editors/definition_edit_sessions.h"
#include "host/editors/editor_store.h"
#include "host/store/control_blocks.h"
#include "host/store/entity_rows.h"
#include "host/store/guarded_call.h"
#include "host/store/lock_files.h"
#include "host/store/memos.h"
#include "host/store/store_errors.h"

namespace kivohost::editors {

namespace {

constexpr int kDefinitionLocked = 1;

// Reads the definition and its memo; 0 or the open call's failure result.
int ReadDefinition(store::OpenStore* open, DdId ddId, DefinitionEditSession* session) {
    store::EntityRow row;
    const store::StoreStatus found = store::FetchEntityById(*open->db, ddId, &row);
    if (found != store::StoreStatus::kFound) return store::ResultOf(found, kStoreMissing);
    // An id that names another kind of entity is answered as missing, so no session opens on it.
    if (row.record.majorType != kMajorDefinition) return kStoreMissing;
    session->record = row.record;
    session->memo.clear();
    // Reference 0 means the definition has no memo: the session opens with an empty one.
    if (row.memoReference == 0) return 0;
    const store::StoreStatus memo = store::ReadMemo(*open->db, row.memoReference, &session->memo);
    if (memo == store::StoreStatus::kFound) return 0;
    // A memo that is not there cannot be edited: saving would write a memo that was never read.
    if (memo == store::StoreStatus::kMissing) {
        store::RecordStoreError("memo " + std::to_string(row.memoReference) + " of definition " +
                                std::to_string(ddId) + " is missing");
    }
    return kStoreFailed;
}

}  // namespace

}  // namespace kivohost::editors

using namespace kivohost;

// Checks the store, takes the entity lock, reads, then registers the session; cell is set to 0
// whatever the result.
KIVO_HOST_API int KivoS_OpenDefinition(DdId ddId, int, KivoWindow* cell) {
    return store::GuardedCall(kStoreFailed, [&]() -> int {
        if (cell != nullptr) *cell = 0;
        store::StoreSite site;
        // Asked before the lock, because taking a lock also fails when no encyclopedia is
        // attached, and that would be reported as kDefinitionLocked.
        if (!store::LocateStore(store::CurrentControlBlock(), &site)) return kStoreNotOpen;
        // Taken before the read, so that no other holder of this lock can change the definition
        // between the read and the session's start.
        if (!store::TakeStoreLock(store::EntityLockName(ddId))) return editors::kDefinitionLocked;
        const editors::EditorStore opened;
        editors::DefinitionEditSession session;
        const int result = opened.open() == nullptr
                               ? kStoreNotOpen
                               : editors::ReadDefinition(opened.open(), ddId, &session);
        // No session exists yet, so EndDefinitionEditSession would find nothing to end; the lock
        // has to be given back here.
        if (result != 0) {
            store::ReleaseStoreLock(store::EntityLockName(ddId));
            return result;
        }
        // From here the lock stays held until EndDefinitionEditSession releases it.
        editors::AddDefinitionEditSession(ddId, session);
        return 0;
    });
}

// Gives the name as it was read at opening, without asking the store; buffer must have room for
// kEditNameBufferSize bytes.
KIVO_HOST_API int GetNameIdKivoEditSession(DdId ddId, char* buffer) {
    return store::GuardedCall(0, [&]() -> int {
        if (buffer == nullptr) return 0;
        buffer[0] = '\0';
        const editors::DefinitionEditSession* session = editors::FindDefinitionEditSession(ddId);
        if (session == nullptr) return 0;
        const std::size_t length = strnlen(session->record.name, kEditNameBufferSize - 1);
        std::memcpy(buffer, session->record.name, length);
        buffer[length] = '\0';
        return 1;
    });
}

// Reorganization: packs away what a directory store only marks when it deletes (relationship
// records), then rebuilds the database file so that the space they and every other deleted
// row took is given back. Callers hold the encyclopedia lock around it, so that no other
// user's encyclopedia-wide work meets a store in the middle of its reorganization.
#include "frame/host/kivo_store.h"
#include "host/store/control_blocks.h"
#include "host/store/guarded_call.h"
#include "host/store/store_location.h"

using namespace kivohost::store;

// 0 when packed; else the open error of the encyclopedia that `path` names (as the current
// control block's kind of store takes it) or kStoreFailed, with the database's text as the
// store's last error. The note is the host's name for the encyclopedia; packing needs no
// name. Nothing live is ever removed: the marked records go in one transaction, and the
// rebuild copies every row as it is.
KIVO_HOST_API int Reorganize_dB3_Databases(const char* path, int, int, const char*, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        if (path == nullptr) return kStoreBadCall;
        const ControlBlock* cb = CurrentControlBlock();
        std::string databasePath;
        OpenError code = kOpenOk;
        if (!ResolveLocation(LocationForPath(path, cb != nullptr && cb->namedStore != 0),
                             &databasePath, &code, nullptr)) {
            return code;
        }
        auto db = Database::OpenExisting(databasePath, &code, nullptr);
        if (db == nullptr) return code;
        {
            WriteTransaction tx(*db);
            if (!tx.started() || !db->Execute("DELETE FROM relationship WHERE deleted <> 0") ||
                !tx.Commit()) {
                return kStoreFailed;
            }
        }
        return db->Execute("VACUUM") ? 0 : kStoreFailed;
    });
}

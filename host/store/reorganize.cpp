// Reorganization: packs away what a directory store only marks when it deletes (relationship
// records), then rebuilds the database file so that the space they and every other deleted
// row took is given back. Callers hold the encyclopedia lock around it, so that no other
// user's encyclopedia-wide work meets a store in the middle of its reorganization.
#include <sqlite3.h>

#include "frame/host/kivo_store.h"
#include "host/platform/quit_message.h"
#include "host/store/control_blocks.h"
#include "host/store/guarded_call.h"
#include "host/store/store_location.h"

using namespace kivohost::store;

namespace {

// The rebuild of a large store takes seconds: it gives way when the host is asked to quit,
// so that the process can end at once. A rebuild is all or nothing, so the database stays as
// it was, and the call fails with the database's "interrupted".
class InterruptedOnQuit {
public:
    explicit InterruptedOnQuit(sqlite3* db) : db_(db) {
        sqlite3_progress_handler(db_, kStepsBetweenLooks, [](void*) {
            return kivohost::QuitRequested() ? 1 : 0;
        }, nullptr);
    }
    ~InterruptedOnQuit() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
    InterruptedOnQuit(const InterruptedOnQuit&) = delete;
    InterruptedOnQuit& operator=(const InterruptedOnQuit&) = delete;

private:
    static constexpr int kStepsBetweenLooks = 10000;
    sqlite3* db_;
};

}  // namespace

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
        InterruptedOnQuit interrupted(db->handle());
        return db->Execute("VACUUM") ? 0 : kStoreFailed;
    });
}

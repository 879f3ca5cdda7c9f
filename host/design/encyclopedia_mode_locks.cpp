// Locks on parts of the encyclopedia's use that one user at a time may hold: a mode of work
// ("mode-<mode>-<id>") and a critical region ("region-<id>"). Both are named locks of the
// current encyclopedia (lock_files.h), so another process sees them, and a holder that ends
// gives them back with its process.
#include <string>

#include "frame/host/kivo_design.h"
#include "host/store/guarded_call.h"
#include "host/store/lock_files.h"

namespace {

using kivohost::store::GuardedCall;

std::string ModeLockName(int mode, int id) {
    return "mode-" + std::to_string(mode) + "-" + std::to_string(id);
}

std::string RegionLockName(int id) { return "region-" + std::to_string(id); }

}  // namespace

// Non-zero when taken; 0 when another holder has it or no encyclopedia is attached.
int OpenLockEncyclopediaModeId(int mode, int id) {
    return GuardedCall(0, [&] {
        return kivohost::store::TakeStoreLock(ModeLockName(mode, id)) ? 1 : 0;
    });
}

void CloseUnlockEncyclopediaModeId(int mode, int id) {
    GuardedCall([&] { kivohost::store::ReleaseStoreLock(ModeLockName(mode, id)); });
}

// enter 1 takes the region, 0 leaves it: 0 when done, 1 when the region is held by another
// holder (or, leaving, was not held here).
int CriticalRegion(int enter, int id) {
    return GuardedCall(1, [&] {
        const std::string name = RegionLockName(id);
        const bool done = enter != 0 ? kivohost::store::TakeStoreLock(name)
                                     : kivohost::store::ReleaseStoreLock(name);
        return done ? 0 : 1;
    });
}

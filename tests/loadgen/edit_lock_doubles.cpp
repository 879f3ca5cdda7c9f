/*
 * Replaces the host's mode lock, critical region and definition edit calls with functions that
 * append a text for each call to gDoubles.calls. Tests read that one list to check the order
 * across the different kinds of call, and set the lock and region answers in the same object.
 */
#include "tests/loadgen/edit_lock_doubles.h"

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"

namespace loadgentest {

EditLockDoubles gDoubles;

namespace {

void Record(const std::string& call) { gDoubles.calls.push_back(call); }

}  // namespace

}  // namespace loadgentest

using loadgentest::gDoubles;

KIVO_HOST_API int OpenLockEncyclopediaModeId(int mode, int id) {
    loadgentest::Record("lock " + std::to_string(mode) + " " + std::to_string(id));
    return gDoubles.lockAnswer;
}

KIVO_HOST_API void CloseUnlockEncyclopediaModeId(int mode, int id) {
    loadgentest::Record("unlock " + std::to_string(mode) + " " + std::to_string(id));
}

KIVO_HOST_API int CriticalRegion(int enter, int id) {
    loadgentest::Record("region " + std::to_string(enter) + " " + std::to_string(id));
    // The answer set by the test applies to entering only; leaving gives 0 whatever regionAnswer
    // holds.
    return enter != 0 ? gDoubles.regionAnswer : 0;
}

KIVO_HOST_API int KivoS_OpenDefinition(DdId ddId, int, KivoWindow*) {
    loadgentest::Record("open " + std::to_string(ddId));
    return 0;
}

KIVO_HOST_API int ExecutedIdKivoEditSession(DdId ddId, int commit, int action, const char* name) {
    // A null name is written as "(null)", since a std::string cannot be built from a null pointer.
    loadgentest::Record("edit " + std::to_string(ddId) + " " + std::to_string(commit) + " " +
                        std::to_string(action) + " " + (name != nullptr ? name : "(null)"));
    return 1;
}

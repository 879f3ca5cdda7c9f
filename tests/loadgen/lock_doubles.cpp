// The host's mode lock and critical region, recording their calls (edit_lock_doubles.h).
#include "tests/loadgen/edit_lock_doubles.h"

#include "frame/host/kivo_design.h"

namespace loadgentest {

EditLockDoubles gDoubles;

void RecordCall(const std::string& call) { gDoubles.calls.push_back(call); }

}  // namespace loadgentest

using loadgentest::gDoubles;
using loadgentest::RecordCall;

KIVO_HOST_API int OpenLockEncyclopediaModeId(int mode, int id) {
    RecordCall("lock " + std::to_string(mode) + " " + std::to_string(id));
    // Refusals are used up first: with lockRefusals 2, two calls answer 0 and the third gives
    // lockAnswer.
    if (gDoubles.lockRefusals > 0) {
        --gDoubles.lockRefusals;
        return 0;
    }
    return gDoubles.lockAnswer;
}

KIVO_HOST_API void CloseUnlockEncyclopediaModeId(int mode, int id) {
    RecordCall("unlock " + std::to_string(mode) + " " + std::to_string(id));
}

KIVO_HOST_API int CriticalRegion(int enter, int id) {
    RecordCall("region " + std::to_string(enter) + " " + std::to_string(id));
    // Leaving is recorded but uses up no refusal, so regionRefusals counts attempts to enter only.
    if (enter == 0) return 0;
    if (gDoubles.regionRefusals > 0) {
        --gDoubles.regionRefusals;
        // A refusal is non-zero here, the reverse of the mode lock, where 0 refuses.
        return 1;
    }
    return gDoubles.regionAnswer;
}

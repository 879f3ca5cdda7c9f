// The host's definition edit sessions, recording their calls (edit_lock_doubles.h).
#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "tests/loadgen/edit_lock_doubles.h"

using loadgentest::RecordCall;

// The other two arguments are ignored; the test decides the result through openAnswer.
KIVO_HOST_API int KivoS_OpenDefinition(DdId ddId, int, KivoWindow*) {
    RecordCall("open " + std::to_string(ddId));
    return loadgentest::gDoubles.openAnswer;
}

KIVO_HOST_API int ExecutedIdKivoEditSession(DdId ddId, int commit, int action, const char* name) {
    RecordCall("edit " + std::to_string(ddId) + " " + std::to_string(commit) + " " +
               std::to_string(action) + " " + (name != nullptr ? name : "(null)"));
    // A cancel without commit succeeds even when editAnswer is set to refuse, so a test can let a
    // save fail and still see its session cancelled.
    return commit == 0 && action == kEditCancel ? 1 : loadgentest::gDoubles.editAnswer;
}

#include "loadgen/sessions/fk_propagation_session.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include "frame/host/global_records.h"
#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_store.h"
#include "frame/host/win32.h"
#include "frame/host_quit.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/output/session_lines.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/output/time_text.h"
#include "loadgen/run/load_run.h"
#include "loadgen/run/lock_wait.h"
#include "loadgen/run/schedule.h"

namespace {

// Lock identifiers that name this operation to the host.
constexpr int kReorgLockMode = 3;
constexpr int kReorgLockId = 9901;
constexpr int kVerifyLockMode = 1;
constexpr int kVerifyLockId = 9902;

constexpr int kAttempts = 10;
constexpr int kMinorTypeField = 11;
constexpr int kMinorTypeTextSize = 5;

// What the host's global records hand to the action. The encyclopedia path is copied out of
// record 69, bounded, because verification may append a separator to it in place.
struct HostArguments {
    int propagationValue = 0;
    unsigned char* tableA = nullptr;
    unsigned char* tableB = nullptr;
    char note[kGlobalNoteSize] = {};
    char path[kStorePathSize] = {};
};

template <std::size_t N>
void CopyField(char (&to)[N], const char* from, std::size_t fieldSize) {
    const std::size_t length = strnlen(from, fieldSize < N ? fieldSize : N - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

// The line of the step that failed the action, without its time text: a halt of the run
// names it.
struct ActionFailure {
    char text[kReportTextSize] = {};
};

// Writes a failure line (`format` without the time text) and keeps the action's first one.
// Returns false, the action's outcome.
template <typename... Args>
bool Fail(LoadRun& run, ActionFailure* failure, const char* format, Args... args) {
    char text[kReportTextSize];
    wsprintfA(text, format, args...);
    WriteTimedLine(run, "%s %s", text);
    if (failure->text[0] == '\0') CopyBounded(failure->text, sizeof failure->text, text);
    return false;
}

// False when the host gives no record 65 or 69: the action cannot go on without them.
bool ReadHostArguments(LoadRun& run, int index, HostArguments* out, ActionFailure* failure) {
    const auto* session = static_cast<const GlobalSessionRecord*>(Getlp(kGlobalRecordSession));
    const auto* paths = static_cast<const GlobalPathsRecord*>(Getlp(kGlobalRecordPaths));
    constexpr const char* kMissingRecord = "[%d] FKProp failed, the host gives no record %d";
    if (session == nullptr) Fail(run, failure, kMissingRecord, index, kGlobalRecordSession);
    if (paths == nullptr) Fail(run, failure, kMissingRecord, index, kGlobalRecordPaths);
    if (session == nullptr || paths == nullptr) return false;
    out->propagationValue = session->keyPropagationValue;
    out->tableA = session->hostTableA;
    out->tableB = session->hostTableB;
    CopyField(out->note, paths->reorganizeNote, sizeof paths->reorganizeNote);
    CopyField(out->path, paths->encyclopediaPath, sizeof paths->encyclopediaPath);
    return true;
}

// A store addressed by name is never reorganized.
bool ReorganizationAsked(const LoadRun& run) {
    const ControlBlock* cb = run.state.controlBlock;
    return run.settings.fkProp.runReorg != 0 && cb != nullptr && cb->namedStore == 0;
}

// How an action, or a step of it, ended. A stopped one was cut short because the host was
// asked to quit: it is neither done nor failed, and the run is ending.
enum class Outcome { kDone, kFailed, kStopped };

Outcome FailedUnlessStopped() { return HostAskedToQuit() ? Outcome::kStopped : Outcome::kFailed; }

// Another user's reorganization or verification holds the encyclopedia for a while: it is
// waited for, and the run says so once.
LockWait TakeEncyclopediaWaiting(LoadRun& run, int index, const char* step,
                                  const std::function<bool()>& take) {
    return TakeLockWaiting(run.settings.general.lockWait, take, [&run, index, step] {
        WriteTimedLine(run, "%s [%d] FKProp %s waiting for the encyclopedia lock", index, step);
    });
}

Outcome Reorganize(LoadRun& run, int index, HostArguments& host, ActionFailure* failure) {
    WriteTimedLine(run, "%s [%d] FKProp Reorg Database", index);
    const LockWait wait = TakeEncyclopediaWaiting(run, index, "Reorg", [] {
        return bGetLockEncyclopedia(1, kReorgLockMode, kReorgLockId) != 0;
    });
    if (wait == LockWait::kStopped) return Outcome::kStopped;
    if (wait == LockWait::kNotFree) {
        Fail(run, failure, "[%d] FKProp Reorg database failed, Unable to lock encyclopedia",
             index);
        return Outcome::kFailed;
    }
    const int error = Reorganize_dB3_Databases(host.path, 1, 1, host.note, 0);
    bGetLockEncyclopedia(0, kReorgLockMode, kReorgLockId);
    if (error == 0) return Outcome::kDone;
    const Outcome outcome = FailedUnlessStopped();
    if (outcome == Outcome::kFailed) {
        Fail(run, failure, "[%d] FKProp Reorg database failed, Error %d", index, error);
    }
    return outcome;
}

// A verification that the host's quit cut short fails its pass: that is the stop's doing,
// not a fault of the encyclopedia.
Outcome Verify(LoadRun& run, int index, HostArguments& host, ActionFailure* failure) {
    WriteTimedLine(run, "%s [%d] FKProp Verify database", index);
    const LockWait wait = TakeEncyclopediaWaiting(run, index, "Verify", [] {
        return OpenLockEncyclopediaModeId(kVerifyLockMode, kVerifyLockId) != 0;
    });
    if (wait == LockWait::kStopped) return Outcome::kStopped;
    if (wait == LockWait::kNotFree) {
        Fail(run, failure, "[%d] FKProp Verify database failed, Unable to OpenLock encyclopedia",
             index);
        return Outcome::kFailed;
    }
    const int result =
        KivoVerify(host.path, 0, "Verify Only", 1, 1, nullptr, host.tableA, host.tableB);
    CloseUnlockEncyclopediaModeId(kVerifyLockMode, kVerifyLockId);
    if (result == 0) return Outcome::kDone;
    const Outcome outcome = FailedUnlessStopped();
    if (outcome == Outcome::kFailed) {
        Fail(run, failure, "[%d] FKProp Verify database failed, Error %d", index, result);
    }
    return outcome;
}

enum class Attempt { kLocked, kFailed, kDone, kStopped };

// One drawn diagram: open, read its minor type, propagate, close, and verify when asked. A
// diagram whose minor type or propagation fails is left open, as the host left it.
Attempt PropagateFromDiagram(LoadRun& run, int index, DdId ddId, HostArguments& host,
                             ActionFailure* failure) {
    WriteTimedLine(run, "%s [%d] FKProp Open Diagram ddId = %d", index, ddId);
    if (KivoS_OpenDiagram(ddId, 0, 0) == 1) {
        WriteTimedLine(run, "%s [%d] FKProp Open Diagram failed ddId = %d, unavailable (locked?)",
                       index, ddId);
        CountLockConflict(run.figures, kLoadFkPropagation);
        return Attempt::kLocked;
    }
    KivoWindow window = hFindWindowById(ddId);
    char minorText[kMinorTypeTextSize];
    minorText[0] = '\0';
    const int fieldError = GetDiagramField(&window, kMinorTypeField, minorText, kMinorTypeTextSize);
    minorText[kMinorTypeTextSize - 1] = '\0';
    if (fieldError != 0 || minorText[0] == '\0') {
        Fail(run, failure,
             "[%d] FKProp Open Diagram failed ddId = %d, empty minor type, error - %d", index,
             ddId, fieldError);
        return Attempt::kFailed;
    }
    const int minorType = std::atoi(minorText);
    WriteTimedLine(run, "%s [%d] FKProp Propagate Diagram ddId = %d", index, ddId);
    if (DoFksForEncyclopedia(host.propagationValue, minorType, 0, 1) == 0) {
        if (HostAskedToQuit()) {
            // Cut short, not failed: the diagram is given back as after a propagation.
            CloseDiagram(&window);
            return Attempt::kStopped;
        }
        Fail(run, failure, "[%d] FKProp Propagate Diagram failed ddId = %d", index, ddId);
        return Attempt::kFailed;
    }
    WriteTimedLine(run, "%s [%d] FKProp Close Diagram ddId = %d", index, ddId);
    const int closeError = CloseDiagram(&window);
    if (closeError != 0) {
        WriteTimedLine(run, "%s [%d] FKProp Close Diagram failed ddId = %d, error - %d", index,
                       ddId, closeError);
    }
    if (run.settings.fkProp.runVerify == 0) return Attempt::kDone;
    switch (Verify(run, index, host, failure)) {
        case Outcome::kDone:
            return Attempt::kDone;
        case Outcome::kStopped:
            return Attempt::kStopped;
        case Outcome::kFailed:
            break;
    }
    return Attempt::kFailed;
}

// Steps after the start: reorganization, then up to ten drawn diagrams until one is not
// locked. Done includes ten locked diagrams; *ddId is the last drawn.
Outcome RunAction(LoadRun& run, int index, DdId* ddId, ActionFailure* failure) {
    HostArguments host;
    if (!ReadHostArguments(run, index, &host, failure)) return Outcome::kFailed;
    if (run.settings.general.beforeLog != 0) WriteTimedLine(run, "%s [%d] BEGIN FKProp", index);
    if (ReorganizationAsked(run)) {
        const Outcome reorganized = Reorganize(run, index, host, failure);
        if (reorganized != Outcome::kDone) return reorganized;
    }
    const DdIdPool& pool = run.pools.fkProps;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        *ddId = pool.ids[crt::rand() % pool.count];
        switch (PropagateFromDiagram(run, index, *ddId, host, failure)) {
            case Attempt::kLocked:
                continue;
            case Attempt::kDone:
                return Outcome::kDone;
            case Attempt::kFailed:
                return Outcome::kFailed;
            case Attempt::kStopped:
                return Outcome::kStopped;
        }
    }
    return Outcome::kDone;
}

}  // namespace

int RunFkPropagation(LoadRun& run, int index) {
    const std::int32_t clock = run.state.clock;
    if (index == 0 && clock > 0 && clock % run.settings.general.reporting == 0) {
        WriteKindIntervalLine(run, kLoadFkPropagation);
    }
    SessionSlot& slot = run.sessions[kFkPropSession][index];
    if (clock != slot.nextAction) return 1;
    if (run.pools.fkProps.count <= 0) {
        WriteTimedLine(run, "%s [%d] Warning no diagrams were found for FKProp", index);
        return 1;
    }
    const DWORD start = GetTickCount();
    DdId ddId = 0;
    ActionFailure failure;
    const Outcome outcome = RunAction(run, index, &ddId, &failure);
    if (outcome == Outcome::kStopped) {
        // Neither done nor failed: the action is not counted, and no next action comes.
        WriteStoppedLine(run, index, "FKProp");
        return 1;
    }
    const std::uint32_t elapsed = ElapsedMs(start, GetTickCount());
    if (run.state.entitiesScanned > 0) {
        const FkPropSettings& fkProp = run.settings.fkProp;
        slot.nextAction = clock + draw(fkProp.intervalMin, fkProp.intervalMax);
    }
    WriteTimedLine(run, "%s [%d] DONE FKProp Diagram ddId = %d (%u.%3.3u), next in %d secs",
                   index, ddId, elapsed / 1000, elapsed % 1000, slot.nextAction - clock);
    RecordOperation(run, kLoadFkPropagation, elapsed);
    if (outcome == Outcome::kDone) return 1;
    CountOperationFailure(run.figures, kLoadFkPropagation);
    // The tick halts the run on the result of its last FK-propagation call only: a failure of
    // an earlier session is counted, and the run goes on.
    if (index == SessionCount(run.settings, kFkPropSession) - 1) {
        NoteRunHalt(run.figures, failure.text);
    }
    return 0;
}

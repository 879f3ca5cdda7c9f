/*
 * Finds diagrams that share type and name by comparing each one with the group before it, which
 * relies on the iteration delivering equal names next to each other. Without repair, a group's
 * duplicates are counted and reported when the group ends. With repair, each diagram after the
 * first of its group is renamed at once to a free name with a number suffix, and the iteration is
 * put back in place. Duplicates left unrepaired set the scan's result to 0; successful renames
 * leave it alone.
 */
#include "verify/scan/duplicate_diagram_names.h"

#include <cstdio>
#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_naming.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/report/report_lines.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_pass.h"
#include "verify/scan/entity_progress.h"

namespace {


constexpr int kTagDiagrams = 30003;
constexpr int kReportLimit = 1283;
constexpr int kLastSuffix = 100;
constexpr std::size_t kNameSize = kEntityNameMax + 1;

// The type and name last met. `duplicates` leaves out the first diagram, so three diagrams of one
// name give 2.
struct DiagramGroup {
    int typeNumber;
    char name[kNameSize];
    int duplicates;
};

void ReportDuplicateGroup(VerifyPass& pass, const DiagramGroup& group) {
    char text[kReportLimit + 1];
    FormatMessage(text, kReportLimit, kMsgDuplicateDiagramNames,
                  lpGetMinorTypeName(kMajorDiagram, group.typeNumber), group.name, group.duplicates);
    ReportError(pass, text);
}

// The name followed by "_n", cut before the suffix so that the whole has at most 80 characters.
void BuildCandidate(char (&candidate)[kNameSize], const char* name, int n) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%d", n);
    const std::size_t suffixLength = std::strlen(suffix);
    std::size_t nameLength = strnlen(name, kEntityNameMax);
    // A name of 79 characters with the suffix "_12" would need 82, so it is cut to 77 and the
    // whole has 80.
    if (nameLength + suffixLength > kEntityNameMax) nameLength = kEntityNameMax - suffixLength;
    std::memcpy(candidate, name, nameLength);
    // The extra byte copies the suffix's terminator.
    std::memcpy(candidate + nameLength, suffix, suffixLength + 1);
}

// The first free candidate name, or false when "_1" to "_100" are all taken or the store
// cannot tell (a store failure, reported).
bool FindFreeName(VerifyPass& pass, char (&candidate)[kNameSize], const char* name, int typeNumber,
                  DdId ddId) {
    for (int n = 1; n <= kLastSuffix; ++n) {
        BuildCandidate(candidate, name, n);
        DdId found = 0;
        const int taken =
            ddGetNameExist(lpGetQuotedName(candidate), kMajorDiagram, typeNumber, 0, &found);
        // Must come before the test for 0: a failure would otherwise pass for a taken name, and
        // the loop would go on asking a failed store.
        if (IsStoreFailure(taken)) {
            ReportStoreFailure(pass, kMsgStoreFailedEntity, ddId, taken);
            return false;
        }
        if (taken == 0) return true;
    }
    return false;
}

// Renames one duplicate and puts the iteration back on it. Returns false when it failed.
bool RenameDuplicate(VerifyPass& pass, ScanState& scan, const EntityRecord& record) {
    char oldName[kNameSize];
    // The old name is copied first because the key, the report line and the repositioning below
    // all need it, the last two after the rename.
    CopyBounded(oldName, sizeof oldName, record.name);
    const int typeNumber = record.typeNumber;
    const DdId ddId = record.ddId;
    const char* typeName = lpGetMinorTypeName(kMajorDiagram, typeNumber);

    char newName[kNameSize];
    bool renamed = false;
    if (FindFreeName(pass, newName, oldName, typeNumber, ddId)) {
        KivoKey* oldKey = lpKivoKeyFromCTNA(kMajorDiagram, typeNumber, oldName, nullptr);
        KivoKey* newKey = lpKivoKeyFromCTNA(kMajorDiagram, typeNumber, newName, nullptr);
        // Both keys are made here and destroyed here, whether or not the rename worked.
        renamed = RemoteRename(ddId, oldKey, newKey) != 0;
        DestroyKivoKey(oldKey);
        DestroyKivoKey(newKey);
    }
    // FindFreeName has already reported the store failure, so no second line is written, and the
    // iteration is not repositioned because the caller's loop ends.
    if (StoreFailed(pass)) return false;
    char text[kReportLimit + 1];
    if (renamed) {
        FormatMessage(text, kReportLimit, kMsgDiagramRenamed, typeName, oldName, newName);
        ReportIndentedLine(pass, text);
    } else {
        FormatMessage(text, kReportLimit, kMsgDiagramNotRenamed, typeName, oldName);
        ReportError(pass, text);
    }
    // Uses the old name and the ddId even after a successful rename, so that the walk goes on from
    // the old place among the equal names and not from the new name.
    KIVODBIO_RepositionEntity(scan.controlBlock, oldName, kMajorDiagram, typeNumber,
                              &scan.iterationMask, ddId, kTagDiagrams);
    return renamed;
}

}  // namespace

void MakeDiagramNamesUnique(VerifyPass& pass, ScanState& scan) {
    KIVODBIO_FullMask(&scan.iterationMask, scan.typeMaskDiagrams, nullptr, nullptr);
    EntityRecord& record = scan.entityRecord;
    // Read once for the whole walk. A store failure clears the switch in the pass but not this
    // copy, which is why the loop asks StoreFailed before each entity.
    const bool repair = pass.repairSwitches[kRepairRenameDiagram] != 0;
    // Starts as a group meant to match no diagram, so that the first one met opens a group of its
    // own.
    DiagramGroup group{-1, {}, 0};
    CopyBounded(group.name, sizeof group.name, MessageText(kMsgPlaceholder));
    bool failed = false;

    EntityProgress progress;
    int status = KIVODBIO_FirstEntity(scan.controlBlock, &record, "", 0, 0, &scan.iterationMask,
                                      kTagDiagrams);
    while (status == 0 && !StoreFailed(pass) && TakeNextEntity(pass, progress, record)) {
        if ((record.flags & kEntityFlagSkip) == 0) {
            // The comparison below needs a terminated name.
            record.name[kEntityNameMax] = '\0';
            // For A, A, A, B without repair, the count reaches 2 and is reported when B arrives.
            // With repair, the second and third become A_1 and A_2 if those are free, and the
            // count stays 0, so no group line follows.
            if (record.typeNumber == group.typeNumber && std::strcmp(record.name, group.name) == 0) {
                if (repair) {
                    if (!RenameDuplicate(pass, scan, record)) failed = true;
                } else {
                    ++group.duplicates;
                }
            } else {
                if (group.duplicates > 0) {
                    ReportDuplicateGroup(pass, group);
                    failed = true;
                }
                // The first diagram of a group only sets what the next ones are compared with, and
                // so keeps its name.
                group.typeNumber = record.typeNumber;
                CopyBounded(group.name, sizeof group.name, record.name);
                group.duplicates = 0;
            }
        }
        status = KIVODBIO_NextEntity(scan.controlBlock, &record, "", 0, 0, &scan.iterationMask,
                                     kTagDiagrams);
    }
    if (IsStoreFailure(status)) ReportStoreFailure(pass, kMsgStoreFailedIteration, status);
    // The last group has no following diagram to trigger its report, so it is reported here.
    if (group.duplicates > 0) {
        ReportDuplicateGroup(pass, group);
        failed = true;
    }
    KIVODBIO_DoneEntity(scan.controlBlock, &record, "", 0, 0, &scan.iterationMask, kTagDiagrams);
    // Only ever lowers the result, so a failure noted earlier in the scan is kept. A failure of
    // the iteration itself shows in the pass instead.
    if (failed) scan.scanResult = 0;
}

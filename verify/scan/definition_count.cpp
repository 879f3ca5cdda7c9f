/*
 * Decides from a setting whether the scan checks the relationships of each entity. A limit of zero
 * or less, or a very high one, settles it at once; in between, the definitions are iterated and
 * counted. The iteration uses the mask and the record in ScanState, so it must not run while
 * another one is using them.
 */
#include "verify/scan/definition_count.h"

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_settings.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_pass.h"
#include "verify/scan/entity_progress.h"

namespace {

constexpr int kStringDefinitionLimitKey = 54028;
constexpr int kDefaultDefinitionLimit = 5000;
// From this limit on every repository qualifies, and counting is not worth it.
constexpr int kUncountedDefinitionLimit = 100000;
// The same tag goes to the first, next and done calls of this iteration.
constexpr int kTagCount = 3;

// Counts definitions, stopping as soon as the count passes the limit.
bool DefinitionsWithin(VerifyPass& pass, ScanState& scan, int limit) {
    KIVODBIO_FullMask(&scan.iterationMask, nullptr, nullptr, scan.typeMaskDefinitions);
    EntityRecord& record = scan.entityRecord;
    int count = 0;
    bool within = true;
    EntityProgress progress;
    int status = KIVODBIO_FirstEntity(scan.controlBlock, &record, "", 0, 0, &scan.iterationMask,
                                      kTagCount);
    while (status == 0 && TakeNextEntity(pass, progress, record)) {
        // Entities flagged to be skipped do not count. With a limit of 5000, the 5000th definition
        // is still within it and the 5001st ends the loop.
        if ((record.flags & kEntityFlagSkip) == 0 && ++count > limit) {
            within = false;
            break;
        }
        status = KIVODBIO_NextEntity(scan.controlBlock, &record, "", 0, 0, &scan.iterationMask,
                                     kTagCount);
    }
    // A store failure leaves the answer at true; it is the failed state of the pass that tells of
    // it.
    if (IsStoreFailure(status)) ReportStoreFailure(pass, kMsgStoreFailedIteration, status);
    // Reached on each way out of the loop, the early break included, so that the iteration is
    // closed.
    KIVODBIO_DoneEntity(scan.controlBlock, &record, "", 0, 0, &scan.iterationMask, kTagCount);
    return within;
}

}  // namespace

void DecidePerEntityRelationshipCheck(VerifyPass& pass, ScanState& scan) {
    const int limit = KivoDUtils_ReadSettingInt(MessageText(kMsgVerifySettingsSection),
                                                lpStringAddress(kStringDefinitionLimitKey),
                                                kDefaultDefinitionLimit, nullptr);
    // Zero or a negative limit turns the check off without reading a definition.
    if (limit <= 0) {
        pass.perEntityRelationshipCheck = 0;
    } else if (limit >= kUncountedDefinitionLimit) {
        pass.perEntityRelationshipCheck = 1;
    } else {
        pass.perEntityRelationshipCheck = DefinitionsWithin(pass, scan, limit) ? 1 : 0;
    }
}

/*
 * Detects where a run of definitions with equal type number and name ends and has that run
 * evaluated.
 */
#include "verify/content/definition_group.h"

#include <cstring>

#include "frame/report_format.h"
#include "verify/content/duplicate_keys.h"
#include "verify/run/verify_pass.h"

void FollowDefinitionGroup(VerifyPass& pass, ScanState& scan, const ScannedEntity& definition) {
    PreviousDefinition& previous = scan.previousDefinition;
    const bool sameGroup = previous.majorType == kMajorDefinition &&
                           previous.typeNumber == definition.typeNumber &&
                           std::strcmp(previous.name, definition.name) == 0;
    // This must come before the new definition's key is collected, or keys of two groups would be
    // compared with each other.
    if (!sameGroup) ReportDuplicateKeys(pass, scan.definitionGroup);
    previous.majorType = definition.majorType;
    previous.typeNumber = definition.typeNumber;
    CopyBounded(previous.name, sizeof previous.name, definition.name);
}

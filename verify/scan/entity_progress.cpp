/*
 * Lets a loop over the entities go on only while the host wants it to and the iteration advances.
 * Each record's key is compared with the one kept from the record before, field by field, and the
 * first field that differs decides. An equal key is refused too; an accepted key replaces the kept
 * one.
 */
#include "verify/scan/entity_progress.h"

#include <cstring>

#include "verify/run/store_failure.h"
#include "verify/run/verify_pass.h"

namespace {

// Names compare as the store compares them: byte by byte, unsigned, a prefix first.
int CompareNames(const char* a, const char* b) {
    // The bound keeps the scan inside a name that has no terminator. "AB" against "ABC" agrees
    // over 2 bytes, so the lengths decide and the result is -1.
    const std::size_t lengthA = strnlen(a, kEntityNameMax + 1);
    const std::size_t lengthB = strnlen(b, kEntityNameMax + 1);
    const int common = std::memcmp(a, b, lengthA < lengthB ? lengthA : lengthB);
    if (common != 0) return common;
    return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}

bool IsAbove(const EntityProgress& last, const EntityRecord& record) {
    if (record.majorType != last.majorType) return record.majorType > last.majorType;
    if (record.typeNumber != last.typeNumber) return record.typeNumber > last.typeNumber;
    const int names = CompareNames(record.name, last.name);
    if (names != 0) return names > 0;
    return record.ddId > last.ddId;
}

}  // namespace

bool TakeNextEntity(VerifyPass& pass, EntityProgress& progress, const EntityRecord& record) {
    if (EndPassIfHostQuits(pass)) return false;
    if (progress.started && !IsAbove(progress, record)) {
        ReportIterationStuck(pass, record);
        return false;
    }
    progress.started = true;
    progress.majorType = record.majorType;
    progress.typeNumber = record.typeNumber;
    const std::size_t length = strnlen(record.name, sizeof record.name);
    std::memcpy(progress.name, record.name, length);
    progress.name[length] = '\0';
    progress.ddId = record.ddId;
    return true;
}

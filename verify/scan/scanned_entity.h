// What the per-entity loop keeps of the entity it is checking, apart from the record that
// store calls on other entities may overwrite.
#pragma once

#include "frame/host/records.h"

constexpr std::size_t kScannedNameSize = 84;

struct ScannedEntity {
    char name[kScannedNameSize];
    int majorType;
    int typeNumber;
    int minorType;
    DdId ddId;
    int memoStatus;   // result of the memo read; 0: the memo buffer holds the entity's memo
};

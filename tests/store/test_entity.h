// An entity as a test writes it into a new encyclopedia, with its memo, and the writing of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "frame/host/records.h"
#include "host/store/encyclopedia.h"

namespace kivotest {

struct TestEntity {
    int major;
    int type;
    std::string name;
    DdId ddId;
    std::string memo = {};     // stored when not empty
    std::uint8_t flags = 0;
    bool memoMissing = false;  // the entity names a memo that the store lacks
};

// Adds the entity, and its memo when it has one, to the encyclopedia being written.
inline void WriteTestEntity(kivohost::EncyclopediaWriter& writer, const TestEntity& entity) {
    EntityRecord record;
    std::memset(&record, 0, sizeof record);
    record.majorType = static_cast<std::uint16_t>(entity.major);
    record.minorType = static_cast<std::uint16_t>(entity.type);
    record.typeNumber = entity.type;
    std::strncpy(record.name, entity.name.c_str(), kEntityNameMax);
    record.ddId = entity.ddId;
    record.flags = entity.flags;
    std::string error;
    std::uint32_t memoReference = 0;
    if (entity.memoMissing) {
        memoReference = entity.ddId + 500000;
    } else if (!entity.memo.empty()) {
        memoReference = entity.ddId;
        ASSERT_TRUE(writer.WriteMemo(memoReference, entity.memo, &error)) << error;
    }
    ASSERT_TRUE(writer.WriteEntity(record, memoReference, &error)) << error;
}

}  // namespace kivotest

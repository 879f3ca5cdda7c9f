// A fresh encyclopedia in a temporary folder, attached and opened as the host's current one,
// and small helpers to fill it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "host/settings/host_settings.h"
#include "host/store/encyclopedia.h"

namespace kivotest {

// Gives a test an encyclopedia of its own in a new temporary folder and the helpers to fill it.
// SetUp makes the folder and fetches the control block, one of the CreateAndOpen methods then
// creates, attaches and opens the store, and the Add helpers write through that same block.
// MakeRecord zeroes a record before filling it, so fields it does not set are 0. TearDown closes
// the databases before it clears the block and removes the folder.
inline EntityRecord MakeRecord(DdId ddId, int major, int type, const char* name) {
    EntityRecord record{};
    record.ddId = ddId;
    record.majorType = static_cast<std::uint16_t>(major);
    record.minorType = static_cast<std::uint16_t>(type);
    record.typeNumber = type;
    std::strncpy(record.name, name, kEntityNameMax);
    return record;
}

struct RelRecord {
    DdId from;
    DdId to;
    int type;
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the six X characters in place with the name
        // it chose.
        char pattern[] = "/tmp/kivo-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        cb_ = KIVODBIO_GetControlBlock();
    }

    void TearDown() override {
        // A name set by CreateAndOpenNamed would otherwise still resolve in the next test.
        kivohost::ClearHostSettingOverrides();
        Close_dB3_Databases(0);
        std::memset(cb_, 0, sizeof *cb_);
        std::error_code ec;
        // The overload with an error code does not throw when something cannot be removed.
        std::filesystem::remove_all(root_, ec);
    }

    std::string Folder() const { return root_ + "/ency"; }
    kivohost::EncyclopediaLocation Location() const { return {false, Folder()}; }

    // Creates a directory store, attaches it and opens it.
    void CreateAndOpen(bool filesViaStore = false) {
        std::string error;
        ASSERT_TRUE(kivohost::CreateEncyclopedia(Location(), filesViaStore, &error)) << error;
        ASSERT_TRUE(kivohost::AttachEncyclopedia(Location(), &error)) << error;
        // The path comes from the control block, so attaching has to come first.
        ASSERT_EQ(Open_dB3_Databases(cb_->storePath, 0, 0, 1), 0);
    }

    // Creates a store addressed by name (resolved through the host settings), attaches it
    // and opens it.
    void CreateAndOpenNamed(const std::string& name) {
        // Has to precede the creation, because the location below holds the name and not the path.
        kivohost::OverrideHostSetting(kivohost::kEncyclopediasSection, name,
                                      root_ + "/named/store.db");
        const kivohost::EncyclopediaLocation where{true, name};
        std::string error;
        ASSERT_TRUE(kivohost::CreateEncyclopedia(where, false, &error)) << error;
        ASSERT_TRUE(kivohost::AttachEncyclopedia(where, &error)) << error;
        ASSERT_EQ(Open_dB3_Databases(cb_->storePath, 0, 0, 1), 0);
    }

    // Takes the record by value, so a number the store assigns does not reach the caller.
    void AddEntity(EntityRecord record, const char* memo = "") {
        ASSERT_EQ(Add_dB_Entity(cb_, &record, memo, 0), 0) << record.name;
    }

    void AddRelationships(std::initializer_list<RelRecord> records) {
        for (const auto& r : records) {
            ASSERT_EQ(KIVODBIO_AddRelationship(cb_, r.from, r.to, r.type, 0, 0), 0);
        }
    }

    std::string root_;
    ControlBlock* cb_ = nullptr;
};

}  // namespace kivotest

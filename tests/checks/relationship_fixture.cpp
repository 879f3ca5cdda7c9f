/*
 * Writes raw relationship records into an encyclopedia folder, reads the live ones back, and
 * starts a pass and opens the store for tests that call a check directly. OpenForChecks goes
 * through PrepareRun, so the pass exists before the store opens, and storeOpen_ carries the open
 * state on to CloseStore and TearDown. Raw records go in through a writer of their own, which ends
 * with a commit.
 */
#include "tests/checks/relationship_fixture.h"

#include <algorithm>
#include <cstring>

#include "frame/host/kivo_store.h"

namespace verifytest {

void StoreChecksFixture::TearDown() {
    CloseStore();
    VerifyFixture::TearDown();
}

// An ASSERT that fails here ends this helper, not the calling test, which runs on with the failure
// recorded.
void StoreChecksFixture::WriteRawRelationships(
    const std::vector<kivohost::RawRelationship>& records) {
    const kivohost::EncyclopediaLocation where{false, folder_};
    std::string error;
    kivohost::EncyclopediaWriter writer;
    ASSERT_TRUE(writer.Begin(where, &error)) << error;
    for (const kivohost::RawRelationship& record : records) {
        ASSERT_TRUE(writer.WriteRelationship(record, &error)) << error;
    }
    ASSERT_TRUE(writer.Commit(&error)) << error;
}

std::vector<RelRecord> StoreChecksFixture::LiveRecords() const {
    kivohost::EncyclopediaContent content;
    std::string error;
    EXPECT_TRUE(kivohost::ReadEncyclopedia({false, folder_}, &content, &error)) << error;
    std::vector<RelRecord> live;
    for (const kivohost::RawRelationship& rel : content.relationships) {
        if (!rel.deleted) live.emplace_back(rel.fromEnd, rel.toEnd, rel.type);
    }
    std::sort(live.begin(), live.end());
    return live;
}

void StoreChecksFixture::PrepareRun(const std::vector<int>& repairSwitches) {
    VerifyPass& pass = StartPass();
    for (int repairSwitch : repairSwitches) pass.repairSwitches[repairSwitch] = 1;
}

void StoreChecksFixture::OpenForChecks(const std::vector<int>& repairSwitches) {
    PrepareRun(repairSwitches);
    ASSERT_EQ(Open_dB3_Databases(StorePath(), 0, 0, 0), 0);
    storeOpen_ = true;
}

void StoreChecksFixture::CloseStore() {
    if (storeOpen_) Close_dB3_Databases(0);
    // Clearing the flag makes a second close harmless, as when a test closes the store and
    // TearDown follows.
    storeOpen_ = false;
}

const char* StoreChecksFixture::StorePath() {
    std::memset(path_, 0, sizeof path_);
    // Copying at most the size less two, over zeroed bytes, leaves the path terminated; a longer
    // folder name is cut.
    std::strncpy(path_, folder_.c_str(), sizeof path_ - 2);
    return path_;
}

}  // namespace verifytest

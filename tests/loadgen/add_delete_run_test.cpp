// A run of add-definition and delete-definition sessions driven by the tick through the host's
// own locks and edit sessions: definitions are created and deleted again in creation order,
// every operation is logged, and the encyclopedia is sound afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/host/kivo_store.h"
#include "frame/kivoverify.h"
#include "host/store/encyclopedia.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/pools.h"
#include "loadgen/run/timer_tick.h"
#include "tests/loadgen/start_fixture.h"

namespace loadgentest {
namespace {

struct MemoEntity {
    int type;
    const char* name;
    DdId ddId;
    const char* memo;
};

// Two definitions with their GUIDs and every checked reference filled: sound as they stand.
const MemoEntity kSoundStore[] = {
    {22, "Main", 1, "[[[GUID]]]\r\n6f9619ff-8b86-d011-b42d-00c04fc964f1\r\n"},
    {15, "Orders", 2,
     "[[[GUID]]]\r\n6f9619ff-8b86-d011-b42d-00c04fc964f2\r\n[[[Kept In]]]\r\nMain\r\n"},
};

class AddDeleteRunTest : public StartFixture {
protected:
    void WriteSoundStore() {
        std::vector<StoreEntity> entities;
        for (const MemoEntity& entity : kSoundStore) {
            entities.push_back(
                {kMajorDefinition, entity.type, entity.name, entity.ddId, entity.memo});
        }
        WriteStore(entities);
    }
};

TEST_F(AddDeleteRunTest, AddsAndDeletesThroughTheTickLeaveTheEncyclopediaSound) {
    WriteSoundStore();
    WriteRunSettings(
        "TraceLog=4\nSeed=3\nDuration=0\n"
        "[Diagram]\nSessions=0\n[Definition]\nSessions=0\n[Browser]\nSessions=0\n"
        "[Refresh]\nSessions=0\n[FKProp]\nSessions=0\n"
        "[AddDefinition]\nSessions=2\nIntervalMin=1\nIntervalMax=3\n"
        "[DeleteDefinition]\nSessions=1\nIntervalMin=2\nIntervalMax=4\nStartDelay=10\n");
    ASSERT_EQ(Start(), 1);
    ControlBlock* cb = KIVODBIO_GetControlBlock();
    ASSERT_EQ(Open_dB3_Databases(cb->storePath, 0, 0, 1), 0);
    for (int i = 0; i < 80; ++i) MyTimerProc(kTestWindow, 0x113, kLoadTimerId, 0);
    const int added = run_.pools.added.addIndex;
    const int deleted = run_.pools.added.deleteIndex;
    const DdId* ids = run_.pools.added.pool.ids.get();
    std::vector<DdId> ring(ids, ids + added);
    ASSERT_EQ(KivoStopLoadGeneration(kTestWindow), 1);
    EXPECT_GT(deleted, 0);
    EXPECT_GT(added, deleted);
    EXPECT_EQ(CountRunLogLines("] Add Definition ("), added);
    EXPECT_EQ(CountRunLogLines("] Delete Definition ("), deleted);
    // Deleted in creation order: the first ones are gone, the rest are there.
    for (int i = 0; i < added; ++i) {
        EXPECT_EQ(KIVODBIO_EntityExistsByID(cb, ring[i], 0), i < deleted ? kStoreMissing : 0)
            << "slot " << i << " ddId " << ring[i];
    }
    Close_dB3_Databases(0);
    EXPECT_EQ(VerifyErrors(), 0) << ::testing::PrintToString(reportLines_);
}

}  // namespace
}  // namespace loadgentest

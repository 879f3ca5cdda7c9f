// A store call whose database fails says so: never "missing" or "end", and the store keeps
// the database's own error text for the caller.
#include <functional>
#include <string>

#include "tests/store/store_fixture.h"
#include "tests/verify/store_injection.h"

namespace kivotest {
namespace {

using verifytest::FailingRead;
using verifytest::StoreInjection;

// Makes reads of the store's database fail on purpose and checks what the store's calls return and
// which text they leave for KIVODBIO_GetLastError. A test fills a small store through
// CreateSample, aims a StoreInjection at one kind of read by way of the database path, makes the
// call and removes the injection again. The parameterized test runs its call once before the
// failure and once after it, so that the two results can be compared. The change count test needs
// no injection and compares counter values instead.
constexpr DdId kEntity = 1;    // Add_dB_Entity numbers from the counter: the first is 1
constexpr DdId kOther = 2;

// The buffer is filled to its full size first and then cut to the length the call returns, so that
// length has to lie between 0 and size. No text gives an empty string.
std::string LastError(int size = 1024) {
    std::string text(static_cast<std::size_t>(size), '\0');
    const int length = KIVODBIO_GetLastError(nullptr, text.data(), size);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

class StoreFailureTest : public StoreTest {
protected:
    // Two entities with memos, related to each other, and a file kept in the database.
    void CreateSample() {
        // Passing true has the encyclopedia keep files in its database, which the file test needs:
        // its injected failure has to reach D.DGX.
        CreateAndOpen(true);
        // The records carry number 0 and the store assigns the real one. A has to be added before
        // B, or kEntity and kOther would name the wrong entities.
        AddEntity(MakeRecord(0, kMajorDefinition, 15, "A"), "memo A");
        AddEntity(MakeRecord(0, kMajorDefinition, 15, "B"), "memo B");
        AddRelationships({{kEntity, kOther, 10}, {kOther, kEntity, 11}});
        const HFILE file = KIVODBIO_EncyFileCreate_FileHandle(cb_, "D.DGX", 0);
        ASSERT_NE(file, HFILE_ERROR);
        ASSERT_EQ(KIVODBIO_EncyFileClose_FileHandle(cb_, file), 0);
    }
    std::string DatabasePath() const { return Folder() + "/kivo.db"; }
};

struct CallCase {
    const char* label;
    FailingRead read;
    long long key;
    // Such a result after the injection would hide the failure, which is why it is pinned down
    // first.
    int before;  // what the call gives before the failure: done, missing or end
    // Runs twice in one test, so it must leave the store as it found it.
    std::function<int(ControlBlock*)> call;
};

class FailingCallTest : public StoreFailureTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(FailingCallTest, FailureIsNeitherMissingNorEndAndCarriesTheDatabaseText) {
    const CallCase& c = GetParam();
    CreateSample();
    // Shows that the call works on a sound store. Without this, a call that fails for some other
    // reason could pass the check below.
    EXPECT_EQ(c.call(cb_), c.before);
    StoreInjection injection(DatabasePath());
    injection.Inject(c.read, c.key);

    const int result = c.call(cb_);

    EXPECT_TRUE(IsStoreFailure(result)) << result;
    // The text has to come from the database itself, with the file it concerns, and not be a
    // general message of the store.
    EXPECT_NE(LastError().find("kivo.db: malformed JSON"), std::string::npos) << LastError();
    injection.Remove();
}

EntityRecord g_record;
char g_memo[kMemoBufferSize];

// Walks the relationships to the end and returns the code that stopped the walk, be it missing,
// end or a failure. KIVODBIO_DoneRelationship runs on every path, and its own result is dropped so
// that it cannot replace that code.
int ReadRelationships(ControlBlock* cb, DdId keyEnd, int mode) {
    DdId other = 0;
    DdId key = keyEnd;
    std::uint16_t type = 0;
    int result = KIVODBIO_FirstRelationship(cb, &other, &type, &key, 0, nullptr, mode, 0);
    while (result == 0) {
        result = KIVODBIO_NextRelationship(cb, &other, &type, &key, 0, nullptr, mode, 0);
    }
    KIVODBIO_DoneRelationship(cb, &other, &type, &key, 0, nullptr, mode, 0);
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FailingCallTest,
    ::testing::Values(
        CallCase{"EntityIteration", FailingRead::kEntityRow, kOther, kStoreEnd,
                 [](ControlBlock* cb) {
                     EntityTypeMask mask{};
                     unsigned char all[kDefinitionTypeTableSize];
                     std::memset(all, 1, sizeof all);
                     KIVODBIO_FullMask(&mask, nullptr, nullptr, all);
                     int result = KIVODBIO_FirstEntity(cb, &g_record, "", 0, 0, &mask, 0);
                     // The injected row belongs to entity 2, so a failure during the walk has to
                     // end the loop with its own code and not with kStoreEnd.
                     while (result == 0) {
                         result = KIVODBIO_NextEntity(cb, &g_record, "", 0, 0, &mask, 0);
                     }
                     return result;
                 }},
        CallCase{"EntityById", FailingRead::kEntityById, 999, kStoreMissing,
                 [](ControlBlock* cb) { return KIVODBIO_EntityExistsByID(cb, 999, 0); }},
        CallCase{"Memo", FailingRead::kMemo, kEntity, 0,
                 [](ControlBlock* cb) {
                     // Makes entity 1 the current one, since the memo call is given no identifier.
                     // Its result is not looked at; the memo read alone decides the case.
                     KIVODBIO_FirstEntityByID(cb, &g_record, kEntity, 0);
                     return KIVODBIO_ReadEntityMemo(cb, g_memo, 0);
                 }},
        CallCase{"RelationshipsOfAnEntity", FailingRead::kRelationshipRow, kEntity, kStoreMissing,
                 [](ControlBlock* cb) { return ReadRelationships(cb, kEntity, kRelModeMasked); }},
        CallCase{"EveryRelationship", FailingRead::kRelationshipRow, kOther, kStoreMissing,
                 [](ControlBlock* cb) { return ReadRelationships(cb, 0, kRelModeAll); }},
        CallCase{"NameCheck", FailingRead::kEntityRow, kEntity, 1,
                 [](ControlBlock*) {
                     DdId found = 0;
                     return ddGetNameExist("\"A\"", kMajorDefinition, 15, 0, &found);
                 }},
        CallCase{"IdentityCounter", FailingRead::kCounter, 0, 0,
                 [](ControlBlock* cb) {
                     std::uint32_t counter = 0;
                     return KIVODBIO_ReadIdentityCounter(cb->storePath, 0, &counter);
                 }}),
    [](const ::testing::TestParamInfo<CallCase>& info) { return std::string(info.param.label); });

TEST_F(StoreFailureTest, FileThatCannotBeReadIsToldApartFromAnAbsentOne) {
    CreateSample();
    EXPECT_EQ(KIVODBIO_EncyFileOpen_FileHandle(cb_, "ABSENT.DGX", kEncyFileRead), HFILE_ERROR);
    // Both opens return HFILE_ERROR, so the error text is what tells them apart: empty for an
    // absent file, the database's words for a failed read.
    EXPECT_EQ(LastError(), "");
    StoreInjection injection(DatabasePath());
    injection.Inject(FailingRead::kFile, 0);

    EXPECT_EQ(KIVODBIO_EncyFileOpen_FileHandle(cb_, "D.DGX", kEncyFileRead), HFILE_ERROR);

    EXPECT_NE(LastError().find("malformed JSON"), std::string::npos) << LastError();
    injection.Remove();
}

TEST_F(StoreFailureTest, ErrorTextIsCutToTheBuffer) {
    CreateSample();
    StoreInjection injection(DatabasePath());
    injection.Inject(FailingRead::kCounter, 0);
    EXPECT_EQ(ddGetIdentityPath_inner(cb_->storePath, 0, 0), 0u);
    const std::string whole = LastError();
    // The text must be longer than the 8-byte buffer, or nothing would be cut.
    ASSERT_GT(whole.size(), 8u);

    char buffer[8];
    // With no zero byte in the buffer beforehand, the terminator after the seven characters must
    // come from the call.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(KIVODBIO_GetLastError(cb_, buffer, sizeof buffer), 7);
    EXPECT_EQ(std::string(buffer), whole.substr(0, 7));
    EXPECT_EQ(KIVODBIO_GetLastError(cb_, buffer, 0), 0);
    EXPECT_EQ(KIVODBIO_GetLastError(cb_, nullptr, 8), 0);
    injection.Remove();
}

TEST_F(StoreFailureTest, ChangeCountGrowsWithChangesOnly) {
    CreateSample();
    // Taken after CreateSample, whose own additions are changes too.
    const std::uint32_t before = KIVODBIO_GetChangeCount();
    EXPECT_EQ(ReadRelationships(cb_, kEntity, kRelModeMasked), kStoreMissing);
    EXPECT_EQ(KIVODBIO_DeleteRelationship(cb_, kEntity, 999, 0, 0), kStoreMissing);
    EXPECT_EQ(KIVODBIO_GetChangeCount(), before);

    EXPECT_EQ(KIVODBIO_DeleteRelationship(cb_, kEntity, kOther, 10, 0), 0);
    // Entity 2 still has its type 11 relationship to entity 1 here, yet the deletion adds one to
    // the count: one for the relationship above and one for the entity make before + 2.
    EXPECT_EQ(KIVODBIO_DeleteEntity(cb_, kOther, 0), 0);

    EXPECT_EQ(KIVODBIO_GetChangeCount(), before + 2);
}

}  // namespace
}  // namespace kivotest

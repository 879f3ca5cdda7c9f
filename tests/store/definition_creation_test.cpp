// Creating definitions from a key and memo, finding them by qualified name and by key, and
// the relationships their reference attributes call for; what is created passes verification.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_store.h"
#include "host/store/lock_files.h"
#include "tests/numbered_message.h"
#include "tests/verify/verify_fixture.h"

namespace {


// Runs the definition services on a small encyclopedia of two tables and a data store, then checks
// the outcome by lookup, by reading records directly, and by verification. SetUp writes the
// encyclopedia before opening it; each test then creates definitions from a key and a memo.
// VerifyErrors closes the store, so it comes after all other store access in a test. Creating a
// definition and relating it are separate steps: relationships come from
// ProcessReferenceAttributes.
constexpr int kTable = 15;
constexpr int kGeneric = 4;
constexpr int kDataStore = 22;
constexpr int kColumn = 105;
constexpr int kUnknownType = 1300;
constexpr int kRelKeptIn = 44;
constexpr int kRelColumnOfTable = 40;
constexpr int kDefinitionExists = 2;

constexpr DdId kOrders = 1;
constexpr DdId kItems = 2;
constexpr DdId kMainStore = 3;
constexpr DdId kFirstNew = 1001;  // the identity counter stands at 1000

using Key = std::unique_ptr<KivoKey, decltype(&DestroyKivoKey)>;
using Records = std::vector<std::pair<DdId, int>>;

std::string Memo(const std::vector<std::pair<std::string, std::string>>& attributes) {
    std::string memo;
    // Each attribute becomes a bracketed name line and a value line, in the order given. An empty
    // value leaves an empty line: {"GUID", ""} gives "[[[GUID]]]\r\n\r\n".
    for (const auto& [name, value] : attributes) memo += "[[[" + name + "]]]\r\n" + value + "\r\n";
    return memo;
}

class DefinitionCreationTest : public verifytest::VerifyFixture {
protected:
    void SetUp() override {
        VerifyFixture::SetUp();
        // Every reference that verification checks is filled, so that only what the services
        // write can make it find fault.
        AddEntity({kMajorDefinition, kTable, "Orders", kOrders,
                   Memo({{"GUID", Guid(1)}, {"Kept In", "Main"}})});
        AddEntity({kMajorDefinition, kTable, "Items", kItems,
                   Memo({{"GUID", Guid(2)}, {"Kept In", "Main"}})});
        AddEntity({kMajorDefinition, kDataStore, "Main", kMainStore, Memo({{"GUID", Guid(3)}})});
        // The entities must all be added before this, and the file must exist before the store is
        // opened below.
        WriteEncyclopedia();
        cb_ = KIVODBIO_GetControlBlock();
        ASSERT_EQ(Open_dB3_Databases(cb_->storePath, 0, 0, 1), 0);
    }
    void TearDown() override {
        // Tests that verify or start with a closed store arrive here with it closed already, so a
        // second close has to be harmless.
        Close_dB3_Databases(0);
        VerifyFixture::TearDown();
    }

    static std::string Guid(int n) {
        // The fixed part has 35 characters, so n must be a single digit to give the 36 of a GUID.
        return "6f9619ff-8b86-d011-b42d-00c04fc964f" + std::to_string(n);
    }

    static Key MakeKey(int type, const char* name, const std::string& memo) {
        // The key is built with the memo because the name alone may not be unique: columns of one
        // name differ by their Parent Name attribute. The deleter hands the key back to the
        // library that made it.
        return Key(lpKivoKeyFromCTNA(kMajorDefinition, type, name, memo.c_str()), &DestroyKivoKey);
    }

    // Creates the definition and returns its ddId as the key lookup tells it.
    DdId Create(int type, const char* name, const std::string& memo) {
        Key key = MakeKey(type, name, memo);
        EXPECT_EQ(CreateDefinitionFromKeyAndMemo(key.get(), memo.c_str()), 0) << name;
        DdId ddId = 0;
        // Starts at a value the checks do not accept, so a lookup that leaves it untouched fails.
        int status = -1;
        EXPECT_EQ(GetLockddIdAndStatusByKey(0, key.get(), &ddId, &status, memo.c_str()), 0);
        const DdId keyId = key->ddId;  // a packed field: copied before it is compared
        EXPECT_EQ(keyId, ddId);
        EXPECT_EQ(status, 0);
        return ddId;
    }

    DdId Find(int type, const char* qualifiedName, int* result) {
        DdId ddId = 0;
        *result = FindDefinition(0, qualifiedName, &type, &ddId);
        return ddId;
    }

    // Every live relationship record whose key end is `ddId`: (other end, type).
    Records RecordsOf(DdId ddId) {
        Records records;
        // First, Next and Done share these variables, and each step of the walk overwrites them.
        // The parameter ddId stays as it was.
        DdId keyEnd = ddId;
        DdId other = 0;
        std::uint16_t type = 0;
        int status = KIVODBIO_FirstRelationship(cb_, &other, &type, &keyEnd, 0, nullptr,
                                                kRelModeMasked, 0);
        while (status == 0) {
            records.emplace_back(other, type);
            status = KIVODBIO_NextRelationship(cb_, &other, &type, &keyEnd, 0, nullptr,
                                               kRelModeMasked, 0);
        }
        // Ends the walk also when First found nothing, so none is left open for the next one.
        KIVODBIO_DoneRelationship(cb_, &other, &type, &keyEnd, 0, nullptr, kRelModeMasked, 0);
        // Sorted, so that expected lists do not depend on the order in which the store returns
        // records.
        std::sort(records.begin(), records.end());
        return records;
    }

    // Verification of the store as the services left it: the number of errors.
    int VerifyErrors() {
        // Verification opens the encyclopedia on its own, so the test's hold on it is given up
        // first.
        Close_dB3_Databases(0);
        const int errors = RunVerify(0);
        for (const std::string& line : lines_) {
            // rfind with position 0 tests for a prefix. Each error line becomes a failure of its
            // own, so the log names the cause and not just the count.
            if (line.rfind("    " + Numbered(kMsgErrorLine), 0) == 0) ADD_FAILURE() << line;
        }
        return errors;
    }

    ControlBlock* cb_ = nullptr;
};

TEST_F(DefinitionCreationTest, CreatedDefinitionIsFoundByNameAndKeyAndPassesVerification) {
    const std::string memo = Memo({{"Description", "billing"}});
    EXPECT_EQ(Create(kGeneric, "Billing", memo), kFirstNew);
    int result = -99;
    EXPECT_EQ(Find(kGeneric, "Billing", &result), kFirstNew);
    EXPECT_EQ(result, 0);
    // The same name of another type is another definition.
    Find(kTable, "Billing", &result);
    EXPECT_EQ(result, kStoreMissing);
    // A second creation of an equal key is refused and changes nothing.
    Key again = MakeKey(kGeneric, "Billing", memo);
    EXPECT_EQ(CreateDefinitionFromKeyAndMemo(again.get(), memo.c_str()), kDefinitionExists);
    // The id directly after the first shows that the refused creation used none up.
    EXPECT_EQ(Create(kGeneric, "Billing 2", memo), kFirstNew + 1);
    // Verification finds each with a GUID of its own, though the memos gave none.
    EXPECT_EQ(VerifyErrors(), 0);
    EXPECT_EQ(CountErrors(kMsgMissingGuid), 0);
}

TEST_F(DefinitionCreationTest, QualifiedNamesTellApartDefinitionsOfOneName) {
    const DdId ordersId =
        Create(kColumn, "Id", Memo({{"Parent Name", "Orders"}, {"Domain", "Text"}}));
    const DdId itemsId = Create(kColumn, "Id", Memo({{"Parent Name", "Items"}, {"Domain", "Text"}}));
    ASSERT_NE(ordersId, itemsId);
    struct Case {
        const char* name;
        int result;
        DdId ddId;
    };
    // The part before the dot names the parent and may stand in quotes. A bare "Id" is missing
    // although two columns bear that name, and an unclosed quote is a miss, not an error of
    // another kind.
    const Case cases[] = {
        {"Orders.Id", 0, ordersId},
        {"Items.Id", 0, itemsId},
        {"\"Items\".Id", 0, itemsId},
        {"Other.Id", kStoreMissing, 0},
        {"Id", kStoreMissing, 0},
        {"\"Orders.Id", kStoreMissing, 0},
    };
    for (const Case& c : cases) {
        int result = -99;
        // Find starts its ddId at 0, so a miss must not leave a stray id there.
        EXPECT_EQ(Find(kColumn, c.name, &result), c.ddId) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
    EXPECT_EQ(VerifyErrors(), 0);
}

TEST_F(DefinitionCreationTest, GivenGuidIsKeptAndEmptyOneReplaced) {
    // The fixture's entities use GUIDs 1 to 3, so 4 does not clash with them in verification.
    const DdId kept = Create(kGeneric, "Kept", Memo({{"GUID", Guid(4)}}));
    const DdId replaced = Create(kGeneric, "Replaced", Memo({{"GUID", ""}}));
    char memo[kMemoBufferSize];
    char value[65];
    EntityRecord record{};
    ASSERT_EQ(KIVODBIO_FirstEntityByID(cb_, &record, kept, 0), 0);
    // ReadEntityMemo takes no id: it reads the memo of the entity found last, so the lookup must
    // come directly before it.
    ASSERT_EQ(KIVODBIO_ReadEntityMemo(cb_, memo, 0), 0);
    GetAttributeValue(memo, "GUID", value, sizeof value);
    EXPECT_EQ(std::string(value), Guid(4));
    ASSERT_EQ(KIVODBIO_FirstEntityByID(cb_, &record, replaced, 0), 0);
    ASSERT_EQ(KIVODBIO_ReadEntityMemo(cb_, memo, 0), 0);
    GetAttributeValue(memo, "GUID", value, sizeof value);
    // 32 hex digits and 4 dashes. The value itself is made anew on each run, so only its length
    // can be checked.
    EXPECT_EQ(std::string(value).size(), 36u);
    EXPECT_EQ(VerifyErrors(), 0);
}

TEST_F(DefinitionCreationTest, DefinitionAnEditorHoldsHasStatusOne) {
    const std::string memo = Memo({{"Description", "x"}});
    const DdId ddId = Create(kGeneric, "Held", memo);
    const std::string lock = kivohost::store::EntityLockName(ddId);
    // Holding the lock stands for an open editor. The lookup still succeeds and gives the ddId;
    // only the status changes from 0 to 1.
    ASSERT_TRUE(kivohost::store::TakeStoreLock(lock));
    Key key = MakeKey(kGeneric, "Held", memo);
    DdId found = 0;
    int status = 0;
    EXPECT_EQ(GetLockddIdAndStatusByKey(0, key.get(), &found, &status, memo.c_str()), 0);
    EXPECT_EQ(found, ddId);
    EXPECT_EQ(status, 1);
    // Released by hand, as neither Key nor the fixture knows about this lock.
    kivohost::store::ReleaseStoreLock(lock);
    Key missing = MakeKey(kGeneric, "Nobody", memo);
    EXPECT_EQ(GetLockddIdAndStatusByKey(0, missing.get(), &found, &status, memo.c_str()),
              kStoreMissing);
}

TEST_F(DefinitionCreationTest, ReferenceAttributesRelateBothRecordsOnce) {
    const std::string tableMemo = Memo({{"Kept In", "Main"}, {"Description", "x"}});
    const DdId table = Create(kTable, "Lines", tableMemo);
    const std::string columnMemo = Memo({{"Parent Name", "Lines"}, {"Domain", "Nowhere"}});
    const DdId column = Create(kColumn, "Qty", columnMemo);
    // The second pass meets the relationships of the first and must add none, so each record is
    // expected once below.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(ProcessReferenceAttributes(kMajorDefinition, kTable, table, "Lines",
                                             tableMemo.c_str()),
                  0);
        EXPECT_EQ(ProcessReferenceAttributes(kMajorDefinition, kColumn, column, "Qty",
                                             columnMemo.c_str()),
                  0);
    }
    // A domain that does not exist ties nothing.
    EXPECT_EQ(RecordsOf(table), (Records{{kMainStore, kRelKeptIn},
                                         {column, ReverseRelType(kRelColumnOfTable)}}));
    // A relationship is stored as two records, one from each end, the far one with the reversed
    // type. Orders and Items also name Main in their memos but were never processed, so only the
    // new table appears.
    EXPECT_EQ(RecordsOf(kMainStore), (Records{{table, ReverseRelType(kRelKeptIn)}}));
    EXPECT_EQ(RecordsOf(column), (Records{{table, kRelColumnOfTable}}));
    EXPECT_EQ(VerifyErrors(), 0);
}

TEST_F(DefinitionCreationTest, StaleDdIdRelatesNothing) {
    const std::string memo = Memo({{"Kept In", "Main"}});
    const DdId table = Create(kTable, "Lines", memo);
    // The ddId exists but bears another name; the next call has the right name with an id nobody
    // has. Both must agree before anything is written.
    EXPECT_EQ(ProcessReferenceAttributes(kMajorDefinition, kTable, table, "Renamed", memo.c_str()),
              kStoreMissing);
    EXPECT_EQ(ProcessReferenceAttributes(kMajorDefinition, kTable, 999, "Lines", memo.c_str()),
              kStoreMissing);
    EXPECT_TRUE(RecordsOf(table).empty());
}

TEST_F(DefinitionCreationTest, ClosedStoreIsOpenedForTheCallAndLeftClosed) {
    Close_dB3_Databases(0);
    const std::string memo = Memo({{"Description", "x"}});
    // Create makes two service calls, and each has to open the store for itself.
    EXPECT_EQ(Create(kGeneric, "Billing", memo), kFirstNew);
    int result = -99;
    EXPECT_EQ(Find(kGeneric, "Billing", &result), kFirstNew);
    EXPECT_EQ(ProcessReferenceAttributes(kMajorDefinition, kGeneric, kFirstNew, "Billing",
                                         memo.c_str()),
              0);
    // Read directly through cb_, which opens nothing by itself, so it shows that the services
    // closed the store again.
    EXPECT_EQ(KIVODBIO_EntityExistsByID(cb_, kFirstNew, 0), kStoreNotOpen);
}

TEST_F(DefinitionCreationTest, EncyclopediaThatCannotBeOpenedIsAFailureNotAMissingDefinition) {
    Close_dB3_Databases(0);
    // With the folder moved away, opening fails for a reason that has nothing to do with the
    // definition asked for. A caller that took this for a missing definition might go on to create
    // it.
    std::filesystem::rename(folder_, folder_ + ".gone");
    const std::string memo = Memo({{"Description", "x"}});
    Key key = MakeKey(kGeneric, "Billing", memo);
    int type = kGeneric;
    DdId ddId = 0;
    int status = 0;
    // The checks from here on are EXPECT, not ASSERT: an early return would skip the renaming back
    // at the end.
    EXPECT_EQ(FindDefinition(0, "Billing", &type, &ddId), kStoreNotOpen);
    EXPECT_EQ(CreateDefinitionFromKeyAndMemo(key.get(), memo.c_str()), kStoreNotOpen);
    EXPECT_EQ(GetLockddIdAndStatusByKey(0, key.get(), &ddId, &status, memo.c_str()),
              kStoreNotOpen);
    EXPECT_EQ(ProcessReferenceAttributes(kMajorDefinition, kGeneric, kOrders, "Orders",
                                         memo.c_str()),
              kStoreNotOpen);
    // Puts the folder back under the name the fixture knows before TearDown runs.
    std::filesystem::rename(folder_ + ".gone", folder_);
}

TEST(ClassTypeMayBeNewedTest, OnlyDefinitionTypesOfTheMetamodel) {
    struct Case {
        int major;
        int minor;
        int expected;
    };
    // Minor type 4 is also kGeneric's number among definitions, so the diagram case shows that the
    // major type is looked at as well.
    const Case cases[] = {
        {kMajorDefinition, kTable, 1},
        {kMajorDefinition, kColumn, 1},
        {kMajorDefinition, kUnknownType, 0},
        {kMajorDiagram, 4, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bClassTypeMayBeNewed(c.major, c.minor, 0, 0), c.expected) << c.minor;
    }
}

}  // namespace

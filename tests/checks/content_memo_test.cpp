// The memo check of one entity, called directly: memos shared between entities, the fault
// report with its detail text, and the removal of duplicated attributes.
#include <gtest/gtest.h>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "tests/checks/content_fixture.h"
#include "tests/numbered_message.h"
#include "verify/content/check_memo.h"

namespace verifytest {
namespace {

class CheckMemoTest : public ContentChecksFixture {
protected:
    // Takes the way a scan does: the reference is put in the control block first, since neither
    // the record nor the memo text carries it, and then the check runs on a full-size buffer.
    void Check(DdId ddId, const char* reference, const std::string& text = "", int fix = 0) {
        SetMemoReference(reference);
        EntityRecord record = Record(kMajorDefinition, kDefinitionType, "T", ddId);
        MemoBuffer memo(text);
        CheckMemo(*pass_, record, memo.data(), fix);
        // The buffer ends with this call, so its text is kept for tests that look at what the
        // check did to it.
        checked_ = memo.Text();
    }

    std::string checked_;
};

TEST_F(CheckMemoTest, ASoundMemoGivesNoOutput) {
    Check(1, "1", Section("A", "x"), 1);
    // An empty memo has no sections and counts as sound, also when repair is on.
    Check(2, "2", "", 1);
    EXPECT_TRUE(lines_.empty());
    EXPECT_EQ(pass_->errorCount, 0);
}

TEST_F(CheckMemoTest, SharedReferencesAreReportedInBothOrders) {
    Check(1, "42");
    Check(2, "42");
    EXPECT_EQ(TakeLines(),
              std::vector<std::string>{"    " + Numbered(kMsgErrorLine, kMsgSharedMemoReference) +
                                       " 2 1 42"});
    // Entity 1 is met again after 2 was recorded. It is compared with 2 but not with itself, and
    // it is not added a second time, so the count stays at 2.
    Check(1, "42");
    EXPECT_EQ(TakeLines(),
              std::vector<std::string>{"    " + Numbered(kMsgErrorLine, kMsgSharedMemoReference) +
                                       " 1 2 42"});
    EXPECT_EQ(pass_->memoRefTable->count, 2);
}

TEST_F(CheckMemoTest, EveryEarlierEntityWithTheReferenceIsReported) {
    Check(1, "7");
    Check(2, "7");
    TakeLines();
    // References are compared as numbers: the padded digits equal "7", and the error prints the
    // plain number.
    Check(3, "0000000007");
    EXPECT_EQ(TakeLines(),
              (std::vector<std::string>{
                  "    " + Numbered(kMsgErrorLine, kMsgSharedMemoReference) + " 3 1 7",
                  "    " + Numbered(kMsgErrorLine, kMsgSharedMemoReference) + " 3 2 7"}));
}

TEST_F(CheckMemoTest, ReferenceZeroAndNamedStoresAreNotCompared) {
    // Zero and an empty reference mean that there is no memo to share, so the entities are not
    // even recorded.
    Check(1, "0");
    Check(2, "0");
    Check(3, "");
    EXPECT_EQ(pass_->memoRefTable->count, 0);

    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    // The control block is shared with later tests, so the value is put back after the two calls.
    const std::int32_t named = controlBlock->namedStore;
    controlBlock->namedStore = 1;
    Check(4, "9");
    Check(5, "9");
    controlBlock->namedStore = named;
    EXPECT_EQ(pass_->memoRefTable->count, 0);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(CheckMemoTest, AFullReferenceTableStopsComparing) {
    pass_->memoRefTable->count = MemoRefTable::kCapacity;
    // An entry that would match the reference of the next entity. The silence therefore shows that
    // a full table ends the comparison, not just the recording.
    pass_->memoRefTable->entry[0] = {1, 5};
    Check(2, "5");
    EXPECT_TRUE(lines_.empty());
    EXPECT_EQ(pass_->memoRefTable->count, MemoRefTable::kCapacity);
}

struct FaultCase {
    const char* what;
    std::string memo;
    int fix;
    int detail;  // the message that says what is wrong, the error's last argument
};

TEST_F(CheckMemoTest, EachFaultIsReportedWithItsDetail) {
    // One surplus section is reported as one duplicate. Adding B twice makes two surplus sections,
    // which changes the detail to several.
    const std::string twice = Section("A", "x") + Section("A", "y");
    const FaultCase cases[] = {
        {"no opening", "x", 0, kMsgMemoNoOpening},
        {"no closing", "[[[A", 1, kMsgMemoNoClosing},
        {"long name", Section(std::string(64, 'N'), "x"), 0, kMsgMemoNameTooLong},
        {"no line after name", "[[[A]]]x\r\n", 0, kMsgMemoNoLineAfterName},
        {"one duplicate", twice, 0, kMsgMemoOneDuplicate},
        {"several duplicates", twice + Section("B", "1") + Section("B", "2"), 0,
         kMsgMemoSeveralDuplicates},
        {"structure mended", "[[[A]]]\r\n[[[B]]]\r\ny\r\n", 0, kMsgMemoStructureMended},
    };
    DdId ddId = 10;
    for (const FaultCase& c : cases) {
        // The empty reference keeps the comparison of shared memos out of the way, so each case
        // gives exactly one line.
        Check(ddId, "", c.memo, c.fix);
        EXPECT_EQ(
            TakeLines(),
            std::vector<std::string>{"    " + Numbered(kMsgErrorLine, kMsgMemoFault) + " " +
                                     std::to_string(ddId) + " T Definition Table " +
                                     Numbered(c.detail)})
            << c.what;
        ++ddId;
    }
}

TEST_F(CheckMemoTest, RepairRemovesEveryDuplicate) {
    // A occurs three times, so two sections are surplus and the detail says several, although one
    // name is affected. The first occurrence stays with its value x; y and z go, and B is not
    // touched.
    Check(1, "", Section("A", "x") + Section("A", "y") + Section("A", "z") + Section("B", "1"),
          1);
    int count = 0;
    // Asks the host's own function about the repaired text, so the result does not rest on the
    // expected string alone.
    EXPECT_EQ(bMemoHasDuplicates(checked_.c_str(), &count), 0);
    EXPECT_EQ(checked_, Section("A", "x") + Section("B", "1"));
    // No store is open: the write fails, which only suppresses the repaired line.
    EXPECT_EQ(TakeLines(), std::vector<std::string>{
                               "    " + Numbered(kMsgErrorLine, kMsgMemoFault) +
                               " 1 T Definition Table " + Numbered(kMsgMemoSeveralDuplicates)});
}

TEST_F(CheckMemoTest, DuplicatesAreLeftInACheckOnlyRun) {
    const std::string memo = Section("A", "x") + Section("A", "y");
    Check(1, "", memo, 0);
    EXPECT_EQ(checked_, memo);
}

}  // namespace
}  // namespace verifytest

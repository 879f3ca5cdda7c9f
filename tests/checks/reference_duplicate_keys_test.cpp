// Definitions of one type and name with equal keys: the listing of a group and its release.
#include <gtest/gtest.h>

#include "tests/checks/content_fixture.h"
#include "tests/numbered_message.h"
#include "verify/content/duplicate_keys.h"

namespace verifytest {
namespace {

constexpr int kColumnType = 105;

// The entries of a group hang together from group_. AddKeyEntry puts a new one in, and
// ReportDuplicateKeys lists the equal keys, frees the entries and sets the pointer to null.
class DuplicateKeysTest : public ContentChecksFixture {
protected:
    void TearDown() override {
        // Frees what is left when a test ends before its report. After a report group_ is already
        // null, so the release has to accept an empty group.
        ReleaseKeyGroup(group_);
        ContentChecksFixture::TearDown();
    }

    // Type and name are fixed, so the parent alone makes keys equal or different. The GUID is no
    // part of the key and shows up only in the listing.
    void AddColumn(DdId ddId, const std::string& parent, const std::string& guid = "") {
        std::string memo = Section("Parent Name", parent);
        if (!guid.empty()) memo += Section("GUID", guid);
        AddKeyEntry(group_, kColumnType, "Amount", ddId, memo.c_str());
    }

    // Null is the empty group, and the first entry has to start from it.
    KeyEntry* group_ = nullptr;
};

TEST_F(DuplicateKeysTest, ThreeEqualKeysGiveOneHeadingAndThreeEntriesNewestFirst) {
    AddColumn(1, "Orders", "g-1");
    AddColumn(2, "Orders");
    // Quotes around the parent do not count: this key equals the two without them.
    AddColumn(3, "\"Orders\"", "g-3");
    ReportDuplicateKeys(*pass_, group_);

    EXPECT_EQ(group_, nullptr);
    // The whole listing of six lines counts as one warning.
    EXPECT_EQ(pass_->warningCount, 1);
    // The entries come in reverse order of adding: 3, 2, 1. Entity 2 has no GUID, which leaves two
    // blanks before its number.
    EXPECT_EQ(
        TakeLines(),
        (std::vector<std::string>{
            "    " + Numbered(kMsgWarningLine, kMsgDuplicateKeyHeading) + "Column Definition",
            "    " + Numbered(kMsgWarningLine) + "     Name                           \"Amount\"",
            "    " + Numbered(kMsgWarningLine) + "     Parent Name                    \"Orders\"",
            "    " + Numbered(kMsgWarningLine, kMsgDuplicateKeyEntry) + " g-3 3 ",
            "    " + Numbered(kMsgWarningLine, kMsgDuplicateKeyEntry) + "  2 ",
            "    " + Numbered(kMsgWarningLine, kMsgDuplicateKeyEntry) + " g-1 1 "}));
}

TEST_F(DuplicateKeysTest, WithWarningsOffNothingIsShownOrCounted) {
    options_.warningsEnabled = 0;
    AddColumn(1, "Orders");
    AddColumn(2, "Orders");
    ReportDuplicateKeys(*pass_, group_);
    // The entries are released even when nothing is listed.
    EXPECT_EQ(group_, nullptr);
    EXPECT_TRUE(lines_.empty());
    EXPECT_EQ(pass_->warningCount, 0);
}

TEST_F(DuplicateKeysTest, DifferentQualifiersAreDifferentKeys) {
    AddColumn(1, "Orders");
    AddColumn(2, "Invoices");
    ReportDuplicateKeys(*pass_, group_);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(DuplicateKeysTest, EachSetOfEqualKeysIsListedOnce) {
    // The equal keys are not neighbours: Orders is 1 and 3, Invoices 2 and 4, and Lines stands
    // alone. That gives two warnings with two entries each.
    AddColumn(1, "Orders");
    AddColumn(2, "Invoices");
    AddColumn(3, "Orders");
    AddColumn(4, "Invoices");
    AddColumn(5, "Lines");
    ReportDuplicateKeys(*pass_, group_);
    EXPECT_EQ(pass_->warningCount, 2);
    EXPECT_EQ(CountLines("    " + Numbered(kMsgWarningLine, kMsgDuplicateKeyEntry)), 4);
    // Entries 4 and 2 appear once each. Without a mark on entries already listed, a set could come
    // up again from its second member.
    EXPECT_EQ(CountLines("    " + Numbered(kMsgWarningLine, kMsgDuplicateKeyEntry) + "  4 "), 1);
    EXPECT_EQ(CountLines("    " + Numbered(kMsgWarningLine, kMsgDuplicateKeyEntry) + "  2 "), 1);
}

TEST_F(DuplicateKeysTest, EntriesWithoutKeyAreNeverListed) {
    // Type 0 with a null memo and the unknown type 999 give entries without a key. The names
    // agree, but two missing keys do not count as equal keys.
    AddKeyEntry(group_, 0, "Amount", 1, nullptr);
    AddKeyEntry(group_, 0, "Amount", 2, nullptr);
    AddKeyEntry(group_, 999, "Amount", 3, "");
    AddKeyEntry(group_, 999, "Amount", 4, "");
    ReportDuplicateKeys(*pass_, group_);
    EXPECT_EQ(group_, nullptr);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(DuplicateKeysTest, AnEmptyGroupReportsNothing) {
    ReportDuplicateKeys(*pass_, group_);
    EXPECT_TRUE(lines_.empty());
}

}  // namespace
}  // namespace verifytest

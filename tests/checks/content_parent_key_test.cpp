// The parent-name check of column definitions (minor type 105), called directly.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/checks/content_fixture.h"
#include "tests/numbered_message.h"
#include "verify/content/check_parent_key.h"

namespace verifytest {
namespace {

constexpr int kColumnType = 105;

// Adds nothing to the shared fixture. Records and memo text are handed straight to the check, so
// these tests write and open no store.
class CheckParentKeyTest : public ContentChecksFixture {};

TEST_F(CheckParentKeyTest, AColumnWithoutParentNameIsReportedWithTheAttributeLabel) {
    // Two ways to lack a parent name: this memo has no such section at all, the next one has the
    // section with an empty body. Both must give the same line.
    CheckParentKey(*pass_, Record(kMajorDefinition, kColumnType, "Amount", 7),
                   Section("Data Type", "int").c_str());
    CheckParentKey(*pass_, Record(kMajorDefinition, kColumnType, "Price", 8),
                   Section("Parent Name", "").c_str());
    // Comparing the whole vector also fixes the order and rules out further lines. The empty pair
    // of brackets is where the parent's name would stand.
    EXPECT_EQ(TakeLines(),
              (std::vector<std::string>{"    " + Numbered(kMsgErrorLine, kMsgParentNameMissing) +
                                            " <Amount> (Definition, Column) <> (Definition, Table) "
                                            "Table " +
                                            Numbered(kMsgParentNameMissingTail),
                                        "    " + Numbered(kMsgErrorLine, kMsgParentNameMissing) +
                                            " <Price> (Definition, Column) <> (Definition, Table) "
                                            "Table " +
                                            Numbered(kMsgParentNameMissingTail)}));
}

TEST_F(CheckParentKeyTest, OnlyColumnsWithAnEmptyParentNameAreLookedAt) {
    // Each call breaks one condition for a report: a filled parent name, then another minor type,
    // then another major type.
    CheckParentKey(*pass_, Record(kMajorDefinition, kColumnType, "Amount", 7),
                   Section("Parent Name", "Orders").c_str());
    CheckParentKey(*pass_, Record(kMajorDefinition, kDefinitionType, "Orders", 8), "");
    CheckParentKey(*pass_, Record(kMajorSymbol, kColumnType, "Amount", 9), "");
    EXPECT_TRUE(lines_.empty());
}

TEST_F(CheckParentKeyTest, ANameFillingTheRecordIsCutToItsField) {
    EntityRecord record = Record(kMajorDefinition, kColumnType, "", 7);
    std::memset(record.name, 'n', sizeof record.name);   // no terminator in the field
    CheckParentKey(*pass_, record, "");
    ASSERT_EQ(lines_.size(), 1u);
    // Both brackets are part of the search text, so exactly kEntityNameMax letters must stand
    // between them; one character more or less would make it fail.
    EXPECT_NE(lines_[0].find("<" + std::string(kEntityNameMax, 'n') + ">"), std::string::npos);
}

}  // namespace
}  // namespace verifytest

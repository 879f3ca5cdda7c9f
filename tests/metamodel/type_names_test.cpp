// Names of classes, types, relationship types and system attributes, and the type questions
// of the design library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_shell.h"
#include "host/metamodel/metamodel.h"

namespace {

// An unknown type gives a readable text instead of null, so callers can print the result directly.
// The text names the minor type alone: class 9 does not exist, yet the answer for (9, 15) reads
// "unknown type 15".
TEST(TypeNames, NameKnownTypesAndDescribeUnknownOnes) {
    EXPECT_STREQ(lpGetMinorTypeName(3, 15), "Table");
    EXPECT_STREQ(lpGetMinorTypeName(3, 105), "Column");
    EXPECT_STREQ(lpGetMinorTypeName(1, 4), "Data Model Diagram");
    EXPECT_STREQ(lpGetMinorTypeName(3, 999), "unknown type 999");
    EXPECT_STREQ(lpGetMinorTypeName(9, 15), "unknown type 15");
    // Texts for unknown numbers are kept: the same pointer comes back.
    EXPECT_EQ(lpGetMinorTypeName(3, 999), lpGetMinorTypeName(3, 999));
}

// Class 0 shows that numbers outside the known classes also get a text with the number in it.
TEST(TypeNames, NameTheClasses) {
    EXPECT_STREQ(lpGetMajorTypeName(1), "Diagram");
    EXPECT_STREQ(lpGetMajorTypeName(2), "Symbol");
    EXPECT_STREQ(lpGetMajorTypeName(3), "Definition");
    EXPECT_STREQ(lpGetMajorTypeName(0), "unknown class 0");
}

// An even number and the odd one after it are the two directions of one relationship, such as 2
// and 3 or 16 and 17. Numbers from 0 to 193 are known; one of them without a name of its own, like
// 101, gets a generic text, while 194 and -1 are called unknown.
TEST(RelationTypeNames, ComeInPairsWithGenericAndUnknownNames) {
    EXPECT_STREQ(cGetRelationTypeName(2), "diagram holds symbol");
    EXPECT_STREQ(cGetRelationTypeName(3), "symbol lies on diagram");
    EXPECT_STREQ(cGetRelationTypeName(16), "symbol represents definition");
    EXPECT_STREQ(cGetRelationTypeName(17), "definition is represented by symbol");
    EXPECT_STREQ(cGetRelationTypeName(101), "relationship type 101");
    EXPECT_STREQ(cGetRelationTypeName(194), "unknown relationship type 194");
    EXPECT_STREQ(cGetRelationTypeName(-1), "unknown relationship type -1");
    // These types must have names of their own. Comparing against the generic text checks that
    // without fixing the wording.
    for (int type : {4, 5, 6, 7, 8, 9}) {
        EXPECT_STRNE(cGetRelationTypeName(type), ("relationship type " + std::to_string(type)).c_str()) << type;
    }
    EXPECT_TRUE(kivohost::IsKnownRelationType(0));
    EXPECT_TRUE(kivohost::IsKnownRelationType(193));
    EXPECT_FALSE(kivohost::IsKnownRelationType(194));
}

// A number without a name gives a text that contains it, never an empty one, as 5 shows.
TEST(SystemAttributes, NameTheOnesInUse) {
    EXPECT_STREQ(lpSysAttr(24), "Name");
    EXPECT_STREQ(lpSysAttr(497), "GUID");
    for (int number : {166, 662, 663}) EXPECT_STRNE(lpSysAttr(number), "") << number;
    EXPECT_STREQ(lpSysAttr(5), "system attribute 5");
}

// The answer comes twice, as the result and through the flag, and both must agree. The flag is
// non-zero after type 40, so the call for type 4 has to clear it actively; leaving it alone would
// fail.
TEST(LumoDiagramTypes, AreClaimedThroughTheFlag) {
    int flag = -1;
    EXPECT_NE(IsThisaLumoDiagramType(40, &flag), 0);
    EXPECT_NE(flag, 0);
    EXPECT_EQ(IsThisaLumoDiagramType(4, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(IsThisaLumoDiagramType(999, &flag), 0);
    EXPECT_EQ(flag, 0);
}

// Clears the whole record before setting the three type fields, so that everything else reads as 0
// and not as leftover stack content.
EntityRecord Record(std::uint16_t major, std::uint16_t minor, std::int32_t typeNumber) {
    EntityRecord record;
    std::memset(&record, 0, sizeof record);
    record.majorType = major;
    record.minorType = minor;
    record.typeNumber = typeNumber;
    return record;
}

// A symbol is mapped to the definition type behind it, for example 423 to 15 and 30 to 20. A
// definition answers with its own type. Diagrams, symbols without a definition, unknown types and
// null all give 0, so callers can take 0 as "no definition type".
TEST(EntTextType, IsTheDefinitionTypeASymbolStandsFor) {
    const EntityRecord tableBox = Record(2, 423, 423);
    EXPECT_EQ(iGetEntTextTypeFromEnt(&tableBox), 15);
    // A symbol tallied from a diagram file may carry only its minor type and type number.
    const EntityRecord pending = Record(0, 30, 30);
    EXPECT_EQ(iGetEntTextTypeFromEnt(&pending), 20);
    // With class and minor type both 0, the type number alone has to lead to the same answer as
    // the full record.
    const EntityRecord typeNumberOnly = Record(0, 0, 423);
    EXPECT_EQ(iGetEntTextTypeFromEnt(&typeNumberOnly), 15);
    const EntityRecord freeText = Record(2, 1, 1);
    EXPECT_EQ(iGetEntTextTypeFromEnt(&freeText), 0);
    const EntityRecord unknown = Record(2, 1200, 1200);
    EXPECT_EQ(iGetEntTextTypeFromEnt(&unknown), 0);
    const EntityRecord definition = Record(3, 105, 105);
    EXPECT_EQ(iGetEntTextTypeFromEnt(&definition), 105);
    const EntityRecord diagram = Record(1, 4, 4);
    EXPECT_EQ(iGetEntTextTypeFromEnt(&diagram), 0);
    EXPECT_EQ(iGetEntTextTypeFromEnt(nullptr), 0);
}

TEST(Metamodel, HoldsEverySymbolTypeOfTheInterchangeableFamilies) {
    const int familyMembers[] = {30,  214, 215, 423, 424, 425, 426, 427, 28,  229, 540, 379, 394,
                                 549, 543, 545, 546, 547, 548, 403, 404, 401, 392, 580, 581, 579,
                                 582, 744, 743, 745, 746, 380, 386, 567, 568, 437, 550, 551, 553,
                                 554, 555};
    // EXPECT goes on after a failure and prints the number, so one run lists every type that is
    // missing.
    for (int minor : familyMembers) EXPECT_TRUE(kivohost::IsKnownType(2, minor)) << minor;
}

// Type 4 is asked for in class 1 and again in class 3, since the two are separate types.
TEST(Metamodel, HoldsTheTypesThatVerificationAndLoadGenerationName) {
    for (int minor : {4, 26}) EXPECT_TRUE(kivohost::IsKnownType(1, minor)) << minor;
    for (int minor : {4, 15, 105, 164, 491}) EXPECT_TRUE(kivohost::IsKnownType(3, minor)) << minor;
    EXPECT_FALSE(kivohost::IsKnownType(3, 1000));
}

// The name must match in full, apart from case, and within the given class: "Tabl" finds nothing,
// and "Column" exists in class 3 but not in class 2. In contrast to the library functions tested
// above, the kivohost calls return null or -1 for what they do not know, so their callers must
// check.
TEST(MetamodelApi, FindsTypesByNameWithoutCase) {
    EXPECT_EQ(kivohost::FindMinorTypeByName(3, "table"), 15);
    EXPECT_EQ(kivohost::FindMinorTypeByName(3, "Column"), 105);
    EXPECT_EQ(kivohost::FindMinorTypeByName(2, "Column"), -1);
    EXPECT_EQ(kivohost::FindMinorTypeByName(3, "Tabl"), -1);
    EXPECT_STREQ(kivohost::TypeName(2, 30), "Process Box");
    EXPECT_EQ(kivohost::TypeName(2, 31), nullptr);
    EXPECT_STREQ(kivohost::MajorTypeName(1), "Diagram");
    EXPECT_EQ(kivohost::MajorTypeName(4), nullptr);
    EXPECT_EQ(kivohost::RelationTypeName(200), nullptr);
}

// The list is in ascending order, diagram types stay below 294, and an unknown class gives an
// empty list, not an error.
TEST(MetamodelApi, ListsTheTypesOfAClassInOrder) {
    const std::vector<int> diagrams = kivohost::MinorTypesOf(1);
    EXPECT_TRUE(std::is_sorted(diagrams.begin(), diagrams.end()));
    EXPECT_NE(std::find(diagrams.begin(), diagrams.end(), 26), diagrams.end());
    for (int minor : diagrams) EXPECT_LT(minor, 294);
    EXPECT_TRUE(kivohost::MinorTypesOf(4).empty());
}

}  // namespace

// The definition types a load run may create and use: those the metamodel knows.
TEST(DefinitionTypes, MayBeCreatedAndUsedWhenTheMetamodelKnowsThem) {
    // The table is indexed directly by the minor type of a definition, so it must also have an
    // entry for numbers without a type, such as 0 and 1300.
    const DefinitionTypeEntry* table = kivohost::DefinitionTypeTable();
    const struct {
        int major;
        int minor;
        int expected;
    } cases[] = {
        {kMajorDefinition, 15, 1},
        {kMajorDefinition, 1300, 0},
        {kMajorDefinition, 0, 0},
        {kMajorDiagram, 4, 0},
    };
    for (const auto& c : cases) {
        // Adds the minor type to each failure message, as the cases share the same checks.
        SCOPED_TRACE(c.minor);
        EXPECT_EQ(Slct4ClassTypeMayBeNewed(c.major, c.minor), c.expected);
        // The table knows no class, so only definitions may be looked up in it. Diagram type 4
        // would land on the entry of definition type 4, which is a different type and known to the
        // metamodel.
        if (c.major == kMajorDefinition) {
            EXPECT_EQ(table[c.minor].usable, c.expected);
        }
    }
    // Entry n lies 14 x n bytes from the table's start, as the load run reads it.
    const auto* bytes = reinterpret_cast<const unsigned char*>(table);
    // Reads byte 14 * 15 + 1 = 211, the second byte of entry 15. A change in the size or packing
    // of the entry would move it, even if access through the struct still worked.
    EXPECT_EQ(bytes[14 * 15 + 1], 1);
}

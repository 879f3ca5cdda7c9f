// The symbol pass over a diagram file: each symbol against the store, with the repairs of
// the symbol record, its name, and its relationships; record checks against the file's
// highest numbers; the symbol record's size; name continuations; tallies; bad files.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/host/kivo_store.h"
#include "tests/diagrams/connections_fixture.h"
#include "tests/diagrams/reader_records.h"
#include "tests/numbered_message.h"
#include "verify/diagrams/verify_diagram_file.h"
#include "verify/diagrams/xpent_map.h"

namespace diagramtest {
namespace {

using verifytest::TestEntity;

// Runs VerifyDiagramFile on a file of chosen records against a store of chosen entities and
// compares the findings with the expected texts. A test first adds entities and relationships and
// sets repair switches; SymbolPassTest::Verify then writes the encyclopedia, opens the store,
// writes the file and runs the pass. Findings strips the report to its message texts, and Stored
// reads an entity back to show what a repair wrote. The larger groups are tables with one test
// body each: type and name comparison, relationships, record sizes and damaged files.
constexpr DdId kSymbolId = 20;
// The pass takes this as the upper limit for ddIds: 1001 is reported as above 1000.
constexpr std::uint32_t kIdentityCounter = 1000;
const std::string kStoredMemo = "[[[Note]]]\r\nstored\r\n";
// Differs from kStoredMemo so that the memo found afterwards tells whether the repair took the
// file's text or kept the store's.
const std::string kFileMemo = "[[[Note]]]\r\nfrom file\r\n";

struct StoredEntity {
    bool found = false;
    EntityRecord record{};
    std::string memo;
};

class SymbolPassTest : public DiagramStoreFixture {
protected:
    // Writes the encyclopedia and the file (leading records first, end record last unless
    // told), and runs the symbol pass over it.
    bool Verify(const std::string& records, bool withEnd = true, int lengthErrorRec50 = 0) {
        // Entities and relationships must be added before this call, because the encyclopedia is
        // written here and then opened.
        WriteEncyclopedia();
        OpenStore();
        // The leading records take 18 bytes, so the payload of the first record after them begins
        // at offset 24; several expected offsets build on that.
        WriteFile(FilePath("D.DGX"), LeadingRecords() + records + (withEnd ? EndRecord() : ""));
        return VerifyDiagramFile(*pass_, kDiagramId, FilePath("D.DGX").c_str(), kIdentityCounter,
                                 &firstDiagramFlag_, lengthErrorRec50);
    }

    StoredEntity Stored(DdId ddId) const {
        ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
        StoredEntity stored;
        // 0 means found. The memo call below takes no ddId and reads for the entity just found, so
        // it must come between this call and DoneEntityByID.
        stored.found = KIVODBIO_FirstEntityByID(controlBlock, &stored.record, ddId, 1) == 0;
        if (stored.found) {
            std::vector<char> memo(kMemoBufferSize, '\0');
            if (KIVODBIO_ReadEntityMemo(controlBlock, memo.data(), 1) == 0) stored.memo = memo.data();
        }
        KIVODBIO_DoneEntityByID(controlBlock, &stored.record, ddId, 1);
        return stored;
    }

    // The findings of one message.
    std::vector<std::string> FindingsOf(int number) const {
        std::vector<std::string> found;
        // Detail and repair lines begin with two blanks in Findings and so never match; only the
        // error lines of this number are kept.
        const std::string prefix = "[" + std::to_string(number) + "]";
        for (const std::string& finding : Findings()) {
            if (finding.rfind(prefix, 0) == 0) found.push_back(finding);
        }
        return found;
    }

    // The error and indented lines, without their markers, in order.
    std::vector<std::string> Findings() const {
        std::vector<std::string> findings;
        for (const std::string& line : lines_) {
            // The marker is 12 characters long: 4 blanks, a bracketed number of 7 characters and
            // one blank. What is left begins with the message's own number.
            if (line.rfind("    " + Numbered(kMsgErrorLine) + " ", 0) == 0)
                findings.push_back(line.substr(12));
            // Detail and repair lines keep an indent of two blanks. Eight blanks cannot match the
            // test above, which wants the bracket after four, so no line is taken twice.
            if (line.rfind("        ", 0) == 0) findings.push_back("  " + line.substr(8));
        }
        return findings;
    }

    int firstDiagramFlag_ = 1;
};

// A symbol of the file that the store holds differently, or not at all.
struct ComparisonCase {
    const char* label;
    bool inStore;
    int storeMajor;
    int storeMinor;
    const char* storeName;
    int fileMinor;
    const char* fileName;
    int repairSwitch;            // -1: none
    std::vector<std::string> findings;
    int majorAfter;              // 0: the store lacks the symbol afterwards
    int minorAfter;
    const char* nameAfter;
    // Points to kStoredMemo or kFileMemo; null where the store has no symbol afterwards, since the
    // test returns before reading it.
    const std::string* memoAfter;
};

class SymbolComparisonTest : public SymbolPassTest,
                             public ::testing::WithParamInterface<ComparisonCase> {};

TEST_P(SymbolComparisonTest, ReportsAndRepairs) {
    const ComparisonCase& c = GetParam();
    if (c.inStore) AddEntity({c.storeMajor, c.storeMinor, c.storeName, kSymbolId, kStoredMemo});
    // Added even when the symbol itself is not stored, so that no missing relationship to the
    // diagram joins the findings.
    AddRelationship(kSymbolId, kDiagramId, kRelSymbolToDiagram);
    if (c.repairSwitch >= 0) pass_->repairSwitches[c.repairSwitch] = 1;

    EXPECT_TRUE(Verify(SymbolRecord({1, kSymbolId, c.fileName, c.fileMinor}) +
                       MemoRecords(kFileMemo, 1)));

    EXPECT_EQ(Findings(), c.findings);
    const StoredEntity after = Stored(kSymbolId);
    ASSERT_EQ(after.found, c.majorAfter != 0);
    if (!after.found) return;
    EXPECT_EQ(static_cast<int>(after.record.majorType), c.majorAfter);
    EXPECT_EQ(static_cast<int>(after.record.minorType), c.minorAfter);
    EXPECT_STREQ(after.record.name, c.nameAfter);
    EXPECT_EQ(after.memo, *c.memoAfter);
}

// A missing symbol is written only under repair, with the file's memo. A repaired type takes the
// file's memo too, within a family (30 to 214) and across families (30 to 229), while a name
// repair keeps the stored memo. A stored entity of another class (3) is reported and left as it is
// although the switch is on. Trailing blanks are ignored: "Box  " equals "Box" and stays as
// stored. For type 3, adding, changing and renaming each give a refusal line and change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SymbolComparisonTest,
    ::testing::Values(
        ComparisonCase{"Missing", false, 0, 0, "", 28, "Box", -1,
                       {Numbered(kMsgSymbolNotInStore) + " Box Table Icon 28 20 1"}, 0, 0, "",
                       nullptr},
        ComparisonCase{"MissingAdded", false, 0, 0, "", 28, "Box", kRepairSymbolRecord,
                       {Numbered(kMsgSymbolNotInStore) + " Box Table Icon 28 20 1",
                        "  " + Numbered(kMsgSymbolEntityWritten) + " 20 1"},
                       2, 28, "Box", &kFileMemo},
        ComparisonCase{"SameFamilyChangedInPlace", true, 2, 30, "Box", 214, "Box",
                       kRepairSymbolRecord,
                       {Numbered(kMsgSymbolMinorTypeDiffers) +
                            " Box (Rounded Process Box, 214) ddId 20 via DGX xpEnt 1 "
                            "(Process Box, 30)",
                        "  " + Numbered(kMsgSymbolEntityWritten) + " 20 1"},
                       2, 214, "Box", &kFileMemo},
        ComparisonCase{"OtherFamilyReplaced", true, 2, 30, "Box", 229, "Box", kRepairSymbolRecord,
                       {Numbered(kMsgSymbolMinorTypeDiffers) +
                            " Box (Data Store Symbol, 229) ddId 20 via DGX xpEnt 1 "
                            "(Process Box, 30)",
                        "  " + Numbered(kMsgSymbolEntityWritten) + " 20 1"},
                       2, 229, "Box", &kFileMemo},
        ComparisonCase{"OtherFamilyUnrepaired", true, 2, 30, "Box", 229, "Box", -1,
                       {Numbered(kMsgSymbolMinorTypeDiffers) +
                            " Box (Data Store Symbol, 229) ddId 20 via DGX xpEnt 1 "
                            "(Process Box, 30)"},
                       2, 30, "Box", &kStoredMemo},
        ComparisonCase{"OtherMajorNeverRepaired", true, 3, 15, "Box", 28, "Box",
                       kRepairSymbolRecord,
                       {Numbered(kMsgSymbolMajorTypeDiffers) +
                            " Box (Symbol, 2) ddId 20 via DGX xpEnt 1 (Definition, 3)"},
                       3, 15, "Box", &kStoredMemo},
        ComparisonCase{"TrailingBlanksAreNoDifference", true, 2, 28, "Box  ", 28, "Box", -1, {}, 2,
                       28, "Box  ", &kStoredMemo},
        ComparisonCase{"NamesDiffer", true, 2, 28, "Crate", 28, "Box", -1,
                       {Numbered(kMsgSymbolNamesDiffer) + " Box Crate"}, 2, 28, "Crate",
                       &kStoredMemo},
        ComparisonCase{"NameReplacedMemoKept", true, 2, 28, "Crate", 28, "Box", kRepairSymbolName,
                       {Numbered(kMsgSymbolNamesDiffer) + " Box Crate",
                        "  " + Numbered(kMsgSymbolNameReplaced) + " 20 1"},
                       2, 28, "Box", &kStoredMemo},
        // Symbol type 3 is one the metamodel does not know: repair writes no such record.
        ComparisonCase{"UnknownTypeNeverAdded", false, 0, 0, "", 3, "Box", kRepairSymbolRecord,
                       {Numbered(kMsgSymbolNotInStore) + " Box unknown type 3 3 20 1",
                        "  " + Numbered(kMsgSymbolTypeUnknownNotWritten) +
                            " Box 20 Symbol unknown type 3"},
                       0, 0, "", nullptr},
        ComparisonCase{"UnknownTypeNeverChanged", true, 2, 30, "Box", 3, "Box", kRepairSymbolRecord,
                       {Numbered(kMsgSymbolMinorTypeDiffers) +
                            " Box (unknown type 3, 3) ddId 20 via DGX xpEnt 1 (Process Box, 30)",
                        "  " + Numbered(kMsgSymbolTypeUnknownNotWritten) +
                            " Box 20 Symbol unknown type 3"},
                       2, 30, "Box", &kStoredMemo},
        ComparisonCase{"UnknownTypeNeverRenamed", true, 2, 3, "Crate", 3, "Box", kRepairSymbolName,
                       {Numbered(kMsgSymbolNamesDiffer) + " Box Crate",
                        "  " + Numbered(kMsgSymbolTypeUnknownNotWritten) +
                            " Box 20 Symbol unknown type 3"},
                       2, 3, "Crate", &kStoredMemo}),
    [](const ::testing::TestParamInfo<ComparisonCase>& info) { return std::string(info.param.label); });

// A symbol's own ddId beyond the identity counter is reported with the symbol's description.
TEST_F(SymbolPassTest, SymbolIdBeyondTheCounterIsReported) {
    // 1000 + 1, the first ddId above the counter. The symbol is stored and related to the diagram,
    // so the range is the single finding.
    constexpr DdId kBeyondCounter = kIdentityCounter + 1;
    AddEntity({kMajorSymbol, 28, "Box", kBeyondCounter, kFileMemo});
    AddRelationship(kBeyondCounter, kDiagramId, kRelSymbolToDiagram);

    Verify(SymbolRecord({1, kBeyondCounter, "Box", 28}) + MemoRecords(kFileMemo, 1));

    EXPECT_EQ(Findings(),
              std::vector<std::string>{Numbered(kMsgSymbolIdRange) + " Box Table Icon 28 " +
                                       Numbered(kMsgIdAboveCounter) + " 1001 1000"});
}

// A record of a class the metamodel does not know is reported and never written, nor does
// its ddId raise the identity counter.
TEST_F(SymbolPassTest, RecordOfUnknownClassIsNeverWritten) {
    constexpr DdId kBeyondCounter = kIdentityCounter + 500;
    pass_->repairSwitches[kRepairSymbolRecord] = 1;
    // Minor type 28 is a known symbol type, but under class 7168 it is printed as unknown type 28:
    // the type name depends on the class.
    FileSymbol odd{1, kBeyondCounter, "Odd"};
    odd.major = 7168;

    EXPECT_TRUE(Verify(SymbolRecord(odd) + MemoRecords(kFileMemo, 1)));

    const std::vector<std::string> findings = Findings();
    EXPECT_NE(
        std::find(findings.begin(), findings.end(), Numbered(kMsgSymbolNotSymbolMajor) + " 7168"),
        findings.end());
    EXPECT_NE(std::find(findings.begin(), findings.end(),
                        "  " + Numbered(kMsgSymbolTypeUnknownNotWritten) + " Odd " +
                            std::to_string(kBeyondCounter) + " unknown class 7168 unknown type 28"),
              findings.end())
        << ::testing::PrintToString(findings);
    EXPECT_FALSE(Stored(kBeyondCounter).found);
    // Reads the counter back from the encyclopedia's folder; it must still lie below 1500.
    EXPECT_LT(ddGetIdentityPath_inner(folder_.c_str(), 0, 0), kBeyondCounter);
}

// A look-ahead that meets the end of a damaged file must not cost the stored memo.
TEST_F(SymbolPassTest, FailedLookAheadKeepsTheStoredMemo) {
    AddEntity({kMajorSymbol, 30, "Box", kSymbolId, kStoredMemo});
    AddRelationship(kSymbolId, kDiagramId, kRelSymbolToDiagram);
    pass_->repairSwitches[kRepairSymbolRecord] = 1;

    // The memo header announces 40 characters and the file ends there, with no chunk and no end
    // record.
    EXPECT_FALSE(Verify(SymbolRecord({1, kSymbolId, "Box", 214}) + MemoHeader(40, 1), false));

    // Offset 452 = 18 bytes of leading records + 420 of the symbol record (6 + 414) + 14 of the
    // memo header. The look-ahead fails before the repair is written; the repair still goes on,
    // with type 214 from the file and the memo from the store, and the pass then returns false.
    EXPECT_EQ(Findings(), (std::vector<std::string>{
                              Numbered(kMsgSymbolMinorTypeDiffers) +
                                  " Box (Rounded Process Box, 214) ddId 20 via DGX xpEnt 1 "
                                  "(Process Box, 30)",
                              Numbered(kMsgRecordHeaderShort) + " 452 0 452 6 0",
                              Numbered(kMsgSymbolMemoNotRead) + " Box Rounded Process Box 214 20",
                              "  " + Numbered(kMsgSymbolEntityWritten) + " 20 1"}));
    const StoredEntity after = Stored(kSymbolId);
    EXPECT_EQ(static_cast<int>(after.record.minorType), 214);
    EXPECT_EQ(after.memo, kStoredMemo);
}

struct RelationCase {
    const char* label;
    bool onDiagram;
    // 0 means that the symbol has no definition, which gives no definition findings.
    DdId definition;
    std::vector<TestEntity> others;
    bool relatedToDefinition;
    std::vector<int> switches;
    std::vector<std::string> findings;
};

class SymbolRelationTest : public SymbolPassTest,
                           public ::testing::WithParamInterface<RelationCase> {};

TEST_P(SymbolRelationTest, ReportsAndRepairs) {
    const RelationCase& c = GetParam();
    AddEntity({kMajorSymbol, 28, "Box", kSymbolId, kFileMemo});
    if (c.onDiagram) AddRelationship(kSymbolId, kDiagramId, kRelSymbolToDiagram);
    for (const TestEntity& other : c.others) AddEntity(other);
    if (c.relatedToDefinition) AddRelationship(kSymbolId, c.definition, kRelSymbolToDefinition);
    for (int s : c.switches) pass_->repairSwitches[s] = 1;

    EXPECT_TRUE(Verify(SymbolRecord({1, kSymbolId, "Box", 28, c.definition})));

    EXPECT_EQ(Findings(), c.findings);
    for (const TestEntity& other : c.others) {
        EXPECT_EQ(static_cast<int>(Stored(other.ddId).record.majorType), other.major) << other.name;
    }
}

// A missing definition gives two findings, one for the entity and one for the relationship to it.
// An id beyond the counter, 5000 against 1000, adds a range finding in front and does not stop the
// other two checks. In the last case ddId 11 is taken by a diagram: it counts as a missing
// definition, yet the placeholder switch neither replaces the diagram nor prints a repair line.
INSTANTIATE_TEST_SUITE_P(
    Cases, SymbolRelationTest,
    ::testing::Values(
        RelationCase{"NotOnDiagram", false, 0, {}, false, {},
                     {Numbered(kMsgSymbolNotOnDiagram) + " 20 28 Box 10"}},
        RelationCase{"DefinitionSound", true, 30, {{kMajorDefinition, 15, "T", 30}}, true, {}, {}},
        RelationCase{"DefinitionMissing", true, 30, {}, false, {},
                     {Numbered(kMsgSymbolDefinitionMissing) + " 30 1",
                      Numbered(kMsgSymbolDefinitionRelMissing) + " 20 30"}},
        RelationCase{"DefinitionBeyondTheCounter", true, 5000, {}, false, {},
                     {Numbered(kMsgSymbolDefinitionIdRange) + " 20 2 28 Box " +
                          Numbered(kMsgIdAboveCounter) + " 5000 1000",
                      Numbered(kMsgSymbolDefinitionMissing) + " 5000 1",
                      Numbered(kMsgSymbolDefinitionRelMissing) + " 20 5000"}},
        RelationCase{"DefinitionNotRelated", true, 30, {{kMajorDefinition, 15, "T", 30}}, false, {},
                     {Numbered(kMsgSymbolDefinitionRelMissing) + " 20 30"}},
        // An entity of another class under the definition's ddId is not the symbol's to
        // delete: reported, left alone.
        RelationCase{"DefinitionIdHeldByADiagram", true, 11, {{kMajorDiagram, 4, "Other", 11}},
                     true, {kRepairPlaceholderDefinition},
                     {Numbered(kMsgSymbolDefinitionMissing) + " 11 1"}}),
    [](const ::testing::TestParamInfo<RelationCase>& info) { return std::string(info.param.label); });

// The symbol is stored without any relationship and no entity 30 exists, so each of the three
// switches has one thing to mend. The placeholder is added before the relationship that leads to
// it, as the order of the findings shows.
TEST_F(SymbolPassTest, RelationshipRepairsAndThePlaceholderDefinition) {
    AddEntity({kMajorSymbol, 28, "Box", kSymbolId, kFileMemo});
    pass_->repairSwitches[kRepairSymbolDiagramRel] = 1;
    pass_->repairSwitches[kRepairPlaceholderDefinition] = 1;
    pass_->repairSwitches[kRepairSymbolDefinitionRel] = 1;

    EXPECT_TRUE(Verify(SymbolRecord({1, kSymbolId, "Box", 28, 30})));

    EXPECT_EQ(Findings(),
              (std::vector<std::string>{Numbered(kMsgSymbolNotOnDiagram) + " 20 28 Box 10",
                                        "  " + Numbered(kMsgSymbolDiagramRelAdded) + " 20 10",
                                        Numbered(kMsgSymbolDefinitionMissing) + " 30 1",
                                        "  " + Numbered(kMsgPlaceholderDefinitionAdded) + " 30",
                                        Numbered(kMsgSymbolDefinitionRelMissing) + " 20 30",
                                        "  " + Numbered(kMsgSymbolDefinitionRelAdded) + " 20 30"}));
    // Comparing with a one-element list also rules out a second, duplicate relationship.
    EXPECT_EQ(RelatedEnds(kSymbolId, kRelSymbolToDiagram), std::vector<DdId>{kDiagramId});
    EXPECT_EQ(RelatedEnds(kSymbolId, kRelSymbolToDefinition), std::vector<DdId>{30});
    const StoredEntity placeholder = Stored(30);
    ASSERT_TRUE(placeholder.found);
    EXPECT_EQ(static_cast<int>(placeholder.record.majorType), kMajorDefinition);
    EXPECT_EQ(static_cast<int>(placeholder.record.minorType), 4);
    EXPECT_GT(static_cast<int>(placeholder.record.timeStamp), 0);
}

// Two symbols stand for one missing definition: once the first has had its placeholder
// added, the second finds it (an answer kept from before the repair would not).
TEST_F(SymbolPassTest, PlaceholderAddedForOneSymbolServesTheNext) {
    constexpr DdId kSecondSymbol = kSymbolId + 1;
    for (const DdId symbol : {kSymbolId, kSecondSymbol}) {
        AddEntity({kMajorSymbol, 28, "Box", symbol, kFileMemo});
        AddRelationship(symbol, kDiagramId, kRelSymbolToDiagram);
    }
    // The switch for the definition relationship stays off, so both symbols report that
    // relationship as missing, while the missing definition is reported for the first symbol
    // alone.
    pass_->repairSwitches[kRepairPlaceholderDefinition] = 1;

    EXPECT_TRUE(Verify(SymbolRecord({1, kSymbolId, "Box", 28, 30}) + MemoRecords(kFileMemo, 1) +
                       SymbolRecord({2, kSecondSymbol, "Box", 28, 30}) +
                       MemoRecords(kFileMemo, 1)));

    EXPECT_EQ(Findings(),
              (std::vector<std::string>{Numbered(kMsgSymbolDefinitionMissing) + " 30 1",
                                        "  " + Numbered(kMsgPlaceholderDefinitionAdded) + " 30",
                                        Numbered(kMsgSymbolDefinitionRelMissing) + " 20 30",
                                        Numbered(kMsgSymbolDefinitionRelMissing) + " 21 30"}));
}

struct SizeCase {
    const char* label;
    int lengthErrorRec50;
    std::vector<std::string> findings;
    // What firstDiagramFlag_, which starts at 1, must hold after the pass.
    int flagAfter;
};

class SymbolRecordSizeTest : public SymbolPassTest,
                             public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SymbolRecordSizeTest, WrongSizesReportedOncePerPassUnlessAskedForAll) {
    const SizeCase& c = GetParam();
    for (DdId id : {21u, 22u, 23u}) {
        AddEntity({kMajorSymbol, 28, "S", id});
        AddRelationship(id, kDiagramId, kRelSymbolToDiagram);
    }
    // The last value in each list is the payload length. 406 bytes are accepted although the full
    // layout has 414; 400 and 300 are not. The fields compared with the store still arrive from
    // the short records, so no other finding arises.
    EXPECT_TRUE(Verify(SymbolRecord({1, 21, "S", 28, 0, 2, 0xFFFF, 406}) +
                           SymbolRecord({2, 22, "S", 28, 0, 2, 0xFFFF, 400}) +
                           SymbolRecord({3, 23, "S", 28, 0, 2, 0xFFFF, 300}),
                       true, c.lengthErrorRec50));
    EXPECT_EQ(Findings(), c.findings);
    EXPECT_EQ(firstDiagramFlag_, c.flagAfter);
}

// With 0, the size 400 is reported with a second line under it, the flag drops to 0 and 300 goes
// unmentioned. With 1, both sizes are reported without that second line and the flag stays 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SymbolRecordSizeTest,
    ::testing::Values(SizeCase{"FirstOnly", 0,
                               {Numbered(kMsgRecordLength) + " 50 400 414",
                                "  " + Numbered(kMsgRecordLengthOnce) + " 50 400 414"},
                               0},
                      SizeCase{"LengthErrorRec50", 1,
                               {Numbered(kMsgRecordLength) + " 50 400 414",
                                Numbered(kMsgRecordLength) + " 50 300 414"},
                               1}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.label); });

TEST_F(SymbolPassTest, EmptyAndOversizedSymbolRecords) {
    // With no payload at all the symbol is all zeros: class 0, no name and ddId 0. That is
    // reported but does not end the pass, which returns true.
    EXPECT_TRUE(Verify(SymbolRecord({1, 0, "", 0, 0, 0, 0xFFFF, 0})));
    EXPECT_EQ(Findings(),
              (std::vector<std::string>{Numbered(kMsgRecordLength) + " 50 0 414",
                                        "  " + Numbered(kMsgRecordLengthOnce) + " 50 0 414",
                                        Numbered(kMsgSymbolNotSymbolMajor) + " 0",
                                        Numbered(kMsgSymbolWithoutId) + "  unknown type 0 0"}));

    // 600 bytes do not fit the 512-byte payload area, so the read fails at offset 24 and the pass
    // returns false. The store is still open from the call above, so VerifyDiagramFile is called
    // directly.
    WriteFile(FilePath("BIG.DGX"), LeadingRecords() +
                                       SymbolRecord({1, kSymbolId, "Big", 28, 0, 2, 0xFFFF, 600}) +
                                       EndRecord());
    lines_.clear();
    EXPECT_FALSE(VerifyDiagramFile(*pass_, kDiagramId, FilePath("BIG.DGX").c_str(),
                                   kIdentityCounter, &firstDiagramFlag_, 0));
    EXPECT_EQ(Findings(),
              (std::vector<std::string>{Numbered(kMsgRecordPayloadTooLong) + " 24 0 24 600 512",
                                        Numbered(kMsgRecordBeingRead) + " 50 32 1 1 600"}));
}

TEST_F(SymbolPassTest, NameContinuationsJoinOnlyTheNextSymbol) {
    const std::string longTail = Text(60);
    // A type 49 record holds the rest of a name and belongs to the symbol record that follows it.
    // XYZ goes to Box and is then used up, so Can keeps its bare name.
    EXPECT_TRUE(Verify(RawHeader(49, 0, 3) + "XYZ" + SymbolRecord({1, 21, "Box"}) +
                       SymbolRecord({2, 22, "Can"}) + RawHeader(49, 0, 60) + longTail +
                       SymbolRecord({3, 23, "Dog"})));
    const std::vector<std::string> findings = FindingsOf(kMsgSymbolNotInStore);
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0], Numbered(kMsgSymbolNotInStore) + " BoxXYZ Table Icon 28 21 1");
    EXPECT_EQ(findings[1], Numbered(kMsgSymbolNotInStore) + " Can Table Icon 28 22 2");
    // The joined name is cut at 54 characters: 3 of Dog and 51 of the 60 that follow.
    EXPECT_EQ(findings[2], Numbered(kMsgSymbolNotInStore) + " Dog" + longTail.substr(0, 51) +
                               " Table Icon 28 23 3");
}

TEST_F(SymbolPassTest, NumbersAreCheckedOnlyAgainstHighestNumbersAlreadyRead) {
    for (DdId id : {21u, 22u}) {
        AddEntity({kMajorSymbol, 28, "S", id});
        AddRelationship(id, kDiagramId, kRelSymbolToDiagram);
    }
    const std::string element = Bytes({1, 0, -1, 2, 3, 0, 4, 0});
    // Names symbol 4, one above the highest number 3. The 0xFFFF in the first and last field gives
    // no finding, although it exceeds the highest element number.
    const std::string connectionAbove = Bytes({0xFF, 0xFF, 20, 0, 4, 0, 0xFF, 0xFF});
    const std::string connectionAtHighest = Bytes({0xFF, 0xFF, 20, 0, 3, 0, 0xFF, 0xFF});
    // The first symbol, element and connection come before records 7 and 9, when no highest
    // numbers are known, and pass unchecked. Record 7 then sets the highest symbol number to 3 and
    // record 9 the highest element number to 2. After that symbol 6, its reference 4, element 3
    // and connection symbol 4 are too high, while the last connection names symbol 3, which equals
    // the limit and is accepted.
    EXPECT_TRUE(Verify(SymbolRecord({5, 21, "S", 28, 0, 2, 4}) + RawHeader(51, 9, 8) + element +
                       RawHeader(52, 9, 8) + connectionAbove + WordRecord(7, 3) +
                       WordRecord(9, 2) + SymbolRecord({6, 22, "S", 28, 0, 2, 4}) +
                       RawHeader(51, 3, 8) + element + RawHeader(52, 1, 8) + connectionAbove +
                       RawHeader(52, 2, 8) + connectionAtHighest));
    EXPECT_EQ(
        Findings(),
        (std::vector<std::string>{
            Numbered(kMsgSymbolNumberTooHigh) + " 6 3", Numbered(kMsgReferenceTooHigh) + " 4 3",
            Numbered(kMsgElementIndexTooHigh) + " 3 2",
            "  " + Numbered(kMsgElementDetailIndex) + " 3 1 -1 2 3 4",
            Numbered(kMsgConnectionSymbolTooHigh) + " 4 3",
            "  " + Numbered(kMsgConnectionDetailSymbol) + " 1 65535 20 0 4 65535"}));
}

TEST_F(SymbolPassTest, ElementAndConnectionReferencesBeyondTheHighest) {
    AddEntity({kMajorSymbol, 28, "S", 21});
    AddRelationship(21, kDiagramId, kRelSymbolToDiagram);
    const std::string element = Bytes({7, 0, 0, 0, 0, 0, 0, 0});
    // The first and last field, 6 and 8, both lie above the highest element number 5. Each gets
    // its own finding, with the same values printed below it: index 2, then 6 20 1 0 8.
    const std::string connection = Bytes({6, 0, 20, 1, 0, 0, 8, 0});
    EXPECT_TRUE(Verify(WordRecord(7, 1) + WordRecord(9, 5) + SymbolRecord({1, 21, "S"}) +
                       RawHeader(51, 1, 8) + element + RawHeader(52, 2, 8) + connection));
    EXPECT_EQ(Findings(), (std::vector<std::string>{
                              Numbered(kMsgReferenceTooHigh) + " 7 5",
                              "  " + Numbered(kMsgElementDetailReference) + " 1 7 0 0 0 0",
                              Numbered(kMsgConnectionElementATooHigh) + " 6 5",
                              "  " + Numbered(kMsgConnectionDetailA) + " 2 6 20 1 0 8",
                              Numbered(kMsgConnectionElementETooHigh) + " 8 5",
                              "  " + Numbered(kMsgConnectionDetailE) + " 2 6 20 1 0 8"}));
}

TEST_F(SymbolPassTest, HeaderRecordLengthsAndUnknownTypes) {
    // Wrong lengths are reported and the pass goes on to its end: type 1 wants 4 bytes, type 18
    // wants 2 and type 255 none. Type 17 with 22 bytes is right, and the unknown type 77 is passed
    // over without a finding. The end record is written here with 2 bytes too many, hence the
    // false that keeps Verify from adding another.
    EXPECT_TRUE(Verify(RawHeader(1, 0, 2) + "ab" + RawHeader(17, 0, 22) + std::string(22, 'x') +
                       RawHeader(18, 0, 3) + "abc" + RawHeader(77, 0, 5) + "hello" +
                       RawHeader(255, 0, 2) + "zz",
                       false));
    EXPECT_EQ(Findings(), (std::vector<std::string>{Numbered(kMsgRecordLength) + " 1 2 4",
                                                    Numbered(kMsgRecordLength) + " 18 3 2",
                                                    Numbered(kMsgRecordLength) + " 255 2 0"}));
}

TEST_F(SymbolPassTest, SymbolNumbersBeyondTheMapSkipTheStraySearch) {
    AddEntity({kMajorSymbol, 28, "Far", 21});
    AddRelationship(21, kDiagramId, kRelSymbolToDiagram);
    AddEntity({kMajorSymbol, 28, "Near", 22});
    AddRelationship(22, kDiagramId, kRelSymbolToDiagram);
    // Missing from the file, so it would be reported as a stray if the search ran.
    AddEntity({kMajorSymbol, 28, "Elsewhere", 23});
    AddRelationship(23, kDiagramId, kRelSymbolToDiagram);

    // The map takes 29999 but not 30000, so Far cannot be entered in it. A search over the
    // incomplete map would take Far for a stray, and is therefore skipped as a whole.
    EXPECT_TRUE(Verify(SymbolRecord({30000, 21, "Far"}) + SymbolRecord({29999, 22, "Near"})));

    EXPECT_EQ(Findings(), std::vector<std::string>{Numbered(kMsgStraySearchSkipped)});
    EXPECT_EQ(pass_->xpEntMap->symbol[29999], 22u);
}

TEST_F(SymbolPassTest, TalliesTheFileMemosOfEachSymbol) {
    for (DdId id : {21u, 22u, 23u}) {
        AddEntity({kMajorSymbol, 28, "S", id});
        AddRelationship(id, kDiagramId, kRelSymbolToDiagram);
    }
    // Two attributes: Note holds x and counts as filled, Other holds nothing and counts as empty.
    const std::string memo = "[[[Note]]]\r\nx\r\n[[[Other]]]\r\n\r\n";
    // Symbol 22 has no memo and so counts nothing. The memo of symbol 23 announces 100 characters
    // but brings 12, so it is never complete and its attribute is not counted either.
    EXPECT_TRUE(Verify(SymbolRecord({1, 21, "S"}) + MemoRecords(memo, 1) +
                       SymbolRecord({2, 22, "S"}) + SymbolRecord({3, 23, "S"}) +
                       MemoHeader(100, 1) + MemoChunk("[[[Note]]]\r\n")));
    const SymbolTallies& tallies = *pass_->symbolTallies;
    ASSERT_EQ(tallies.count, 3);
    EXPECT_EQ(tallies.entry[0].symbolId, 21u);
    EXPECT_EQ(tallies.entry[0].fileFilled, 1);
    EXPECT_EQ(tallies.entry[0].fileEmpty, 1);
    for (int i = 0; i < tallies.count; ++i) {
        const SymbolTally& tally = tallies.entry[i];
        EXPECT_EQ(tally.diagramId, kDiagramId);
        EXPECT_EQ(tally.symbolMinorType, 28);
        // Other flags may be set; of these two, the pass over the file sets only the first.
        EXPECT_EQ(tally.flags & (kTallyInFile | kTallyInStore), kTallyInFile);
    }
    EXPECT_EQ(tallies.entry[1].symbolId, 22u);
    EXPECT_EQ(tallies.entry[1].fileFilled + tallies.entry[1].fileEmpty, 0);
    EXPECT_EQ(tallies.entry[2].symbolId, 23u);
    EXPECT_EQ(tallies.entry[2].fileFilled + tallies.entry[2].fileEmpty, 0);
}

struct BadFileCase {
    const char* label;
    std::string bytes;
    std::vector<std::string> findings;
};

class BadDiagramFileTest : public SymbolPassTest,
                           public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadDiagramFileTest, EndsThePassWithFalse) {
    const BadFileCase& c = GetParam();
    // Does not go through SymbolPassTest::Verify, which would put the leading records in front of
    // the bytes.
    WriteEncyclopedia();
    OpenStore();
    WriteFile(FilePath("D.DGX"), c.bytes);
    EXPECT_FALSE(VerifyDiagramFile(*pass_, kDiagramId, FilePath("D.DGX").c_str(), kIdentityCounter,
                                   &firstDiagramFlag_, 0));
    EXPECT_EQ(Findings(), c.findings);
}

// A missing leading record gets a line of its own after the read failure, with one message for the
// first and another for the second. The first leading record is 10 bytes and both together are 18;
// a type 7 record of 8 bytes makes 26, where the next header is wanted and nothing is left. The
// cut payload starts at 18 + 6 = 24 and has 3 of its 414 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDiagramFileTest,
    ::testing::Values(
        BadFileCase{"Empty", "",
                    {Numbered(kMsgRecordHeaderShort) + " 0 0 0 6 0",
                     Numbered(kMsgFirstLeadingRecord)}},
        BadFileCase{"OneLeadingRecord", RawHeader(1, 0, 4) + "abcd",
                    {Numbered(kMsgRecordHeaderShort) + " 10 0 10 6 0",
                     Numbered(kMsgSecondLeadingRecord)}},
        BadFileCase{"NoEndRecord", LeadingRecords() + WordRecord(7, 1),
                    {Numbered(kMsgRecordHeaderShort) + " 26 0 26 6 0"}},
        BadFileCase{"TruncatedPayload", LeadingRecords() + RawHeader(50, 1, 414) + "abc",
                    {Numbered(kMsgRecordPayloadShort) + " 24 0 24 414 3",
                     Numbered(kMsgRecordBeingRead) + " 50 32 1 1 414"}}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.label); });

TEST_F(SymbolPassTest, MissingFile) {
    WriteEncyclopedia();
    OpenStore();
    // No file is written under this name; the failure to open it is the single finding and carries
    // the full path.
    const std::string path = FilePath("NONE.DGX");
    EXPECT_FALSE(VerifyDiagramFile(*pass_, kDiagramId, path.c_str(), kIdentityCounter,
                                   &firstDiagramFlag_, 0));
    EXPECT_EQ(Findings(),
              std::vector<std::string>{Numbered(kMsgDiagramFileNotOpened) + " " + path});
}

}  // namespace
}  // namespace diagramtest

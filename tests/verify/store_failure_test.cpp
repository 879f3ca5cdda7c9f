// Store calls that fail are failures, never findings: the pass fails with the store's own
// error text, and nothing is repaired from what could not be read.
#include <sqlite3.h>

#include <fstream>
#include <string>

#include "frame/messages.h"
#include "host/platform/quit_message.h"
#include "tests/numbered_message.h"
#include "tests/verify/store_injection.h"
#include "tests/verify/verify_fixture.h"

namespace verifytest {
namespace {

constexpr DdId kDiagram = 1;
constexpr DdId kSymbol = 10;
constexpr DdId kOrphan = 11;        // on no diagram: the scan queues it for deletion
constexpr DdId kFirstDefinition = 20;
constexpr DdId kLastDefinition = 21;
constexpr DdId kMissingEnd = 998;   // relationships to absent entities: the phase queues them
constexpr DdId kLastMissingEnd = 999;
constexpr int kDefinitionRelType = 10;

std::string GuidMemo(const char* guid) {
    return std::string("[[[GUID]]]\r\n") + guid + "\r\n";
}

class StoreFailureFixture : public VerifyFixture {
protected:
    std::string DatabasePath() const { return folder_ + "/kivo.db"; }

    // Entities in iteration order: the diagram, its symbol, the orphan, then two definitions,
    // each related to an entity that does not exist. With a diagram file, the store keeps its
    // files inside its database and the diagram names one there.
    void WriteSample(bool orphan, bool diagramFile = false) {
        if (diagramFile) {
            KeepFilesInStore();
            AddStoreFile("D.DGX", "");
            AddEntity({kMajorDiagram, kDiagramType, "D", kDiagram,
                       "[[[DGX File Name]]]\r\nD.DGX\r\n[[[GUID]]]\r\n"
                       "5A1C0001-3E2B-4C7D-9A10-B0C0D0E00001\r\n"});
        } else {
            AddEntity({kMajorDiagram, kDiagramType, "D", kDiagram});
        }
        AddSymbolOn(kSymbol, "S", {kDiagram});
        if (orphan) AddEntity({kMajorSymbol, kSymbolType, "Orphan", kOrphan});
        AddEntity({kMajorDefinition, kDefinitionType, "A", kFirstDefinition,
                   GuidMemo("6b29fc40-ca47-1067-b31d-00dd010662da")});
        AddEntity({kMajorDefinition, kDefinitionType, "B", kLastDefinition,
                   GuidMemo("7c3a0d51-db58-4178-8c2e-11ee121773eb")});
        AddRelationship(kFirstDefinition, kMissingEnd, kDefinitionRelType);
        AddRelationship(kLastDefinition, kLastMissingEnd, kDefinitionRelType);
        WriteEncyclopedia();
    }

    // No deletion of the sample's faults was started: what was queued before the failure
    // stays queued.
    void ExpectNoDeletions() const {
        EXPECT_EQ(CountLines("        " + Numbered(kMsgDeletingSymbols)), 0);
        EXPECT_EQ(CountLines("        " + Numbered(kMsgRelDeleting)), 0);
    }
};

struct FailureCase {
    const char* label;
    FailingRead read;
    long long key;
    bool perEntityCheck;  // every entity's relationships are read during the scan
    // The failure comes in the scan, after the orphan is queued; a failure in the relationship
    // phase comes after the scan's own repairs, so those samples have no orphan.
    bool orphan;
    int message;
};

class InjectedFailureTest
    : public StoreFailureFixture,
      public ::testing::WithParamInterface<std::tuple<FailureCase, int>> {};

TEST_P(InjectedFailureTest, FailsThePassWithTheStoreTextAndRepairsNothing) {
    const FailureCase& c = std::get<0>(GetParam());
    const int repair = std::get<1>(GetParam());
    if (!c.perEntityCheck) SetSetting("RelationshipCheckLimit", "0");
    WriteSample(c.orphan, c.read == FailingRead::kFile);
    StoreInjection injection(DatabasePath());
    const std::string before = injection.Snapshot();
    injection.Inject(c.read, c.key);

    EXPECT_EQ(RunVerify(repair), -1);

    const std::string failure =
        FirstLine("    " + Numbered(kMsgErrorLine) + " [" + std::to_string(c.message) + "]");
    EXPECT_EQ(CountErrors(c.message), 1);
    EXPECT_NE(failure.find("kivo.db: malformed JSON"), std::string::npos) << failure;
    EXPECT_EQ(CountLines(Numbered(kMsgPassFailed)), 1);
    EXPECT_EQ(CountLines(repair != 0 ? Numbered(kMsgRepairFailed) : Numbered(kMsgVerifyFailed)), 1);
    ExpectNoDeletions();
    injection.Remove();
    EXPECT_EQ(injection.Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, InjectedFailureTest,
    ::testing::Combine(
        ::testing::Values(
            FailureCase{"EntityIteration", FailingRead::kEntityRow, kLastDefinition, false, true,
                        kMsgStoreFailedIteration},
            FailureCase{"EntityById", FailingRead::kEntityById, kLastMissingEnd, false, false,
                        kMsgStoreFailedEntity},
            FailureCase{"Memo", FailingRead::kMemo, kLastDefinition, false, true,
                        kMsgStoreFailedMemo},
            // Only the relationship phase reads the records of an entity that does not exist.
            FailureCase{"RelationshipIteration", FailingRead::kRelationshipRow, kLastMissingEnd,
                        false, false, kMsgStoreFailedRelationshipPhase},
            FailureCase{"EntityRelationships", FailingRead::kRelationshipRow, kLastDefinition,
                        true, true, kMsgStoreFailedRelationships},
            FailureCase{"SymbolPlacement", FailingRead::kRelationshipRow, kSymbol, false, true,
                        kMsgStoreFailedRelationships},
            FailureCase{"IdentityCounter", FailingRead::kCounter, 0, false, true,
                        kMsgStoreFailedCounters},
            FailureCase{"DiagramFile", FailingRead::kFile, 0, false, true,
                        kMsgStoreFailedDiagramFile}),
        ::testing::Values(0, 1)),
    [](const ::testing::TestParamInfo<std::tuple<FailureCase, int>>& info) {
        return std::string(std::get<0>(info.param).label) +
               (std::get<1>(info.param) != 0 ? "Repair" : "VerifyOnly");
    });

TEST_F(StoreFailureFixture, CommandExitsWithTwoAndTheStoreText) {
    WriteSample(true);
    StoreInjection injection(DatabasePath());
    const std::string before = injection.Snapshot();
    injection.Inject(FailingRead::kMemo, kLastDefinition);

    const CommandOutcome outcome =
        RunShellCommand(BuildDir() + "/kivo --settings " + workFolder_ + "/kivo.ini verify " +
                        folder_ + " --repair --strings " + BuildDir() + "/numbered.strings");

    EXPECT_EQ(outcome.status, 2) << outcome.output;
    EXPECT_NE(outcome.output.find("    " + Numbered(kMsgErrorLine, kMsgStoreFailedMemo) + " 21 " +
                                  DatabasePath() + ": malformed JSON"),
              std::string::npos)
        << outcome.output;
    injection.Remove();
    EXPECT_EQ(injection.Snapshot(), before);
}

TEST_F(StoreFailureFixture, SampleWithoutFailuresIsRepaired) {
    // The sample's faults are real: without an injected failure repair mends them.
    SetSetting("RelationshipCheckLimit", "0");
    WriteSample(true);

    RunVerify(1);

    EXPECT_EQ(CountLines("        " + Numbered(kMsgDeletingSymbols) + " 1"), 1);
    EXPECT_EQ(CountLines("        " + Numbered(kMsgRelDeleting) + " 4"), 1);
}

class StoreHangTest : public StoreFailureFixture, public ::testing::WithParamInterface<int> {};

// A row whose ddId column disagrees with its record: the store orders by the column, the
// scan puts the iteration back by the record, and the iteration delivers the row again.
TEST_P(StoreHangTest, IterationThatDeliversAnEntityAgainStops) {
    AddEntity({kMajorDiagram, kDiagramType, "D", kDiagram});
    AddSymbolOn(303, "S", {kDiagram});
    WriteEncyclopedia();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO entity SELECT 4294967295, major, typenum, name, memoref,"
                           " record FROM entity WHERE ddid = 303",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    EXPECT_EQ(RunVerify(GetParam()), -1);

    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgIterationStuck) + " 303 S"), 1);
    EXPECT_EQ(CountLines(Numbered(kMsgPassFailed)), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, StoreHangTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param != 0 ? "Repair" : "VerifyOnly");
                         });

// The host is asked to quit (a verification inside a load run that the user stops): the
// pass ends at its next entity with its line, fails, and repairs nothing it had queued.
class HostQuitTest : public StoreFailureFixture, public ::testing::WithParamInterface<int> {};

TEST_P(HostQuitTest, EndsThePassAtOnceAndRepairsNothing) {
    WriteSample(true);
    kivohost::PostQuitRequest();
    const int result = RunVerify(GetParam());
    kivohost::ForgetQuitRequest();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgVerificationStopped)), 1);
    ExpectNoDeletions();
}

INSTANTIATE_TEST_SUITE_P(Modes, HostQuitTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param != 0 ? "Repair" : "VerifyOnly");
                         });

// Flips the type byte of the memo table's b-tree page: every memo read then meets a damaged
// page.
void DamageMemoPage(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT rootpage, (SELECT page_size FROM pragma_page_size)"
                                 " FROM sqlite_schema WHERE name = 'memo'",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const long long page = sqlite3_column_int64(stmt, 0);
    const long long pageSize = sqlite3_column_int64(stmt, 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((page - 1) * pageSize);
    file.put('\x01');
    file.put('\xFF');
}

TEST_P(StoreHangTest, MalformedDatabaseIsReportedOnceWithTheQuickCheck) {
    WriteSample(true);
    DamageMemoPage(DatabasePath());

    EXPECT_EQ(RunVerify(GetParam()), -1);

    EXPECT_EQ(CountErrors(kMsgStoreFailedMemo), 1);
    const std::string failure =
        FirstLine("    " + Numbered(kMsgErrorLine, kMsgStoreFailedMemo) + " 20 ");
    EXPECT_NE(failure.find("database disk image is malformed (quick check: "), std::string::npos)
        << failure;
    EXPECT_EQ(CountLines("        " + Numbered(kMsgDeletingSymbols)), 0);
    EXPECT_EQ(CountLines(Numbered(kMsgPassFailed)), 1);
}

}  // namespace
}  // namespace verifytest

// kivo verify --repair as a user runs it, on an encyclopedia imported with damaged diagram
// files: the repairs of the symbol pass, the connection pass and the stray-symbol search
// together end with a clean pass.

#include <fstream>
#include <string>

#include "tests/numbered_message.h"
#include "tests/verify/verify_fixture.h"

namespace diagramtest {
namespace {

using verifytest::BuildDir;

// One diagram whose file disagrees with the store: symbol 302 is only in the file, 303 is
// stored under another type of its family, 304 under another name, 305 is in the store
// only, and the connection of 301 to 303 has no relationship.
constexpr char kDamagedModel[] = R"json({
  "entities": [
    {"ddId": 101, "major": 1, "minor": 4, "name": "Stores",
     "memo": [["DGX File Name", "STORES.DGX"], ["GUID", "5A1C0001-3E2B-4C7D-9A10-B0C0D0E00101"]]},
    {"ddId": 201, "major": 3, "minor": 22, "name": "Main",
     "memo": [["Description", "Main store"], ["GUID", "5A1C0001-3E2B-4C7D-9A10-B0C0D0E00201"]]},
    {"ddId": 202, "major": 3, "minor": 22, "name": "Backup",
     "memo": [["Description", "Backup store"], ["GUID", "5A1C0001-3E2B-4C7D-9A10-B0C0D0E00202"]]},
    {"ddId": 203, "major": 3, "minor": 22, "name": "Archive",
     "memo": [["Description", "Archive store"], ["GUID", "5A1C0001-3E2B-4C7D-9A10-B0C0D0E00203"]]},
    {"ddId": 301, "major": 2, "minor": 229, "name": "Main", "definition": 201,
     "memo": [["Fill Color", "Blue"]]},
    {"ddId": 303, "major": 2, "minor": 229, "name": "Archive", "definition": 203,
     "memo": [["Fill Color", "Grey"]]},
    {"ddId": 304, "major": 2, "minor": 229, "name": "Old Name", "definition": 203,
     "memo": [["Fill Color", "Red"]]},
    {"ddId": 305, "major": 2, "minor": 229, "name": "Stray", "definition": 201,
     "memo": [["Fill Color", "Black"]]}
  ],
  "relationships": [
    {"from": 301, "to": 101, "type": 3}, {"from": 301, "to": 201, "type": 16},
    {"from": 303, "to": 101, "type": 3}, {"from": 303, "to": 203, "type": 16},
    {"from": 304, "to": 101, "type": 3}, {"from": 304, "to": 203, "type": 16},
    {"from": 305, "to": 101, "type": 3}, {"from": 305, "to": 201, "type": 16}
  ],
  "diagramFiles": [
    {"name": "STORES.DGX", "symbols": [
      {"ddId": 301, "xpEnt": 1, "connections": [{"kind": 21, "d": 3, "e": 0}]},
      {"ddId": 302, "xpEnt": 2, "name": "Backup", "major": 2, "minor": 229, "definition": 202,
       "memo": [["Fill Color", "White"]]},
      {"ddId": 303, "xpEnt": 3, "minor": 540},
      {"ddId": 304, "xpEnt": 4, "name": "New Name"}
    ]}
  ]
})json";

// Drives the built kivo program through the shell and judges it by exit status and printed report.
// The test writes the model to a file, imports it into an encyclopedia, verifies with repair and
// then verifies again without, so the last run shows what the repairing run really left in the
// store. The order matters, because each command works on the folder as the one before it left it.
class RepairCommandTest : public verifytest::VerifyFixture {
protected:
    // The settings file of the test's own work folder is named ahead of the subcommand.
    verifytest::CommandOutcome RunKivo(const std::string& arguments) const {
        return verifytest::RunShellCommand(BuildDir() + "/kivo --settings " + workFolder_ +
                                           "/kivo.ini " + arguments);
    }

    // Passes numbered.strings so that the report carries the messages in the form that Numbered
    // builds for the comparison. An empty options string gives a plain verify without repair.
    verifytest::CommandOutcome Verify(const std::string& options) const {
        return RunKivo("verify " + folder_ + " " + options + " --strings " + BuildDir() +
                       "/numbered.strings");
    }

    static int Count(const std::string& output, const std::string& text) {
        int count = 0;
        // The next search begins one character after the last match, so overlapping matches count:
        // "aa" occurs twice in "aaa".
        for (std::size_t at = output.find(text); at != std::string::npos;
             at = output.find(text, at + 1)) {
            ++count;
        }
        return count;
    }
};

TEST_F(RepairCommandTest, DamagedDiagramsAreRepairedToACleanPass) {
    const std::string model = workFolder_ + "/model.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before kivo reads it.
    std::ofstream(model) << kDamagedModel;
    const verifytest::CommandOutcome imported = RunKivo("import " + folder_ + " " + model);
    ASSERT_EQ(imported.status, 0) << imported.output;

    const verifytest::CommandOutcome repaired = Verify("--repair");
    EXPECT_EQ(repaired.status, 0) << repaired.output;
    const std::string& report = repaired.output;
    // The two numbers are the symbol's ddId and its xpEnt in the file. A count of 1 over the whole
    // output also means that no later pass had to repeat the repair.
    EXPECT_EQ(Count(report, Numbered(kMsgSymbolEntityWritten) + " 302 2"), 1) << report;
    EXPECT_EQ(Count(report, Numbered(kMsgSymbolEntityWritten) + " 303 3"), 1) << report;
    EXPECT_EQ(Count(report, Numbered(kMsgSymbolNameReplaced) + " 304 4"), 1) << report;
    EXPECT_EQ(Count(report, Numbered(kMsgSymbolDiagramRelAdded) + " 302 101"), 1) << report;
    EXPECT_EQ(Count(report, Numbered(kMsgSymbolDefinitionRelAdded) + " 302 202"), 1) << report;
    // The file's connection leads from symbol 301, named Main, to xpEnt 3, which is symbol 303.
    EXPECT_EQ(Count(report, Numbered(kMsgConnectionRelAdded) + " Main "), 1) << report;
    EXPECT_EQ(Count(report, Numbered(kMsgStraySymbolQueued) + " <Stray>"), 1) << report;
    EXPECT_EQ(Count(report, Numbered(kMsgRepairDone)), 1) << "the last pass is clean\n" << report;

    const verifytest::CommandOutcome verified = Verify("");
    EXPECT_EQ(verified.status, 0) << verified.output;
    // Nothing is repaired in this run, so an error line here would be damage that the repairing
    // run left behind or made.
    EXPECT_EQ(Count(verified.output, Numbered(kMsgErrorLine)), 0) << verified.output;
}

}  // namespace
}  // namespace diagramtest

// kivo verify --findings: one object per finding, for every kind of fault the generator puts
// into a repository, with its message number, the entities it names and whether the repair
// mended it, valid against the published schema; and the report stays where and what it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/generator/fault_kinds.h"
#include "frame/messages.h"
#include "tests/cli/kivo_process.h"

namespace kivotest {
namespace {

using Json = nlohmann::json;

std::vector<Json> ReadLines(const std::string& text) {
    std::vector<Json> objects;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) objects.push_back(Json::parse(line));
    return objects;
}

// Fails the test with the validator's words when a line breaks the schema.
void ExpectValidAgainstSchema(const std::string& findingsFile) {
    const std::string source = KIVO_SOURCE_DIR;
    const std::string command = "python3 " + source + "/tests/cli/validate_findings.py " + source +
                                "/docs/findings.schema.json " + findingsFile;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// Each fault of the generator: its kind, which its finding carries, the message the finding is
// formatted from, a piece of its text where two faults share a kind, how many entities it names and how many of them
// the store holds after the repair (with class, type and name), and whether the repairing run
// mends it (kNoFinding: the repair mends it before any finding is counted; verify-only
// reports it).
enum Mended { kStays, kMended, kNoFinding };

struct ExpectedFinding {
    const char* kind;
    int message;
    const char* textHas;
    std::size_t entities;
    std::size_t named;
    Mended mended;
};

const ExpectedFinding kExpected[] = {
    {"duplicate-diagram-name", kMsgDuplicateDiagramNames, "", 0, 0, kNoFinding},
    {"missing-guid", kMsgMissingGuid, "(Diagram,", 0, 0, kStays},
    {"element-index-beyond-highest", kMsgElementIndexTooHigh, "", 0, 0, kStays},
    {"symbol-reference-beyond-highest", kMsgReferenceTooHigh, "", 0, 0, kStays},
    {"symbol-name-differs", kMsgSymbolNamesDiffer, "", 0, 0, kMended},
    {"symbol-properties-differ", kMsgDiagramPropertySummary, "", 1, 1, kStays},
    {"symbol-not-on-diagram", kMsgSymbolNotOnDiagram, "", 2, 2, kMended},
    {"symbol-definition-unrelated", kMsgSymbolDefinitionRelMissing, "", 2, 2, kMended},
    {"symbol-definition-missing", kMsgSymbolDefinitionMissing, "", 1, 1, kMended},
    {"stray-symbol", kMsgStraySymbol, "", 0, 0, kMended},
    {"symbol-without-diagram", kMsgSymbolWithoutDiagram, "", 1, 0, kMended},
    {"symbol-not-in-store", kMsgSymbolNotInStore, "", 1, 1, kMended},
    {"connection-relationship-missing", kMsgConnectionRelMissing, "", 1, 1, kMended},
    {"connection-leads-elsewhere", kMsgConnectionRelElsewhere, "", 1, 1, kMended},
    {"unknown-connection-kind", kMsgConnectionKindUnknown, "", 0, 0, kStays},
    {"memo-line-break-missing", kMsgMemoFault, "line break", 1, 1, kMended},
    {"memo-attribute-repeated", kMsgMemoFault, "occurs twice", 1, 1, kMended},
    {"missing-guid", kMsgMissingGuid, "(Definition,", 0, 0, kStays},
    {"shared-guid", kMsgSharedGuid, "", 1, 1, kStays},
    {"shared-memo", kMsgSharedMemoReference, "", 2, 2, kStays},
    {"relationship-to-missing-entity", kMsgRelToEndMissing, "", 2, 1, kMended},
    {"relationship-id-out-of-range", kMsgRelIdRange, "", 2, 1, kMended},
    {"relationship-of-invalid-type", kMsgRelTypeInvalid, "", 0, 0, kMended},
    {"unknown-entity-type", kMsgEntityTypeUnknown, "", 1, 1, kStays},
    {"duplicate-key", kMsgDuplicateKeyHeading, "", 0, 0, kStays},
    {"empty-reference", kMsgEmptyReference, "", 0, 0, kStays},
    {"one-sided-relationship", kMsgReverseRelMissing, "", 2, 1, kMended},
    {"doubled-relationship", kMsgForwardRelRepeated, "", 2, 2, kMended},
    {"missing-parent-name", kMsgParentNameMissing, "", 0, 0, kStays},
};

std::size_t NamedEntities(const Json& finding) {
    std::size_t named = 0;
    for (const Json& entity : finding["entities"]) named += entity.contains("name") ? 1 : 0;
    return named;
}

// The first-pass findings of a kind (and text piece) in a findings file.
std::vector<Json> FindingsOf(const std::vector<Json>& lines, const ExpectedFinding& expected) {
    std::vector<Json> found;
    for (const Json& line : lines) {
        if (line["record"] != "finding" || line["pass"] != 1) continue;
        if (line["kind"] != expected.kind) continue;
        if (line["text"].get<std::string>().find(expected.textHas) == std::string::npos) continue;
        found.push_back(line);
    }
    return found;
}

// Every finding is counted as its message's severity in the catalogue, where the message fixes
// one; a message whose lines are counted as neither never opens a finding.
void ExpectCataloguedSeverities(const std::vector<Json>& lines) {
    for (const Json& line : lines) {
        if (line["record"] != "finding") continue;
        switch (MessageTraitsOf(line["message"].get<int>()).severity) {
            case MessageSeverity::kError:
                EXPECT_EQ(line["severity"], "error") << line.dump();
                break;
            case MessageSeverity::kWarning:
                EXPECT_EQ(line["severity"], "warning") << line.dump();
                break;
            case MessageSeverity::kLine:
                ADD_FAILURE() << "an uncounted message opened a finding: " << line.dump();
                break;
            case MessageSeverity::kUnfixed:
                break;
        }
    }
}

class Findings : public ::testing::Test {
protected:
    void SetUp() override {
        const KivoResult generated = sandbox_.Run({"generate", sandbox_.Path("damaged"),
                                                   "--diagrams", "12", "--symbols-per-diagram", "9",
                                                   "--definitions", "120", "--damage", "0.02"});
        ASSERT_EQ(generated.exitCode, 0) << generated.err;
    }
    // Verifies with --warnings and --findings into a file, which is checked against the
    // schema and read.
    std::vector<Json> Verify(const std::string& file, bool repair, KivoResult* result = nullptr) {
        std::vector<std::string> args = {"verify", sandbox_.Path("damaged"), "--warnings",
                                         "--findings", sandbox_.Path(file)};
        if (repair) args.push_back("--repair");
        const KivoResult run = sandbox_.Run(args);
        if (result != nullptr) *result = run;
        ExpectValidAgainstSchema(sandbox_.Path(file));
        return ReadLines(ReadFile(sandbox_.Path(file)));
    }

    KivoSandbox sandbox_;
};

TEST_F(Findings, TheTableCoversEveryFaultOfTheGenerator) {
    std::multiset<std::string> generated;
    for (const kivocli::FaultKind& fault : kivocli::FaultKinds()) {
        generated.insert(fault.kind->name);
    }
    std::multiset<std::string> covered;
    for (const ExpectedFinding& expected : kExpected) covered.insert(expected.kind);
    EXPECT_EQ(covered, generated);
}

// A fault that one repairing run mends is of a kind that repair can mend.
TEST_F(Findings, FaultsThatRepairMendsAreOfRepairableKinds) {
    for (const kivocli::FaultKind& fault : kivocli::FaultKinds()) {
        EXPECT_TRUE(!fault.mendedByRepair || fault.kind->repairable) << fault.kind->name;
    }
}

TEST_F(Findings, EveryFaultKindIsAFindingWithItsMessageEntitiesAndRepairedFlag) {
    KivoResult run;
    const std::vector<Json> lines = Verify("repair.jsonl", true, &run);
    ASSERT_FALSE(lines.empty());
    ExpectCataloguedSeverities(lines);
    for (const ExpectedFinding& expected : kExpected) {
        const std::vector<Json> found = FindingsOf(lines, expected);
        if (expected.mended == kNoFinding) {
            EXPECT_TRUE(found.empty()) << expected.kind;
            continue;
        }
        ASSERT_FALSE(found.empty()) << expected.kind;
        for (const Json& finding : found) {
            EXPECT_EQ(finding["message"], expected.message) << finding.dump();
            EXPECT_EQ(finding["entities"].size(), expected.entities) << finding.dump();
            EXPECT_GE(NamedEntities(finding), expected.named) << finding.dump();
            EXPECT_EQ(finding["repairable"].get<bool>(), expected.mended == kMended)
                << expected.kind;
            EXPECT_EQ(finding["repaired"].get<bool>(), expected.mended == kMended)
                << expected.kind << ": " << finding.dump();
            EXPECT_NE(run.out.find(finding["line"].get<std::string>() + "\n"), std::string::npos)
                << "not a line of the report: " << finding.dump();
        }
    }
    const Json& summary = lines.back();
    EXPECT_EQ(summary["record"], "summary");
    EXPECT_EQ(summary["repair"], true);
    EXPECT_EQ(summary["exitStatus"], run.exitCode);
    EXPECT_EQ(summary["findings"], lines.size() - 1);
    ASSERT_EQ(summary["passes"].size(), 2u) << summary.dump();
    int counted = 0;
    for (const Json& pass : summary["passes"]) {
        counted += pass["errors"].get<int>() + pass["warnings"].get<int>();
    }
    EXPECT_EQ(counted, static_cast<int>(lines.size()) - 1);
}

TEST_F(Findings, WithoutRepairNothingIsRepairedAndRenamesAreFindings) {
    KivoResult run;
    const std::vector<Json> lines = Verify("verify.jsonl", false, &run);
    ASSERT_FALSE(lines.empty());
    ExpectCataloguedSeverities(lines);
    for (const ExpectedFinding& expected : kExpected) {
        if (expected.mended != kNoFinding) continue;
        EXPECT_FALSE(FindingsOf(lines, expected).empty()) << expected.kind;
    }
    for (const Json& line : lines) {
        if (line["record"] != "finding") continue;
        EXPECT_FALSE(line["repaired"].get<bool>()) << line.dump();
    }
    EXPECT_EQ(lines.back()["exitStatus"], run.exitCode);
    EXPECT_EQ(lines.back()["repair"], false);
    // Duplicate diagram names fail a pass without repair: the line before the summary says so.
    ASSERT_GE(lines.size(), 2u);
    const Json& failure = lines[lines.size() - 2];
    EXPECT_EQ(failure["record"], "failure") << failure.dump();
    EXPECT_EQ(failure["cause"], "duplicate-diagram-names") << failure.dump();
    EXPECT_EQ(failure["kind"], "duplicate-diagram-name") << failure.dump();
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "kivo verify: " + failure["reason"].get<std::string>() + "\n");
}

TEST_F(Findings, ToStandardOutputTheReportGoesToStandardErrorUnchanged) {
    const KivoResult toFile = sandbox_.Run({"verify", sandbox_.Path("damaged"), "--findings",
                                            sandbox_.Path("f.jsonl"), "--title", "T"});
    const KivoResult toOut =
        sandbox_.Run({"verify", sandbox_.Path("damaged"), "--findings", "-", "--title", "T"});
    EXPECT_EQ(toOut.exitCode, toFile.exitCode);
    // The report's own lines, without the two that carry the time.
    const auto timeless = [](const std::string& report) {
        std::string kept;
        std::istringstream in(report);
        for (std::string line; std::getline(in, line);) {
            if (line.find("started 2") == std::string::npos &&
                line.rfind("Finished at", 0) == std::string::npos) {
                kept += line + "\n";
            }
        }
        return kept;
    };
    // The reason of the failed pass (duplicate diagram names) follows the report there.
    EXPECT_EQ(timeless(toOut.err), timeless(toFile.out + toFile.err));
    std::vector<Json> fromFile = ReadLines(ReadFile(sandbox_.Path("f.jsonl")));
    std::vector<Json> fromOut = ReadLines(toOut.out);
    EXPECT_EQ(fromOut, fromFile);
}

// The findings file never takes the place of one of the encyclopedia's files (a dry run
// included: its private copy is not what the name would reach), a device is written in place
// and a link's target is written; what cannot be written stops the command before it
// verifies anything.
TEST_F(Findings, TheFindingsFileIsCheckedBeforeVerifyingAndNeverReplacesWhatItMustNot) {
    const KivoResult created = sandbox_.Run({"new", sandbox_.Path("team.db"), "--named", "TEAM"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    std::filesystem::create_symlink(sandbox_.Path("damaged/kivo.db"), sandbox_.Path("to-db"));
    std::filesystem::create_symlink(sandbox_.Path("absent.jsonl"), sandbox_.Path("to-nothing"));
    sandbox_.WriteFile("kept.jsonl", "old");
    std::filesystem::create_symlink(sandbox_.Path("kept.jsonl"), sandbox_.Path("to-kept"));
    const std::string database = ReadFile(sandbox_.Path("damaged/kivo.db"));
    struct Case {
        std::string ency;
        std::string findings;
        std::vector<std::string> more;
        const char* refusal;  // nullptr: written
    };
    const Case cases[] = {
        {"damaged", "no/such/folder/f.jsonl", {}, "does not exist"},
        {"damaged", "damaged/kivo.db", {}, "encyclopedia's folder"},
        {"damaged", "damaged/kivo.db", {"--repair", "--dry-run"}, "encyclopedia's folder"},
        {"damaged", "damaged/KIVO.DB-wal", {}, "encyclopedia's folder"},
        {"damaged", "damaged/findings.jsonl", {}, "encyclopedia's folder"},
        {"damaged", "to-db", {}, "encyclopedia's folder"},
        {"damaged", "to-nothing", {}, "symbolic link"},
        {"damaged", "damaged", {}, "is a folder"},
        {"team.db", "team.db-wal", {}, "encyclopedia's database"},
        {"damaged", "to-kept", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.findings);
        std::vector<std::string> args = {"verify", sandbox_.Path(c.ency), "--findings",
                                         sandbox_.Path(c.findings)};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const KivoResult result = sandbox_.Run(args);
        if (c.refusal == nullptr) {
            EXPECT_NE(result.exitCode, 64) << result.err;
            continue;
        }
        EXPECT_EQ(result.exitCode, 64) << result.out;
        EXPECT_NE(result.err.find(c.refusal), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    EXPECT_EQ(ReadFile(sandbox_.Path("damaged/kivo.db")), database);
    EXPECT_FALSE(Exists(sandbox_.Path("damaged/findings.jsonl")));
    EXPECT_TRUE(std::filesystem::is_symlink(sandbox_.Path("to-kept")));
    EXPECT_FALSE(ReadLines(ReadFile(sandbox_.Path("kept.jsonl"))).empty());
}

TEST_F(Findings, ADeviceIsWrittenInPlace) {
    const KivoResult result =
        sandbox_.Run({"verify", sandbox_.Path("damaged"), "--findings", "/dev/null"});
    EXPECT_NE(result.exitCode, 64) << result.err;
    // Only the reason of the failed pass (duplicate diagram names), no complaint of the file.
    EXPECT_EQ(result.err.rfind("kivo verify: pass 1 failed: ", 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace kivotest

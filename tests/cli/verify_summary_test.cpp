// kivo verify's closing summary and the reason of a failed pass: the counts per kind split into
// mended and remaining, a dry run that answers with exit 1 when the encyclopedia has errors, and
// one line on standard error that says why a pass failed and what to do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/findings/pass_failure.h"
#include "cli/findings/verify_summary.h"
#include "frame/messages.h"
#include "tests/cli/kivo_process.h"

namespace kivotest {
namespace {

using Json = nlohmann::json;
using kivocli::FindingsRecorder;

// ---- the summary and the reason, from lines handed to the recorder as the module hands them

class Lines {
public:
    // One line of the module: its pass, how it was reported, its message and text.
    Lines& Add(int pass, KivoLineKind kind, int message, const char* text = "") {
        // Value initialisation leaves the fields that are not set below at zero, so a case states
        // just what matters to it. The same text serves as the reported line and as the message's
        // text.
        KivoFinding finding{};
        finding.passNumber = pass;
        finding.lineKind = kind;
        finding.messageNumber = message;
        finding.line = text;
        finding.text = text;
        recorder_.Take(finding);
        return *this;
    }
    const FindingsRecorder& recorder() const { return recorder_; }

private:
    FindingsRecorder recorder_;
};

// The trace for symbol-name-differs: pass 1 reports it twice and mends one, and pass 2 reports it
// once more and mends none, which gives found 2, mended 1, remain 1. The finding is thus taken
// from the first pass, the mending from both passes and the rest from the last pass.
TEST(VerifySummary, CountsFoundInTheFirstPassMendedInAnyAndRemainingAfterTheLast) {
    Lines lines;
    lines.Add(1, kKivoLineError, kMsgSymbolNamesDiffer)
        .Add(1, kKivoLineIndented, kMsgSymbolNameReplaced)
        .Add(1, kKivoLineError, kMsgSymbolNamesDiffer)
        .Add(1, kKivoLineWarning, kMsgDuplicateKeyHeading)
        .Add(1, kKivoLinePlain, kMsgPassErrors)
        .Add(2, kKivoLineError, kMsgSymbolNamesDiffer)
        .Add(2, kKivoLineError, kMsgSymbolNotOnDiagram)
        .Add(2, kKivoLineIndented, kMsgSymbolDiagramRelAdded);
    const kivocli::FindingsTally tally = kivocli::TallyFindings(lines.recorder());
    // Two errors, not three or more: the plain line with kMsgPassErrors is the pass's own closing
    // count and must not be taken for a finding.
    EXPECT_EQ(tally.firstErrors, 2);
    EXPECT_EQ(tally.firstWarnings, 1);
    EXPECT_EQ(tally.lastPass, 2);
    EXPECT_EQ(tally.mended, 2);
    // Pass 2 reports two errors and mends one of them, so one remains. The mending of pass 1 must
    // not be subtracted here again, since pass 2 already ran on its result.
    EXPECT_EQ(tally.remain, 1);
    EXPECT_EQ(tally.lastPassMended, 1);
    struct Expected {
        const char* kind;
        int found, mended, remain;
        bool repairable;
    };
    // The last row appears first in pass 2, so its found count is 0 although one was mended. A
    // kind's mended count may therefore exceed its found count, and code that subtracts one from
    // the other would go wrong.
    const Expected expected[] = {
        {"symbol-name-differs", 2, 1, 1, true},
        {"duplicate-key", 1, 0, 0, false},
        {"symbol-not-on-diagram", 0, 1, 0, true},
    };
    // Equal sizes together with at() below, which throws for an absent key, prove that the tally
    // has exactly these kinds. The size check is fatal because the rows mean little once the set
    // of kinds differs.
    ASSERT_EQ(tally.kinds.size(), std::size(expected));
    for (const Expected& e : expected) {
        const kivocli::KindTally& counts = tally.kinds.at(e.kind);
        EXPECT_EQ(counts.found, e.found) << e.kind;
        EXPECT_EQ(counts.mended, e.mended) << e.kind;
        EXPECT_EQ(counts.remain, e.remain) << e.kind;
        EXPECT_EQ(counts.repairable, e.repairable) << e.kind;
    }

    // The last pass's own mending has not been checked by a further pass: the summary says so.
    const std::vector<std::string> summary = kivocli::SummaryLines(tally, {true, false});
    EXPECT_EQ(summary.front(),
              "Summary: pass 1 found 2 errors and 1 warning; 2 were mended, 1 remain after pass 2.");
    EXPECT_NE(summary.back().find("the last pass mended 1 "), std::string::npos) << summary.back();
    // A tally without findings gives one line and no table, so even the closing remark about the
    // last pass has to be left out.
    EXPECT_EQ(kivocli::SummaryLines({}, {false, false}),
              std::vector<std::string>{"Summary: nothing found."});
}

// The weightiest cause of the failed pass wins; findings of other passes do not count.
TEST(PassFailure, TheReasonNamesTheWeightiestCauseOfTheFailedPass) {
    // Each case lists findings as pairs of pass and message; reasonHas is a fragment of the
    // expected reason, so its remaining wording may change without breaking the test.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> errors;  // pass, message
        // 0 means that no line announcing a failed pass is handed over, and the explanation is
        // then expected to carry pass 0 as well.
        int failedPass;
        const char* cause;
        const char* reasonHas;
    };
    // Where a case has two causes, the weightier one is listed second, so taking the first finding
    // would fail. The case with failed pass 2 has a store failure in pass 1, which would outweigh
    // the diagram file if passes were not kept apart.
    const Case cases[] = {
        {"duplicate names",
         {{1, kMsgDuplicateDiagramNames}, {1, kMsgDuplicateDiagramNames}},
         1,
         "duplicate-diagram-names",
         "pass 1 failed: 2 diagram names are used more than once"},
        {"a store failure before duplicate names",
         {{1, kMsgDuplicateDiagramNames}, {1, kMsgStoreFailedEntity}},
         1,
         "store",
         "pass 1 failed: the store's text"},
        {"an unreadable diagram file in the failed pass only",
         {{1, kMsgStoreFailedEntity}, {2, kMsgDiagramFileNotOpened}},
         2,
         "diagram-file",
         "repair never writes diagram files"},
        {"the host's quit before a store failure",
         {{1, kMsgStoreFailedEntity}, {1, kMsgVerificationStopped}},
         1,
         "stopped",
         "verify again"},
        {"a rename that failed", {{1, kMsgDiagramNotRenamed}}, 1, "rename-failed", "by hand"},
        {"no finding that fails a pass", {{1, kMsgSymbolNamesDiffer}}, 1, "unexplained",
         "pass 1 failed: no finding"},
        {"no pass that failed", {}, 0, "no-pass", "no pass ran"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines;
        for (const auto& [pass, message] : c.errors) {
            // Every finding carries the same text, which lets the store case check that the reason
            // quotes the finding's own text instead of a fixed sentence.
            lines.Add(pass, kKivoLineError, message, "the store's text");
        }
        // This line is what marks a pass as failed; the errors alone do not, as they also occur in
        // passes that run to their end. It comes after the findings of that pass, as a closing
        // line.
        if (c.failedPass > 0) lines.Add(c.failedPass, kKivoLinePlain, kMsgPassFailed);
        const kivocli::PassFailure failure = kivocli::ExplainFailure(lines.recorder());
        EXPECT_EQ(failure.pass, c.failedPass);
        EXPECT_EQ(failure.cause, c.cause);
        EXPECT_NE(failure.reason.find(c.reasonHas), std::string::npos) << failure.reason;
        EXPECT_EQ(failure.reason.find('\n'), std::string::npos) << failure.reason;
    }
}

// ---- kivo verify on the damaged example and on encyclopedias whose pass fails

std::vector<std::string> SummaryOf(const std::string& report) {
    // Collects from the first line that starts with "Summary" to the end of the report, and gives
    // an empty vector if there is none. The lines on the dry run and the undo copy are dropped
    // because they depend on the options, which would spoil the comparison of a preview with the
    // real repair.
    std::vector<std::string> lines;
    std::istringstream in(report);
    bool inSummary = false;
    for (std::string line; std::getline(in, line);) {
        inSummary = inSummary || line.rfind("Summary", 0) == 0;
        if (inSummary && line.rfind("Dry run:", 0) != 0 && line.rfind("Undo copy:", 0) != 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The sums of the columns found, mended and remain of a summary's rows.
std::vector<int> ColumnSums(const std::vector<std::string>& summary) {
    std::vector<int> sums(3, 0);
    // A row is three right-aligned numbers, two spaces, a kind in lower case with hyphens, then
    // mends or leaves. The headline and the column headings do not match and add nothing, so a
    // change to the row layout shows up as sums of 0.
    const std::regex row(R"(^ +([0-9]+) +([0-9]+) +([0-9]+)  [a-z-]+ +(mends|leaves)$)");
    for (const std::string& line : summary) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        // m[0] is the whole match, so the three number columns are m[1] to m[3].
        for (int i = 0; i < 3; ++i) sums[i] += std::stoi(m[i + 1]);
    }
    return sums;
}

// The summary is the last record of the findings file, one JSON object per line. An empty file
// leaves `last` empty, and parse then throws, which fails the test.
Json SummaryRecord(const std::string& findingsFile) {
    std::istringstream in(ReadFile(findingsFile));
    std::string last;
    for (std::string line; std::getline(in, line);) last = line;
    return Json::parse(last);
}

class DamagedExample : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string model = std::string(KIVO_SOURCE_DIR) + "/examples/damaged-model.json";
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // encyclopedia that was not imported.
        ASSERT_EQ(sandbox_.Run({"import", ency_, model}).exitCode, 0);
    }
    // Each call names the same findings file, so a test reads the record of one run before it
    // starts the next.
    KivoResult Verify(std::vector<std::string> more) {
        std::vector<std::string> args = {"verify", ency_, "--findings", sandbox_.Path("f.jsonl")};
        args.insert(args.end(), more.begin(), more.end());
        return sandbox_.Run(args);
    }

    // Must stay declared before ency_, whose initialiser calls sandbox_.Path; members are
    // initialised in the order of their declaration.
    KivoSandbox sandbox_;
    std::string ency_ = sandbox_.Path("damaged");
};

// The runs build on one another: verify, preview, preview again, repair, and a last preview of the
// repaired encyclopedia. All use the same encyclopedia, so the steps cannot be reordered.
TEST_F(DamagedExample, ADryRunExitsOneAndSaysWhatWouldBeMendedAndWhatWouldRemain) {
    const KivoResult verified = Verify({});
    EXPECT_EQ(verified.exitCode, 1) << verified.err;
    EXPECT_EQ(SummaryOf(verified.out).front(),
              "Summary: 14 errors and 0 warnings; 12 of 14 of kinds that --repair mends.");

    const KivoResult preview = Verify({"--repair", "--dry-run"});
    EXPECT_EQ(preview.exitCode, 1) << preview.err;
    EXPECT_TRUE(preview.err.empty()) << preview.err;
    const Json previewRecord = SummaryRecord(sandbox_.Path("f.jsonl"));
    // The exit status is 1 although nothing would remain: a dry run answers for the encyclopedia
    // as it stands, not for the state that the repair would reach.
    EXPECT_EQ(previewRecord["exitStatus"], 1);
    EXPECT_EQ(previewRecord["remaining"], 0);
    // The number is taken from the findings record and not fixed here. The headline, the column
    // sums and the later repair must all agree with it, which ties the report and the findings
    // file together.
    const int mended = previewRecord["mended"].get<int>();
    EXPECT_GT(mended, 0);
    std::vector<std::string> wouldBe = SummaryOf(preview.out);
    ASSERT_FALSE(wouldBe.empty()) << preview.out;
    EXPECT_EQ(wouldBe.front(), "Summary (dry run): pass 1 found 25 errors and 0 warnings; " +
                                   std::to_string(mended) +
                                   " would be mended, 0 would remain after pass 2.");
    // The rows must add up to the headline: 25 found, the same number mended, none remaining. A
    // kind that is missing from the table would make a sum too small.
    EXPECT_EQ(ColumnSums(wouldBe), (std::vector<int>{25, mended, 0}));

    // Nothing was changed: the preview answers the same again; the repair does what it said.
    EXPECT_EQ(Verify({"--repair", "--dry-run"}).exitCode, 1);
    const KivoResult repaired = Verify({"--repair", "--no-undo"});
    EXPECT_EQ(repaired.exitCode, 0) << repaired.err;
    std::vector<std::string> did = SummaryOf(repaired.out);
    ASSERT_FALSE(did.empty()) << repaired.out;
    EXPECT_EQ(did.front(), "Summary: pass 1 found 25 errors and 0 warnings; " +
                               std::to_string(mended) + " were mended, 0 remain after pass 2.");
    // The headlines differ in wording, "would be mended" against "were mended", and were checked
    // above. Without them the two summaries must be equal line by line.
    did.erase(did.begin());
    wouldBe.erase(wouldBe.begin());
    EXPECT_EQ(did, wouldBe);

    const KivoResult clean = Verify({"--repair", "--dry-run"});
    EXPECT_EQ(clean.exitCode, 0) << clean.out;
    EXPECT_EQ(SummaryOf(clean.out).front(), "Summary (dry run): nothing found, nothing to mend.");
}

// A pass that fails says why on standard error in one line, with what to do, and the findings
// hold the same reason; the report goes to standard output as ever.
TEST(FailedPass, OneLineOnStandardErrorSaysWhyAndWhatToDo) {
    KivoSandbox sandbox;
    // This encyclopedia is damaged on generation and is expected to hold diagram names used more
    // than once, which fails a pass as a whole instead of counting as an ordinary error.
    ASSERT_EQ(sandbox.Run({"generate", sandbox.Path("twice"), "--diagrams", "6",
                           "--symbols-per-diagram", "3", "--definitions", "30", "--damage",
                           "0.02"})
                  .exitCode,
              0);
    ASSERT_EQ(sandbox.Run({"import", sandbox.Path("fileless"), SampleModelPath()}).exitCode, 0);
    // The file is taken away behind the program's back after the import, so the encyclopedia still
    // counts on a diagram whose file cannot be opened.
    std::filesystem::remove(sandbox.Path("fileless/HANDLING.DGX"));
    struct Case {
        const char* ency;
        std::vector<std::string> more;
        const char* cause;
        const char* says;
    };
    // The missing file is tried with and without repair because the advice differs: under --repair
    // the line must also say that repairing again will not bring the file back.
    const Case cases[] = {
        {"twice", {}, "duplicate-diagram-names", "kivo verify --repair renames the others"},
        {"fileless", {}, "diagram-file", "HANDLING.DGX cannot be opened"},
        {"fileless", {"--repair", "--dry-run"}, "diagram-file", "repair never writes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ency) + " " + (c.more.empty() ? "" : c.more.front()));
        std::vector<std::string> args = {"verify", sandbox.Path(c.ency), "--findings",
                                         sandbox.Path("f.jsonl")};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const KivoResult result = sandbox.Run(args);
        // 2 stands for a pass that failed, as opposed to 1 for a pass that ran to its end and
        // found errors.
        EXPECT_EQ(result.exitCode, 2);
        ASSERT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(result.err.rfind("kivo verify: pass 1 failed: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_NE(result.out.find("The verification pass failed.\n"), std::string::npos);

        std::istringstream in(ReadFile(sandbox.Path("f.jsonl")));
        std::vector<Json> records;
        for (std::string line; std::getline(in, line);) records.push_back(Json::parse(line));
        // Guards the index below: with fewer than two records the unsigned subtraction would wrap
        // round. The failure record is the last but one, and the closing record with the result
        // follows it.
        ASSERT_GE(records.size(), 2u);
        const Json& failure = records[records.size() - 2];
        EXPECT_EQ(failure["record"], "failure");
        EXPECT_EQ(failure["cause"], c.cause);
        // Standard error is the program's prefix, the recorded reason and one line end, so a
        // script may read either place and get the same words.
        EXPECT_EQ("kivo verify: " + failure["reason"].get<std::string>() + "\n", result.err);
        EXPECT_EQ(records.back()["result"], "failed");
    }
}

}  // namespace
}  // namespace kivotest

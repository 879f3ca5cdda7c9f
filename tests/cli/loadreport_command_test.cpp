// kivo loadreport as a whole: its command line, thresholds, the HTML page, and the report of
// two users' runs that kivo loadgen --users started on one encyclopedia.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cli/loadreport/html_report.h"
#include "cli/loadreport/html_text.h"
#include "cli/loadreport/threshold.h"
#include "tests/cli/kivo_process.h"

namespace kivotest {
namespace {

using namespace kivocli::loadreport;

// A run log with three diagram opens, a lock conflict and a failure, and the stop's totals over 100
// seconds, and no statistics file.
constexpr const char* kSmallRunLog =
    "10:00:00 10:00:00 2026-01-01 Product Version kivo 1.0.0\r\n"
    "10:00:00 Encyclopedia /tmp/<ency> & co\r\n"
    "10:00:00 Load Generation set: Diagrams 3, Definitions 13, FKProps 1\r\n"
    "10:00:01 [0] Open Diagram <1> (0.100, Opens 1, 1) for 60 secs\r\n"
    "10:00:01 [0] Open Diagram <2> (0.200, Opens 1, 1) for 60 secs\r\n"
    "10:00:01 [0] Open Diagram <3> (2.000, Opens 1, 1) for 60 secs\r\n"
    "10:00:01 [1] Open Diagram <3> unavailable (locked)\r\n"
    "10:00:01 [1] Open Diagram <4> failed (missing), next in 45 secs\r\n"
    "<script>alert('foreign')</script>\r\n"
    "10:00:02 Load Generation halted\r\n"
    "10:00:02 Load Duration: 1:40 Total Simulated Load; Time: 2.300 (missed ticks 0) "
    "Utilization: 2.300%, Operations: 3\r\n"
    "10:00:02 Encyclopedia; Open (Count: 12 Time: 0.021), I/O (Time: 1.000 Utilization: 1.000%)\r\n"
    "10:00:02 Network; Lock (Count: 18, Time: 25.000 Utilization: 25.000%), Wait (Count: 0, "
    "Time: 0.000 Utilization: 0.000%)\r\n";

// Each case must end with status 64 and one short line on standard error. The folder holds no run
// at all, so 64 instead of the 1 of a missing run shows that the arguments are judged before any
// log is looked for.
TEST(LoadReportCommandLine, WrongCommandLinesAreRefused) {
    KivoSandbox sandbox;
    std::filesystem::create_directory(sandbox.Path("logs"));
    const std::string logs = sandbox.Path("logs");
    // The arguments are those after "loadreport", which the loop puts in front.
    struct Case {
        std::vector<std::string> args;
        const char* reason;  // part of standard error
    };
    // Run names with a slash, a backslash or ".." are refused because the name is used to form
    // file names in the folder. The next cases leave an option without its value, then give
    // thresholds that cannot be read. A change such as +10% is readable but has nothing to be
    // measured against without a baseline.
    const Case cases[] = {
        {{logs}, "expected LOGFOLDER and RUN"},
        {{logs, "../R1"}, "a run name names files in LOGFOLDER"},
        {{logs, "sub\\R1"}, "a run name names files in LOGFOLDER"},
        {{logs, ".."}, "a run name names files in LOGFOLDER"},
        {{logs, "R1", "--out"}, "needs a value"},
        {{logs, "R1", "--check"}, "needs a value"},
        {{logs, "R1", "--check", "diagram-open p95 1.5s"}, "expected a comparison"},
        {{logs, "R1", "--check", "lock-utilization < 20"}, "expected a percentage"},
        {{logs, "R1", "--check", "fkprop p0 < 1s"}, "\"p0\" is no figure"},
        {{logs, "R1", "--check", "nothing max < 1s"}, "\"nothing\" is no kind; expected all,"},
        {{logs, "R1", "--check", "add-definition.p95<+10%"}, "needs --baseline"},
        {{logs, "R1", "--check", std::string(400, 'x') + "<1s"}, "is no figure"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"loadreport"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const KivoResult result = sandbox.Run(args);
        // The last argument tells the cases apart in a failure message, since it is the part that
        // is wrong in most of them. The trace covers only the checks that follow it in this pass
        // of the loop.
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(result.exitCode, 64) << result.out;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // The 400 x's alone are longer than this limit, so a message that quoted them in full
        // would fail here; the quoted text has to be shortened.
        EXPECT_LT(result.err.size(), 300u) << result.err;
    }
}

// Two kinds of failure with two statuses: 1 when the folder or run to be read is not there, 64
// when the place named by --out cannot be accepted. None of them may create or change a file.
TEST(LoadReportCommandLine, MissingRunsFoldersAndOutputsFailClearly) {
    KivoSandbox sandbox;
    std::filesystem::create_directory(sandbox.Path("logs"));
    sandbox.WriteFile("logs/R1.LOG", kSmallRunLog);
    // A link can be made before its target exists. This one dangles, so writing through it would
    // create absent.html, which is looked for at the end.
    std::filesystem::create_symlink(sandbox.Path("absent.html"), sandbox.Path("to-nothing"));
    struct Case {
        std::vector<std::string> args;
        const char* reason;
        int exitCode;
    };
    // The last case spells the log's path with a detour through "..", so comparing the two paths
    // as plain text would not find that the page would overwrite the run's own log.
    const Case cases[] = {
        {{sandbox.Path("absent"), "R1"}, "no such folder", 1},
        {{sandbox.Path("logs"), "R2"}, "no run R2", 1},
        {{sandbox.Path("logs"), "R1", "--out", sandbox.Path("logs")}, "is a folder", 64},
        {{sandbox.Path("logs"), "R1", "--out", sandbox.Path("absent/r.html")}, "does not exist",
         64},
        {{sandbox.Path("logs"), "R1", "--out", sandbox.Path("to-nothing")}, "symbolic link", 64},
        {{sandbox.Path("logs"), "R1", "--out", sandbox.Path("logs/../logs/R1.LOG")},
         "is the run's own R1.LOG", 64},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"loadreport"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const KivoResult result = sandbox.Run(args);
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.out;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    }
    // These look for side effects of all the cases together: no folder made for the missing input
    // or output, no file made through the dangling link, and the log still equal to what was
    // written.
    EXPECT_FALSE(Exists(sandbox.Path("absent")));
    EXPECT_FALSE(Exists(sandbox.Path("absent.html")));
    EXPECT_EQ(ReadFile(sandbox.Path("logs/R1.LOG")), kSmallRunLog);
}

// A device is written in place, never replaced by a file; a link's target is written and the
// link stays.
TEST(LoadReportCommandLine, TheHtmlPageGoesToADeviceOrALinksTarget) {
    KivoSandbox sandbox;
    std::filesystem::create_directory(sandbox.Path("logs"));
    sandbox.WriteFile("logs/R1.LOG", kSmallRunLog);
    // The old text lets the last check tell a page written through the link from a file left as it
    // was.
    sandbox.WriteFile("page.html", "old");
    std::filesystem::create_symlink(sandbox.Path("page.html"), sandbox.Path("to-page"));
    // The first element is spelled out as a std::string so that both have one type, which the loop
    // needs to deduce the braced list.
    for (const std::string& out : {std::string("/dev/null"), sandbox.Path("to-page")}) {
        const KivoResult result = sandbox.Run({"loadreport", sandbox.Path("logs"), "R1", "--out", out});
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
    // Writing a temporary file and renaming it over the name would leave a regular file here,
    // given the rights to do so. The same rename over the link would replace the link and leave
    // page.html old.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_TRUE(std::filesystem::is_symlink(sandbox.Path("to-page")));
    EXPECT_NE(ReadFile(sandbox.Path("page.html")).find("<html"), std::string::npos);
}

// The small run: diagram-open times 0.1, 0.2 and 2.0 s, one conflict and one failure; lock 25% and
// I/O 1% of 100 s. The measured figure is shown in the limit's unit.
TEST(LoadReportThresholds, PassAndFailOnTheRunsFigures) {
    KivoSandbox sandbox;
    std::filesystem::create_directory(sandbox.Path("logs"));
    sandbox.WriteFile("logs/R1.LOG", kSmallRunLog);
    struct Case {
        const char* threshold;
        bool passes;
        const char* measured;
    };
    // The figures follow from 0.1, 0.2 and 2.0 s over the log's 1:40, or 100 s. The p95 is the
    // largest time itself, not a value between two. The mean is 2.3 / 3 = 0.7666, cut to 0.766 and
    // not rounded up. The rate is 3 / 100 = 0.030/s, or 1.800/min. A limit of exactly 2000ms
    // passes with <=, and a kind with no operation fails its threshold instead of passing for want
    // of figures.
    const Case cases[] = {
        {"diagram-open p50 < 1.5s", true, "0.200s"},
        {"diagram-open p95 < 1.5s", false, "2.000s"},
        {"diagram-open max <= 2000ms", true, "(2000ms)"},
        {"diagram-open mean > 0.7 s", true, "0.766s"},
        {"diagram-open count >= 3", true, "3"},
        {"all.p50<0.15", false, "0.200s"},
        {"all.rate>0.02/s", true, "0.030/s"},
        {"Diagram-Open.rate >= 2/min", false, "1.800/min"},
        {"failures==0", false, "(1)"},
        {"diagram-open.conflicts<5", true, "(1)"},
        {"fkprop max < 30s", false, "no fkprop operation"},
        {"lock-utilization < 20%", false, "25.000%"},
        {"io-utilization < 20 %", true, "1.000%"},
    };
    for (const Case& c : cases) {
        const KivoResult result =
            sandbox.Run({"loadreport", sandbox.Path("logs"), "R1", "--check", c.threshold});
        SCOPED_TRACE(c.threshold);
        EXPECT_EQ(result.exitCode, c.passes ? 0 : 1) << result.out << result.err;
        // The threshold is echoed as it was typed, with its spaces and capitals, even where the
        // kind is matched without regard to case, as in "Diagram-Open.rate >= 2/min".
        const std::string line = (c.passes ? "passed: " : "FAILED: ") + std::string(c.threshold);
        EXPECT_NE(result.out.find(line), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(c.measured), std::string::npos) << result.out;
    }
    // One failed threshold among passed ones fails the command.
    const KivoResult mixed =
        sandbox.Run({"loadreport", sandbox.Path("logs"), "R1", "--check", "diagram-open count >= 3",
                     "--check", "fkprop max < 30s"});
    EXPECT_EQ(mixed.exitCode, 1);
}

// Calls the parser directly, without running the command, so that each field of the result can be
// compared and not only the verdict printed for it.
TEST(LoadReportThresholds, AcceptedAndRefusedForms) {
    using Statistic = Threshold::Statistic;
    using Unit = Threshold::Unit;
    using Comparison = Threshold::Comparison;
    // A selector is the index of a kind, or kAllKinds where the text names no kind or says "all".
    const std::size_t addDefinition = KindIndex(OperationKind::kAddDefinition);
    const std::size_t diagramOpen = KindIndex(OperationKind::kDiagramOpen);
    struct Case {
        const char* text;
        std::size_t selector;
        Statistic statistic;
        Comparison comparison;
        Unit unit;
        bool relative;
        std::int64_t limit;  // thousandths of the unit
    };
    // The limit stays in the unit that was typed: 1.5 becomes 1500 thousandths of a second, while
    // 250ms becomes 250000 thousandths of a millisecond and is not turned into seconds. Without a
    // unit a time is in seconds and a rate is per second. A sign before a percentage makes it a
    // change against a baseline, so +10% is relative with limit 10000, whereas the 20% of
    // lock-utilization is an absolute figure.
    const Case cases[] = {
        {"add-definition.p95<1.5", addDefinition, Statistic::kPercentile, Comparison::kBelow,
         Unit::kSeconds, false, 1500},
        {"Add-Definition.P95 <= 250ms", addDefinition, Statistic::kPercentile, Comparison::kAtMost,
         Unit::kMilliseconds, false, 250000},
        {"diagram-open p99.9 < 2 s", diagramOpen, Statistic::kPercentile, Comparison::kBelow,
         Unit::kSeconds, false, 2000},
        {"ALL.rate>2/s", kAllKinds, Statistic::kRate, Comparison::kAbove, Unit::kPerSecond, false,
         2000},
        {"rate >= 90/min", kAllKinds, Statistic::kRate, Comparison::kAtLeast, Unit::kPerMinute,
         false, 90000},
        {"all.rate>0.5", kAllKinds, Statistic::kRate, Comparison::kAbove, Unit::kPerSecond, false,
         500},
        {"failures==0", kAllKinds, Statistic::kFailures, Comparison::kEqual, Unit::kCount, false,
         0},
        {"diagram-open.conflicts<5", diagramOpen, Statistic::kConflicts, Comparison::kBelow,
         Unit::kCount, false, 5000},
        {"all.min>1ms", kAllKinds, Statistic::kMin, Comparison::kAbove, Unit::kMilliseconds, false,
         1000},
        {"diagram-open.mean<1", diagramOpen, Statistic::kMean, Comparison::kBelow, Unit::kSeconds,
         false, 1000},
        {"add-definition.p95<+10%", addDefinition, Statistic::kPercentile, Comparison::kBelow,
         Unit::kPercent, true, 10000},
        {"all.rate > -5.5%", kAllKinds, Statistic::kRate, Comparison::kAbove, Unit::kPercent, true,
         -5500},
        {"lock-utilization < 20%", kAllKinds, Statistic::kUtilization, Comparison::kBelow,
         Unit::kPercent, false, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each case, so a field the parser leaves alone cannot keep the value of the
        // case before.
        Threshold threshold;
        std::string error;
        // An assertion and not an expectation, because the fields compared below mean nothing once
        // parsing has failed.
        ASSERT_TRUE(ParseThreshold(c.text, &threshold, &error)) << error;
        EXPECT_EQ(threshold.selector, c.selector);
        EXPECT_EQ(threshold.statistic, c.statistic);
        EXPECT_EQ(threshold.comparison, c.comparison);
        EXPECT_EQ(threshold.unit, c.unit);
        EXPECT_EQ(threshold.relative, c.relative);
        EXPECT_EQ(threshold.limit, c.limit);
    }
    // Refused, each with one line that names what was expected.
    const std::pair<const char*, const char*> refused[] = {
        {"", "expected a comparison"},
        {"diagram-open.p95 = 1s", "expected a comparison"},
        {"<1s", "expected a figure before the comparison"},
        {"diagram-opn.p95<1s", "\"diagram-opn\" is no kind; expected all, diagram-open"},
        {"diagram-open.p101<1s", "\"p101\" is no figure"},
        {"diagram-open.median<1s", "\"median\" is no figure"},
        {"diagram-open.p95<1.5555s", "expected a time such as 1.5, 1.5s or 250ms"},
        {"diagram-open.p95<1h", "expected a time"},
        {"diagram-open.p95<10%", "expected a time"},
        {"failures==0.5", "expected a whole count"},
        {"failures<1s", "expected a whole count"},
        {"all.rate>2ms", "expected a rate such as 2, 2/s or 120/min"},
        {"lock-utilization<20", "expected a percentage such as 20%"},
        {"disk-utilization<20%", "\"disk\" is no resource"},
        {"add-definition.p95<+x%", "or a change such as +10%"},
    };
    // The unit has to suit the figure: a percentage without a sign is no time, and a time is no
    // rate. 1.5555s is refused because a limit holds three decimals and no more, and 0.5 because
    // failures are whole. Misspelt kinds and figures are quoted back in the message.
    for (const auto& [text, expected] : refused) {
        SCOPED_TRACE(text);
        Threshold threshold;
        std::string error;
        EXPECT_FALSE(ParseThreshold(text, &threshold, &error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        // The parser's text has no line break of its own, not even at the end, which lets the
        // command print it as the single line that its own test demands.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Log lines may hold any text, and the page puts such text into markup and into scripts, which
// need different escapes. The three helpers are checked first, then a whole page made from a log
// with markup in it.
TEST(LoadReportHtml, TextFromTheLogsCannotBreakThePage) {
    // All five special characters are covered, and each is escaped once: the ampersand that begins
    // &lt; or &#39; must not become &amp; in turn.
    EXPECT_EQ(EscapeHtml("<a href=\"x\">'&'</a>"),
              "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
    // Inside a script element HTML escapes are not decoded, so the < is written as a JSON escape.
    // A script reads it back as the same character, while the HTML parser sees neither an end tag
    // nor the start of a comment.
    EXPECT_EQ(JsonForScript({{"t", "</script><!--"}}), "{\"t\":\"\\u003c/script>\\u003c!--\"}");
    // Only the end tag of a script is broken up, whatever its case; </p> stays as it is. In a
    // JavaScript string \/ means the same as /, so the string keeps its value.
    EXPECT_EQ(ScriptText("a='</SCRIPT>';b='</p>'"), "a='<\\/SCRIPT>';b='</p>'");

    KivoSandbox sandbox;
    std::filesystem::create_directory(sandbox.Path("logs"));
    sandbox.WriteFile("logs/R1.LOG", kSmallRunLog);
    const std::string library = sandbox.WriteFile("chart.js", "var Chart = function () {};");
    setenv("KIVO_CHART_JS", library.c_str(), 1);
    const KivoResult result = sandbox.Run(
        {"loadreport", sandbox.Path("logs"), "R1", "--out", sandbox.Path("report.html")});
    // Unset before the first assertion, since a failed ASSERT leaves the test at once and the
    // variable would then stay set for later tests in the same process.
    unsetenv("KIVO_CHART_JS");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string page = ReadFile(sandbox.Path("report.html"));
    EXPECT_NE(page.find("Encyclopedia /tmp/&lt;ency&gt; &amp; co"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(&#39;foreign&#39;)"), std::string::npos)
        << "the skipped foreign line is shown, escaped";
    // The search includes "alert" because the page may well have script elements of its own; only
    // the one from the log must not appear as markup.
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    EXPECT_NE(page.find("var Chart = function () {};"), std::string::npos) << "inlined";
    EXPECT_EQ(page.find("src="), std::string::npos) << "nothing is loaded from elsewhere";
    // Only the named file was written.
    std::vector<std::string> written;
    // Lists the sandbox's top folder, where the page was written, without going into subfolders.
    // The order of entries is unspecified, so names are counted and not compared by position.
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.Path(""))) {
        written.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(std::count(written.begin(), written.end(), "report.html"), 1);
    // A leftover with a longer name, such as report.html.tmp, would contain "report.html." and
    // fail here.
    for (const std::string& name : written) EXPECT_EQ(name.find("report.html."), std::string::npos);
}

// Asking for the page without its chart library fails with status 1, as for other missing input,
// and names both the file it tried and the package that supplies it.
TEST(LoadReportHtml, MissingChartLibraryIsAClearError) {
    KivoSandbox sandbox;
    std::filesystem::create_directory(sandbox.Path("logs"));
    sandbox.WriteFile("logs/R1.LOG", kSmallRunLog);
    setenv("KIVO_CHART_JS", sandbox.Path("no-chart.js").c_str(), 1);
    const KivoResult result = sandbox.Run(
        {"loadreport", sandbox.Path("logs"), "R1", "--out", sandbox.Path("report.html")});
    unsetenv("KIVO_CHART_JS");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("no-chart.js is missing or unreadable; install Debian's package "
                              "libjs-chart.js"),
              std::string::npos)
        << result.err;
    // Not even a partial page may be left behind, or a failed command could be taken for a
    // finished report.
    EXPECT_FALSE(Exists(sandbox.Path("report.html")));
}

// The small run with every diagram open half as slow again.
std::string SlowerSmallRun() {
    std::string log = kSmallRunLog;
    // The bracket and the comma tie each search to the time of one opening, so other numbers in
    // the log stay. The totals keep their duration and their 3 operations, which is why count and
    // rate do not change. The first pair names its type so that the list can be deduced.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"(0.100,", "(0.150,"},
                                   {"(0.200,", "(0.300,"},
                                   {"(2.000,", "(3.000,"}}) {
        // If a time is not found, find returns npos and replace throws std::out_of_range. A change
        // to the small log that loses one of these texts therefore stops the test instead of
        // quietly leaving that time unslowed.
        log.replace(log.find(from), from.size(), to);
    }
    return log;
}

// A run beside its baseline: each kind's figures, the baseline's and the change, regressions
// past the tolerance marked; a change in per cent as a threshold.
TEST(LoadReportBaseline, ChangesAgainstTheBaselineAreShownAndChecked) {
    KivoSandbox sandbox;
    std::filesystem::create_directory(sandbox.Path("before"));
    std::filesystem::create_directory(sandbox.Path("after"));
    sandbox.WriteFile("before/R1.LOG", kSmallRunLog);
    sandbox.WriteFile("after/R2.LOG", SlowerSmallRun());
    // Every report here compares the slower R2 with R1 and differs only in the options added at
    // the end. The sandbox is captured by reference, so the lambda must not outlive it.
    const auto report = [&](std::vector<std::string> more) {
        std::vector<std::string> args = {"loadreport", sandbox.Path("after"), "R2", "--baseline",
                                         sandbox.Path("before"), "R1"};
        args.insert(args.end(), more.begin(), more.end());
        return sandbox.Run(args);
    };
    const KivoResult plain = report({});
    // Status 0 although regressions are marked: the marks only inform, and it takes a failed
    // --check to fail the command.
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // Counts and rate unchanged; min 0.100 -> 0.150 s (+50%, never a regression), mean 0.766 ->
    // 1.150 s and every percentile about +50%, past the 10% tolerance.
    const std::regex change(
        "\n    change +0\\.0% +0\\.0% +0\\.0% +0\\.0% +\\+50\\.0% +\\+50\\.1%! +\\+50\\.0%! ");
    // The mean shows +50.1% and not +50.0% because the change is worked out from the cut figures:
    // (1.150 - 0.766) / 0.766 = 0.5013. The pattern wants blanks straight after the +50.0% of the
    // minimum, so an exclamation mark there would not match.
    EXPECT_TRUE(std::regex_search(plain.out, change)) << plain.out;
    EXPECT_NE(plain.out.find("Against the baseline R1"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("Regressions past the tolerance"), std::string::npos);
    // With 60% allowed, the same +50% changes stay below the tolerance and no mark is set.
    const KivoResult tolerant = report({"--tolerance", "60%"});
    EXPECT_EQ(tolerant.out.find("%!"), std::string::npos) << tolerant.out;
    EXPECT_NE(tolerant.out.find("No regression past the tolerance"), std::string::npos);

    struct Case {
        const char* threshold;
        bool passes;
        const char* measured;
    };
    // The p95 goes from 2.000 to 3.000 s, so (3 - 2) / 2 = +50% fails a limit of +10% and passes
    // one of +60%. In count==+0% the sign alone makes it a change: 3 against 3 is +0%, where a
    // plain 0 would be compared with the count. A kind that neither run has fails, as it does
    // without a baseline.
    const Case cases[] = {
        {"diagram-open.p95<+10%", false, "+50.000% (3.000s against 2.000s)"},
        {"Diagram-Open.p95 < +60%", true, "+50.000%"},
        {"diagram-open.count==+0%", true, "+0.000% (3 against 3)"},
        {"all.rate>=-1%", true, "+0.000%"},
        {"fkprop.max<+10%", false, "not measured: no fkprop operation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        const KivoResult result = report({"--check", c.threshold});
        EXPECT_EQ(result.exitCode, c.passes ? 0 : 1) << result.err;
        EXPECT_NE(result.out.find(c.measured), std::string::npos) << result.out;
    }
    // The baseline's figures come out of its own files: a missing one is an error.
    const KivoResult missing = sandbox.Run({"loadreport", sandbox.Path("after"), "R2",
                                            "--baseline", sandbox.Path("before"), "R9"});
    // A missing baseline run has the same status as a missing measured run, while --baseline
    // without its two values below is a wrong command line and gives 64.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no run R9"), std::string::npos) << missing.err;
    const KivoResult alone = sandbox.Run({"loadreport", sandbox.Path("after"), "R2", "--baseline"});
    EXPECT_EQ(alone.exitCode, 64);
    EXPECT_NE(alone.err.find("LOGFOLDER2 RUN2"), std::string::npos) << alone.err;
}

// The page of several users: the thresholds' results first, then the sum, then each user in
// a section of its own that is folded until opened.
TEST(LoadReportHtml, ThresholdsFirstThenTheSumThenEachUserFolded) {
    KivoSandbox sandbox;
    std::filesystem::create_directory(sandbox.Path("logs"));
    // There is no U.LOG. The command is given only "U" and has to find U-1 and U-2 as the runs of
    // its users.
    sandbox.WriteFile("logs/U-1.LOG", kSmallRunLog);
    sandbox.WriteFile("logs/U-2.LOG", SlowerSmallRun());
    const std::string library = sandbox.WriteFile("chart.js", "var Chart = function () {};");
    setenv("KIVO_CHART_JS", library.c_str(), 1);
    const KivoResult result =
        sandbox.Run({"loadreport", sandbox.Path("logs"), "U", "--out", sandbox.Path("u.html"),
                     "--check", "failures==0", "--check", "diagram-open.max<=3000ms"});
    unsetenv("KIVO_CHART_JS");
    // The page is written in full even though a threshold failed; the status tells of the failure
    // afterwards.
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::string page = ReadFile(sandbox.Path("u.html"));
    // The thresholds are judged on the sum. One failure in each log makes 2, so failures==0 fails,
    // and the largest time, 3000ms from U-2, just meets its limit. Searching with the tags ties
    // verdict and figure to neighbouring cells.
    const std::size_t thresholds = page.find("<h2>Thresholds: 1 of 2 failed</h2>");
    const std::size_t failed = page.find("failures==0</td><td class=\"failed\">FAILED</td><td>2<");
    const std::size_t passed = page.find("<td class=\"passed\">passed</td><td>3000ms<");
    const std::size_t sum = page.find("<h2>U (the sum of 2 runs)</h2>");
    const std::size_t first = page.find("<details><summary>U-1: 3 operations, 1 failed, 1 lock");
    const std::size_t second = page.find("<details><summary>U-2: 3 operations");
    // All the texts must be found before their order is compared. npos is the largest std::size_t,
    // so a missing later section would otherwise still count as coming after the earlier one.
    for (const std::size_t at : {thresholds, failed, passed, sum, first, second}) {
        EXPECT_NE(at, std::string::npos) << page.substr(0, 3000);
    }
    EXPECT_LT(thresholds, sum);
    EXPECT_LT(sum, first);
    EXPECT_LT(first, second);
    EXPECT_EQ(page.find("<details open"), std::string::npos);
}

// The count of one kind in the report of one run ("diagram-open      3 ...").
unsigned KindCount(const std::string& report, const std::string& runTitle, const char* kind) {
    // The line break ends the title, so "TWO-1" does not match a longer name that begins the same
    // way. A report without this title gives 0, as does one without a matching row.
    const std::size_t section = report.find("Run " + runTitle + "\n");
    if (section == std::string::npos) return 0;
    const std::regex row(std::string("\n  ") + kind + " +(\\d+) ");
    std::smatch match;
    // Cutting off what precedes the title keeps the row of the sum, which is printed first, from
    // being taken for a user's. The copy needs a name because the match holds iterators into it.
    const std::string rest = report.substr(section);
    if (!std::regex_search(rest, match, row)) return 0;
    return static_cast<unsigned>(std::stoul(match[1]));
}

// Two users on the sample encyclopedia: both runs finish, the shared log holds the lines of
// both, and the report shows each run and their sum.
TEST(LoadReportUsers, TwoUsersRunAndTheReportSumsThem) {
    KivoSandbox sandbox;
    const std::string ency = sandbox.Path("ency");
    ASSERT_EQ(sandbox.Run({"import", ency, SampleModelPath()}).exitCode, 0);
    std::filesystem::create_directory(sandbox.Path("logs"));
    const std::string ini = sandbox.WriteFile(
        "two.ini", "[General]\nLogFolder=" + sandbox.Path("logs") +
                       "\nDuration=150\nReporting=60\nLogging=30\nTraceLog=6\nSeed=7\n"
                       "[FKProp]\nSessions=0\n");
    // Two whole runs take longer than a report, so the wait is given its own 300 seconds.
    const KivoResult run = sandbox
                               .Start({"loadgen", ency, "--run", "TWO", "--users", "2", "--ini",
                                       ini, "--speed", "max"})
                               ->Wait(std::chrono::seconds(300));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("TWO-1 ended with status 0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("TWO-2 ended with status 0"), std::string::npos) << run.out;
    // Duration=150 is 2:30, and a run's total is one second more, just as a run of 20 seconds ends
    // at 0:21.
    for (const char* name : {"TWO-1", "TWO-2"}) {
        EXPECT_NE(ReadFile(sandbox.Path(std::string("logs/") + name + ".LOG"))
                      .find("Load Duration: 2:31"),
                  std::string::npos)
            << name;
    }
    const std::string shared = ReadFile(sandbox.Path("logs/loadgen.log"));
    EXPECT_NE(shared.find(" TWO-1 0 "), std::string::npos);
    EXPECT_NE(shared.find(" TWO-2 0 "), std::string::npos);
    // Drawn seeds differ, so the two users do not act in step.
    const std::regex seedLine("Seed: (\\d+)");
    // The matches point into log1 and log2, so both strings must stay alive and unchanged for as
    // long as the seeds are read from them.
    std::smatch first, second;
    const std::string log1 = ReadFile(sandbox.Path("logs/TWO-1.LOG"));
    const std::string log2 = ReadFile(sandbox.Path("logs/TWO-2.LOG"));
    ASSERT_TRUE(std::regex_search(log1, first, seedLine));
    ASSERT_TRUE(std::regex_search(log2, second, seedLine));
    EXPECT_NE(first[1], second[1]);
    // Ties the seed the parent announced to the one the user wrote in its log, which shows that it
    // was really handed on.
    EXPECT_NE(run.out.find("starting TWO-1 (seed " + first[1].str() + ")"), std::string::npos)
        << "each user runs with the seed drawn for it: " << run.out;
    EXPECT_NE(run.out.find("starting TWO-2 (seed " + second[1].str() + ")"), std::string::npos);

    const KivoResult report = sandbox.Run(
        {"loadreport", sandbox.Path("logs"), "TWO", "--check", "definition-open count >= 1"});
    ASSERT_EQ(report.exitCode, 0) << report.out << report.err;
    const std::string sumTitle = "TWO (the sum of 2 runs)";
    for (const char* kind : {"diagram-open", "definition-open", "definition-close"}) {
        const unsigned one = KindCount(report.out, "TWO-1", kind);
        const unsigned two = KindCount(report.out, "TWO-2", kind);
        // Without this the sum below could hold as 0 = 0 + 0, because KindCount also gives 0 when
        // it finds nothing.
        EXPECT_GT(one + two, 0u) << kind << report.out;
        EXPECT_EQ(KindCount(report.out, sumTitle, kind), one + two) << kind << report.out;
    }
    // Loadreport understood every line that loadgen wrote in these logs; a line it cannot read
    // would be listed as skipped.
    EXPECT_EQ(report.out.find("Skipped:"), std::string::npos) << report.out;
    EXPECT_LT(report.out.find(sumTitle), report.out.find("Run TWO-1")) << "the sum comes first";
}

// Ctrl-C reaches every user through the parent: each stops and writes its totals.
TEST(LoadReportUsers, InterruptIsPassedOnToEveryUser) {
    KivoSandbox sandbox;
    const std::string ency = sandbox.Path("ency");
    ASSERT_EQ(sandbox.Run({"import", ency, SampleModelPath()}).exitCode, 0);
    std::filesystem::create_directory(sandbox.Path("logs"));
    // The run has to last until the signal comes, hence Duration=0 and a load clock that goes no
    // faster than real time.
    const std::string ini =
        sandbox.WriteFile("endless.ini", "[General]\nLogFolder=" + sandbox.Path("logs") +
                                             "\nDuration=0\nTraceLog=4\n");
    auto parent = sandbox.Start(
        {"loadgen", ency, "--run", "ENDLESS", "--users", "2", "--ini", ini, "--speed", "1"});
    // Both users have begun once their logs say so; give up after a generous while.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Both logs share one deadline, so the wait is at most about 120 seconds in all, not for each
    // user. A signal sent before a user had begun would not show that a running user stops.
    for (const char* name : {"logs/ENDLESS-1.LOG", "logs/ENDLESS-2.LOG"}) {
        while (ReadFile(sandbox.Path(name)).find("Load Generation starting") == std::string::npos) {
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << name;
            // A short pause keeps the loop from reading the file without a break while the users
            // need the processor to start.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    parent->Signal(SIGINT);
    const KivoResult result = parent->Wait(std::chrono::seconds(120));
    // Being interrupted counts as a normal end with status 0, unlike a run halted by a failing
    // operation, which gives 1.
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // Read only after the parent has ended, so the totals must have been written by then; a user
    // that was simply killed would leave a log without them.
    for (const char* name : {"logs/ENDLESS-1.LOG", "logs/ENDLESS-2.LOG"}) {
        EXPECT_NE(ReadFile(sandbox.Path(name)).find("Load Duration: "), std::string::npos)
            << name << " wrote its totals";
    }
}

}  // namespace
}  // namespace kivotest

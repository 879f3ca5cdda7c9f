// Writers of an existing encyclopedia killed anywhere: a repair, an undo and a load run whose
// diagram sessions save, each killed at every one of its store commits in turn (until a run
// gets to its end without being killed) and by SIGKILL at moments drawn at random over a
// whole run's time. What a killed writer leaves opens and verifies without a store failure,
// and the next command of the same kind gets to a sound end from it: a repair that mends, an
// undo that brings back exactly the state before the repair, a load run that ends normally.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/cli/kivo_process.h"

namespace kivotest {
namespace {

namespace fs = std::filesystem;

constexpr int kKilled = 128 + SIGKILL;
// More commits than any of these small runs makes: a sweep that gets this far never ends.
constexpr int kMostCommits = 200;
// Moments drawn at random per command; few, since every one is several runs of kivo and the
// sanitizer build runs each about ten times slower.
constexpr int kRandomMoments = 3;

// Where a run is killed: at its store commit `commit` (from 1), or `after` its start.
struct KillPoint {
    int commit = 0;
    std::chrono::milliseconds after{0};

    std::string Name() const {
        return commit > 0 ? "at commit " + std::to_string(commit)
                          : "after " + std::to_string(after.count()) + " ms";
    }
};

KivoResult RunKilled(const KivoSandbox& sandbox, const std::vector<std::string>& args,
                     const KillPoint& point) {
    if (point.commit > 0) {
        ::setenv("KIVO_TEST_KILL_AT_COMMIT", std::to_string(point.commit).c_str(), 1);
        const KivoResult result = sandbox.Run(args);
        ::unsetenv("KIVO_TEST_KILL_AT_COMMIT");
        return result;
    }
    auto child = sandbox.Start(args);
    std::this_thread::sleep_for(point.after);
    child->Signal(SIGKILL);
    return child->Wait();
}

// Kills a command at each point of the sweep, each time on a fresh encyclopedia: `prepare`
// makes one in the folder it is given and returns the command line to kill; `check` looks at
// what the run (killed or, at the end of the commits, not) left. The random moments lie within
// the time that the run which was not killed took.
void SweepKills(const KivoSandbox& sandbox, unsigned seed,
                const std::function<std::vector<std::string>(const std::string& ency)>& prepare,
                const std::function<void(const std::string& ency, const KivoResult&)>& check) {
    int round = 0;
    const auto runAt = [&](const KillPoint& point) {
        const std::string ency = sandbox.Path("ency" + std::to_string(++round));
        const std::vector<std::string> args = prepare(ency);
        SCOPED_TRACE(args[0] + " killed " + point.Name());
        const auto start = std::chrono::steady_clock::now();
        const KivoResult result = RunKilled(sandbox, args, point);
        const auto took = std::chrono::steady_clock::now() - start;
        check(ency, result);
        return std::make_pair(result.exitCode, took);
    };
    std::chrono::steady_clock::duration wholeRun{};
    for (int commit = 1;; ++commit) {
        ASSERT_LE(commit, kMostCommits) << "the command never got to its end";
        const auto [exitCode, took] = runAt(KillPoint{commit, {}});
        if (::testing::Test::HasFatalFailure()) return;
        if (exitCode != kKilled) {
            wholeRun = took;
            break;
        }
    }
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    for (int moment = 0; moment < kRandomMoments; ++moment) {
        runAt(KillPoint{0, std::chrono::duration_cast<std::chrono::milliseconds>(
                               wholeRun * share(random))});
        if (::testing::Test::HasFatalFailure()) return;
    }
}

std::string ExportOf(const KivoSandbox& sandbox, const std::string& ency) {
    const KivoResult exported = sandbox.Run({"export", ency});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    return exported.out;
}

// A verification that ran to its end: no store call failed (that is exit 2), whatever it
// found.
void ExpectVerifies(const KivoSandbox& sandbox, const std::string& ency) {
    const KivoResult verified = sandbox.Run({"verify", ency});
    EXPECT_TRUE(verified.exitCode == 0 || verified.exitCode == 1)
        << verified.exitCode << "\n" << verified.out << verified.err;
    EXPECT_NE(verified.out.find("Verification finished."), std::string::npos) << verified.out;
}

// The complete undo copies of a directory store, oldest first; copies being written (or whose
// writer was killed) are not among them.
std::vector<std::string> CompleteCopies(const std::string& ency) {
    std::vector<std::string> stamps;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(ency + "/.kivo-undo", ignored)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".partial")) stamps.push_back(name);
    }
    std::sort(stamps.begin(), stamps.end());
    return stamps;
}

// Small encyclopedias made once per test and copied for every kill point.
class KilledWriters : public ::testing::Test {
protected:
    // A damaged encyclopedia that one repair mends completely.
    void GenerateTemplate(const std::vector<std::string>& damage) {
        std::vector<std::string> args = {"generate", template_, "--diagrams", "3",
                                         "--symbols-per-diagram", "4", "--definitions", "20",
                                         "--seed", "5"};
        args.insert(args.end(), damage.begin(), damage.end());
        const KivoResult generated = sandbox_.Run(args);
        ASSERT_EQ(generated.exitCode, 0) << generated.err;
    }
    void CopyTemplate(const std::string& ency) const {
        fs::copy(template_, ency, fs::copy_options::recursive);
    }

    KivoSandbox sandbox_;
    const std::string template_ = sandbox_.Path("template");
};

const std::vector<std::string> kRepairableDamage = {"--damage", "0.05", "--repairable"};

// A killed repair leaves an encyclopedia that opens and verifies; when it got as far as its
// undo copy, that copy brings back exactly what was there before, else the database is as it
// was. A repair run again from what the killed one left mends everything.
TEST_F(KilledWriters, RepairLeavesWhatARepairMendsAndAnUndoPutsBack) {
    GenerateTemplate(kRepairableDamage);
    std::string original;
    SweepKills(
        sandbox_, 31,
        [&](const std::string& ency) -> std::vector<std::string> {
            CopyTemplate(ency);
            original = ExportOf(sandbox_, ency);
            return {"verify", ency, "--repair"};
        },
        [&](const std::string& ency, const KivoResult& repair) {
            if (repair.exitCode != kKilled) {
                EXPECT_EQ(repair.exitCode, 0) << repair.out;
            }
            const std::vector<std::string> copies = CompleteCopies(ency);
            // Read before verification, which adds its summary to the store's error log.
            const std::string left = ExportOf(sandbox_, ency);
            if (copies.empty()) {
                EXPECT_EQ(left, original);
            }
            ExpectVerifies(sandbox_, ency);

            const KivoResult again = sandbox_.Run({"verify", ency, "--repair"});
            EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
            const KivoResult clean = sandbox_.Run({"verify", ency});
            EXPECT_EQ(clean.exitCode, 0) << clean.out;

            if (copies.empty()) return;
            ASSERT_EQ(copies.size(), 1u);
            const KivoResult undone = sandbox_.Run({"undo", ency, copies[0]});
            EXPECT_EQ(undone.exitCode, 0) << undone.err;
            EXPECT_EQ(ExportOf(sandbox_, ency), original);
        });
}

// A killed undo leaves the repaired encyclopedia or the one from before the repair, never a
// mixture of them: killed after it began to put the files back, it leaves an encyclopedia
// that every command but kivo undo refuses. The next undo brings back the one from before.
TEST_F(KilledWriters, UndoLeavesTheRepairedOrTheOriginalStateAndTheNextUndoTheOriginal) {
    GenerateTemplate(kRepairableDamage);
    std::string original;
    std::string repaired;
    SweepKills(
        sandbox_, 32,
        [&](const std::string& ency) -> std::vector<std::string> {
            CopyTemplate(ency);
            original = ExportOf(sandbox_, ency);
            const KivoResult repair = sandbox_.Run({"verify", ency, "--repair"});
            EXPECT_EQ(repair.exitCode, 0) << repair.out << repair.err;
            repaired = ExportOf(sandbox_, ency);
            EXPECT_NE(repaired, original);
            return {"undo", ency};
        },
        [&](const std::string& ency, const KivoResult& undo) {
            const KivoResult exported = sandbox_.Run({"export", ency});
            if (undo.exitCode != kKilled) {
                ASSERT_EQ(exported.exitCode, 0) << exported.err;
                EXPECT_EQ(undo.exitCode, 0) << undo.err;
                EXPECT_EQ(exported.out, original);
                return;
            }
            if (exported.exitCode == 0) {
                EXPECT_TRUE(exported.out == original || exported.out == repaired)
                    << "neither the original nor the repaired encyclopedia:\n"
                    << exported.out;
            } else {
                EXPECT_NE(exported.err.find("an undo of this encyclopedia was interrupted"),
                          std::string::npos)
                    << exported.err;
                const KivoResult verified = sandbox_.Run({"verify", ency});
                EXPECT_EQ(verified.exitCode, 2) << verified.out;
            }
            const KivoResult again = sandbox_.Run({"undo", ency});
            EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
            EXPECT_EQ(ExportOf(sandbox_, ency), original);
        });
}

// Load whose only sessions are diagram sessions, each of which saves its diagram; short, so
// that its saves are a dozen store commits.
constexpr char kSavingLoad[] =
    "[General]\nLogFolder=logs\nDuration=20\nTraceLog=4\nSeed=7\n"
    "[Diagram]\nSessions=2\nDurationMin=1\nDurationMax=1\nIntervalMin=1\nIntervalMax=1\n"
    "SymbolMin=2\nSymbolMax=4\nSymbolMemo=100\n"
    "[Definition]\nSessions=0\n[Browser]\nSessions=0\n[Refresh]\nSessions=0\n"
    "[AddDefinition]\nSessions=0\n[DeleteDefinition]\nSessions=0\n[FKProp]\nSessions=0\n";

// The summary's line of all operations: their count, failures and lock conflicts.
std::string AllOperationsLine(const std::string& summary) {
    const auto at = summary.find("\n  all ");
    if (at == std::string::npos) return "";
    return summary.substr(at + 1, summary.find('\n', at + 1) - at - 1);
}

// A load run killed in the middle of its diagram saves leaves the store and the diagram files
// agreeing, and holds nothing: the next run does exactly the operations that a run on the
// untouched encyclopedia does, with no more lock conflicts.
TEST_F(KilledWriters, LoadRunWithDiagramSavesLeavesAnEncyclopediaThatVerifiesAndTakesTheNextRun) {
    GenerateTemplate({});
    const std::string ini = sandbox_.WriteFile("load.ini", kSavingLoad);
    fs::create_directories(sandbox_.Path("logs"));
    int runs = 0;
    const auto loadRun = [&](const std::string& ency) -> std::vector<std::string> {
        return {"loadgen", ency, "--run", "R" + std::to_string(++runs), "--ini", ini,
                "--speed", "max", "--quiet"};
    };
    const std::string untouched = sandbox_.Path("untouched");
    CopyTemplate(untouched);
    const KivoResult baseline = sandbox_.Run(loadRun(untouched));
    ASSERT_EQ(baseline.exitCode, 0) << baseline.out << baseline.err;
    const std::string operations = AllOperationsLine(baseline.out);
    ASSERT_NE(operations, "") << baseline.out;

    SweepKills(
        sandbox_, 33,
        [&](const std::string& ency) {
            CopyTemplate(ency);
            return loadRun(ency);
        },
        [&](const std::string& ency, const KivoResult& run) {
            if (run.exitCode != kKilled) {
                EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
            }
            const KivoResult verified = sandbox_.Run({"verify", ency});
            EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
            const KivoResult next = sandbox_.Run(loadRun(ency));
            EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
            EXPECT_EQ(AllOperationsLine(next.out), operations) << next.out;
        });
}

}  // namespace
}  // namespace kivotest

// kivo import and kivo generate are whole or nothing: killed at any point (at one of their
// store commits, or by a signal at a moment drawn at random) they leave either the complete
// encyclopedia or one that every command refuses as incomplete, and the same command run
// again completes it. What a killed creation left is never taken for a creation under way,
// nor one under way for what a killed one left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/kivo_process.h"

namespace kivotest {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kKilled = 128 + SIGKILL;

// A creation: an import of the sample with the given "store" of the model, or (store null)
// a small generated encyclopedia.
struct Creation {
    const char* name;
    const char* store;
    bool named;
};

const Creation kCreations[] = {
    {"Import", R"({"kind": "directory"})", false},
    {"ImportFilesViaStore", R"({"kind": "directory", "filesViaStore": true})", false},
    {"ImportNamed", R"({"kind": "named", "name": "Shop"})", true},
    {"Generate", nullptr, false},
};

void PrintTo(const Creation& creation, std::ostream* out) { *out << creation.name; }

std::string EncyOf(const KivoSandbox& sandbox, const Creation& creation) {
    return sandbox.Path(creation.named ? "shop.db" : "ency");
}

// Where the creation builds the encyclopedia until it is complete.
std::string BuildingFolderOf(const std::string& ency, bool named) {
    return named ? ency + ".kivo-building" : ency + "/kivo.db.kivo-building";
}

std::vector<std::string> CommandLine(const KivoSandbox& sandbox, const Creation& creation) {
    const std::string ency = EncyOf(sandbox, creation);
    if (creation.store == nullptr) {
        return {"generate", ency, "--diagrams", "4", "--symbols-per-diagram", "6",
                "--definitions", "30", "--seed", "3"};
    }
    Json model = Json::parse(ReadFile(SampleModelPath()));
    model["store"] = Json::parse(creation.store);
    return {"import", ency, sandbox.WriteFile("model.json", model.dump())};
}

std::string ExportOf(const KivoSandbox& sandbox, const std::string& ency) {
    const KivoResult exported = sandbox.Run({"export", ency});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    return exported.out;
}

// The export of the encyclopedia that the creation makes when nothing stops it.
std::string CompleteExport(const Creation& creation) {
    KivoSandbox sandbox;
    const KivoResult created = sandbox.Run(CommandLine(sandbox, creation));
    EXPECT_EQ(created.exitCode, 0) << created.err;
    return ExportOf(sandbox, EncyOf(sandbox, creation));
}

class KilledCreation : public ::testing::TestWithParam<Creation> {};

// The store's commits of a creation: the new database's schema, the content, and (for a
// directory store with files in its folder) the one that forgets the files' moves. A due
// commit that the creation does not reach lets it complete.
TEST_P(KilledCreation, AtAStoreCommitLeavesAnIncompleteEncyclopediaThatARunAgainCompletes) {
    const Creation& creation = GetParam();
    const std::string complete = CompleteExport(creation);
    for (const char* due : {"1", "2", "3"}) {
        SCOPED_TRACE(due);
        KivoSandbox sandbox;
        const std::string ency = EncyOf(sandbox, creation);
        ::setenv("KIVO_TEST_KILL_AT_COMMIT", due, 1);
        const KivoResult killed = sandbox.Run(CommandLine(sandbox, creation));
        ::unsetenv("KIVO_TEST_KILL_AT_COMMIT");
        if (killed.exitCode == kKilled) {
            const KivoResult refused = sandbox.Run({"verify", ency});
            EXPECT_NE(refused.exitCode, 0) << refused.out;
            EXPECT_NE(refused.err.find("incomplete encyclopedia"), std::string::npos)
                << refused.err;
            const KivoResult again = sandbox.Run(CommandLine(sandbox, creation));
            ASSERT_EQ(again.exitCode, 0) << again.err;
        } else {
            EXPECT_EQ(killed.exitCode, 0) << killed.err;
        }
        EXPECT_EQ(ExportOf(sandbox, ency), complete);
        EXPECT_FALSE(Exists(BuildingFolderOf(ency, creation.named)));
    }
}

INSTANTIATE_TEST_SUITE_P(Creations, KilledCreation, ::testing::ValuesIn(kCreations),
                         [](const auto& info) { return std::string(info.param.name); });

// Killed by a signal at moments drawn at random over a whole run's time: what is left is the
// complete encyclopedia, or is refused; refused, the command run again makes it. Either way
// the encyclopedia then verifies clean.
TEST(KilledCreationBySignal, LeavesTheWholeEncyclopediaOrOneThatARunAgainCompletes) {
    KivoSandbox sandbox;
    const Creation generate = kCreations[3];
    const auto start = std::chrono::steady_clock::now();
    const std::string complete = CompleteExport(generate);
    const auto wholeRun = std::chrono::steady_clock::now() - start;
    const std::string model = sandbox.WriteFile("generated.json", complete);
    std::mt19937 random(20251);
    std::uniform_real_distribution<double> share(0.05, 0.5);
    for (const bool import : {false, true}) {
        for (int kill = 0; kill < 2; ++kill) {
            const std::string ency = sandbox.Path((import ? "imported" : "generated") +
                                                  std::to_string(kill));
            std::vector<std::string> args = CommandLine(sandbox, generate);
            args[1] = ency;
            if (import) args = {"import", ency, model};
            SCOPED_TRACE(args[0] + " killed " + std::to_string(kill));
            auto child = sandbox.Start(args);
            std::this_thread::sleep_for(
                std::chrono::duration_cast<std::chrono::milliseconds>(wholeRun * share(random)));
            child->Signal(SIGKILL);
            child->Wait();
            // Read before verification, which adds its summary to the store's error log.
            const KivoResult exported = sandbox.Run({"export", ency});
            if (exported.exitCode == 0) {
                EXPECT_EQ(exported.out, complete);
            } else {
                EXPECT_TRUE(exported.err.find("incomplete encyclopedia") != std::string::npos ||
                            exported.err.find("no encyclopedia") != std::string::npos)
                    << exported.err;
                const KivoResult again = sandbox.Run(args);
                ASSERT_EQ(again.exitCode, 0) << again.err;
                EXPECT_EQ(ExportOf(sandbox, ency), complete);
            }
            EXPECT_EQ(sandbox.Run({"verify", ency}).exitCode, 0);
        }
    }
}

// A folder being built that another process holds is left alone: the creation is refused,
// and goes on once that process is gone.
TEST(KilledCreationBySignal, ACreationUnderWayIsNotTakenForALeftover) {
    KivoSandbox sandbox;
    const Creation import = kCreations[0];
    const std::string ency = EncyOf(sandbox, import);
    const std::string building = BuildingFolderOf(ency, false);
    fs::create_directories(building);
    const int held = ::open(building.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    const KivoResult refused = sandbox.Run(CommandLine(sandbox, import));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("being created"), std::string::npos) << refused.err;
    EXPECT_TRUE(Exists(building));
    ::close(held);

    const KivoResult created = sandbox.Run(CommandLine(sandbox, import));
    EXPECT_EQ(created.exitCode, 0) << created.err;
    EXPECT_FALSE(Exists(building));
}

}  // namespace
}  // namespace kivotest

// A missing or damaged encyclopedia gives a clear message and exit status 1, never a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/kivo_process.h"

namespace kivotest {
namespace {

// Runs the kivo program against broken, absent or already existing stores and checks both its exit
// status and what it says on standard error. Each test builds its own KivoSandbox and takes its
// paths from there. Steps that prepare a store use ASSERT, since the checks after them would mean
// nothing if that store had not been made.
TEST(EncyclopediaErrors, DamagedDatabase) {
    KivoSandbox sandbox;
    const std::string ency = sandbox.Path("ency");
    ASSERT_EQ(sandbox.Run({"new", ency}).exitCode, 0);
    // Overwrites the database that "new" has just made, so the folder still looks like an
    // encyclopedia and only the content of kivo.db is wrong.
    sandbox.WriteFile("ency/kivo.db", std::string(4096, 'x'));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", ency}, {"dump", ency, "A.DGX"}}) {
        const KivoResult result = sandbox.Run(args);
        EXPECT_EQ(result.exitCode, 1) << args[0];
        // args[0] is the command itself, so the prefix expected is "kivo export: " in the first
        // round and "kivo dump: " in the second.
        EXPECT_NE(result.err.find("kivo " + args[0] + ": "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(ency), std::string::npos) << result.err;
    }
}

TEST(EncyclopediaErrors, MissingEncyclopedia) {
    KivoSandbox sandbox;
    const KivoResult nothing = sandbox.Run({"export", sandbox.Path("none")});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_NE(nothing.err.find("no encyclopedia at"), std::string::npos) << nothing.err;

    // The folder exists this time but holds nothing; the test asks for some message without fixing
    // its wording.
    std::filesystem::create_directory(sandbox.Path("empty"));
    const KivoResult empty = sandbox.Run({"export", sandbox.Path("empty")});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_FALSE(empty.err.empty());

    // A database file that the catalog does not list as a named store.
    const KivoResult unlisted = sandbox.Run({"export", sandbox.WriteFile("loose.db", "")});
    EXPECT_EQ(unlisted.exitCode, 1);
    EXPECT_NE(unlisted.err.find("is not the database of a named store"), std::string::npos)
        << unlisted.err;
}

TEST(EncyclopediaErrors, NewRefusesWhatExists) {
    KivoSandbox sandbox;
    const std::string ency = sandbox.Path("ency");
    ASSERT_EQ(sandbox.Run({"new", ency}).exitCode, 0);
    const KivoResult again = sandbox.Run({"new", ency});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("not empty"), std::string::npos) << again.err;

    const std::string database = sandbox.Path("named.db");
    ASSERT_EQ(sandbox.Run({"new", database, "--named", "Shop"}).exitCode, 0);
    // The path is new and only the name Shop is taken, so the refusal can come from the name
    // alone, and it must leave no other.db behind.
    const KivoResult sameName = sandbox.Run({"new", sandbox.Path("other.db"), "--named", "Shop"});
    EXPECT_EQ(sameName.exitCode, 1);
    EXPECT_NE(sameName.err.find("already names"), std::string::npos) << sameName.err;
    EXPECT_FALSE(Exists(sandbox.Path("other.db")));
    // The named store is found through the catalog.
    EXPECT_EQ(sandbox.Run({"export", database}).exitCode, 0);
}

}  // namespace
}  // namespace kivotest

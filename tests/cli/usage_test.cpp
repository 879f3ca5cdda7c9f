// A wrong command line exits 64 with one line on standard error; --help exits 0.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include <algorithm>

#include "tests/cli/kivo_process.h"

namespace kivotest {
namespace {

// Runs the built kivo command with wrong, unreadable or help-seeking command lines and checks its
// exit status and what it writes to each stream. The table of bad lines feeds one parameterized
// test, which hands each row's arguments to RunBare in a new sandbox. The settings and help tests
// stand apart because they need a pipe, an environment variable or several runs.
struct BadLine {
    std::vector<std::string> args;
    // Looked for anywhere in standard error, so a row may give just part of the message.
    const char* reason;
};

const BadLine kBadLines[] = {
    {{}, "no subcommand given"},
    {{"frobnicate"}, "unknown subcommand frobnicate"},
    {{"--bogus", "new", "x"}, "unknown option --bogus"},
    {{"--settings"}, "option --settings needs a value"},
    {{"--settings", "/dev/zero", "export", "x"}, "/dev/zero is not a regular file"},
    {{"--settings", "/", "export", "x"}, "/ is not a regular file"},
    {{"new"}, "expected one ENCY"},
    {{"new", "a", "b"}, "expected one ENCY"},
    {{"new", "a", "--named"}, "option --named needs a value"},
    {{"new", "a", "--colour"}, "unknown option --colour"},
    {{"new", "a", "--files-via-store", "--files-via-store"}, "option --files-via-store given twice"},
    {{"new", "a", "--named", "N", "--files-via-store"}, "a named store always keeps its files"},
    {{"import", "a"}, "expected ENCY and MODEL"},
    {{"export"}, "expected one ENCY"},
    {{"dump"}, "expected FILE, or ENCY and NAME"},
    {{"dump", "a", "b", "c"}, "expected FILE, or ENCY and NAME"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadLine;
// without it a failing case would show the row as raw bytes.
void PrintTo(const BadLine& bad, std::ostream* out) { *out << bad.reason; }

class UsageErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(UsageErrors, ExitWithOneLineReason) {
    KivoSandbox sandbox;
    const KivoResult result = sandbox.RunBare(GetParam().args);
    EXPECT_EQ(result.exitCode, 64);
    EXPECT_NE(result.err.find(GetParam().reason), std::string::npos) << result.err;
    // Exactly one newline: a second line fails, and so does a message without its line end.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(result.out.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, UsageErrors, ::testing::ValuesIn(kBadLines));

// A settings file that is a pipe or a device would block or never end the reading: refused
// whether it is named on the command line or by KIVO_INI.
TEST(SettingsFile, APipeOrADeviceIsRefusedAtOnce) {
    KivoSandbox sandbox;
    // Nothing opens the pipe for writing, so an ordinary blocking open for reading would wait.
    ASSERT_EQ(::mkfifo(sandbox.Path("fifo").c_str(), 0600), 0);
    const KivoResult named = sandbox.RunBare({"--settings", sandbox.Path("fifo"), "export", "x"});
    EXPECT_EQ(named.exitCode, 64);
    EXPECT_NE(named.err.find("is not a regular file"), std::string::npos) << named.err;
    ::setenv("KIVO_INI", "/dev/zero", 1);
    // The variable is unset straight after this run so that later tests in the process do not see
    // it.
    const KivoResult fromEnvironment = sandbox.RunBare({"export", "x"});
    ::unsetenv("KIVO_INI");
    EXPECT_EQ(fromEnvironment.exitCode, 64);
    EXPECT_NE(fromEnvironment.err.find("(from KIVO_INI) is not a regular file"), std::string::npos)
        << fromEnvironment.err;
}

TEST(Help, ListsSubcommandsAndExplainsEach) {
    KivoSandbox sandbox;
    const KivoResult general = sandbox.RunBare({"--help"});
    EXPECT_EQ(general.exitCode, 0);
    for (const char* name : {"new", "import", "export", "dump", "loadreport"}) {
        // The spaces around the name make it match as a whole word: "  new " is not found in
        // "renew".
        EXPECT_NE(general.out.find(std::string("  ") + name + " "), std::string::npos) << name;
    }
    // Help wins over the missing ENCY, since "new" alone exits 64.
    const KivoResult command = sandbox.RunBare({"new", "--help"});
    EXPECT_EQ(command.exitCode, 0);
    EXPECT_NE(command.out.find("usage: kivo [--settings FILE] new ENCY"), std::string::npos);
    EXPECT_FALSE(Exists(sandbox.Path("ENCY")));
}

}  // namespace
}  // namespace kivotest

// Names that reach files: the verification log never takes the name of a file the store
// keeps for itself or of a diagram file, and a store name that cannot stand in the host
// settings is refused before anything is created.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/cli/kivo_process.h"

namespace kivotest {
namespace {

// Checks which names kivo accepts for the verification log and for a named store, and that a
// refused name leaves no trace on disk. The fixture imports the sample model and keeps the bytes
// of one diagram file and of the database; tests then run "verify" with a log name and compare the
// files with those copies. The store name test needs no imported model, so it uses a sandbox of
// its own.
class LogNames : public ::testing::Test {
protected:
    void SetUp() override {
        const KivoResult imported = sandbox_.Run({"import", ency_, SampleModelPath()});
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        diagramFile_ = ReadFile(ency_ + "/ORDERS.DGX");
        database_ = ReadFile(ency_ + "/kivo.db");
    }

    // The files a misdirected log would have written to are as they were, and no log exists.
    void ExpectNothingWritten(const std::string& what) const {
        EXPECT_EQ(ReadFile(ency_ + "/ORDERS.DGX"), diagramFile_) << what;
        EXPECT_EQ(ReadFile(ency_ + "/kivo.db"), database_) << what;
        // kivoverify.log is the name that entry 50930 of the string table gives the log, so this
        // also catches a run that fell back to it after refusing another name.
        EXPECT_FALSE(Exists(ency_ + "/kivoverify.log")) << what;
        EXPECT_FALSE(Exists(ency_ + "/error.log")) << what;
    }

    KivoSandbox sandbox_;
    // Initialised from sandbox_, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    std::string ency_ = sandbox_.Path("ency");
    std::string diagramFile_;
    std::string database_;
};

// One refused command line: the label shown when a check fails, the arguments added after "verify
// ENCY", and the text standard error must contain.
struct RefusedLog {
    const char* what;
    std::vector<const char*> options;  // behind ENCY
    const char* reason;
};

TEST_F(LogNames, NamesOfTheStoreAndOfDiagramFilesAreRefused) {
    const RefusedLog cases[] = {
        {"database", {"--log=kivo.db"}, "--log kivo.db: is reserved for the store's database"},
        {"database journal after ENCY", {"--log", "kivo.db-journal"},
         "--log kivo.db-journal: is reserved for the store's database"},
        {"error log", {"--log=error.log"}, "--log error.log: is the store's error log"},
        {"undo folder", {"--log=.kivo-undo"},
         "--log .kivo-undo: is reserved for the store's database and its files"},
        {"diagram file", {"--log=ORDERS.DGX"},
         "--log ORDERS.DGX: is the diagram file ORDERS.DGX of the encyclopedia"},
        {"diagram file in other case", {"--repair", "--log=orders.dgx"},
         "--log orders.dgx: is the diagram file ORDERS.DGX of the encyclopedia"},
        {"path", {"--log=../outside.log"}, "--log ../outside.log: holds a path separator"},
    };
    // Every case runs against the same imported encyclopedia, which works because a refused run
    // changes nothing; ExpectNothingWritten confirms that after each one.
    for (const RefusedLog& c : cases) {
        std::vector<std::string> args = {"verify", ency_};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const KivoResult result = sandbox_.Run(args);
        EXPECT_EQ(result.exitCode, 64) << c.what;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.what << "\n" << result.err;
        EXPECT_EQ(result.out, "") << c.what;
        ExpectNothingWritten(c.what);
    }
    // "../outside.log" seen from the encyclopedia's folder lands in the sandbox's own folder,
    // where ExpectNothingWritten does not look.
    EXPECT_FALSE(Exists(sandbox_.Path("outside.log")));
}

TEST_F(LogNames, AStringTableThatNamesADiagramFileStopsTheRun) {
    const std::string build = std::getenv("KIVO_BUILD_DIR");
    std::string table = ReadFile(build + "/numbered.strings");
    const std::string entry = "50930\tkivoverify.log\n";
    // Stops here if the table no longer holds this exact entry; replace() would otherwise be given
    // npos as its position and throw.
    ASSERT_NE(table.find(entry), std::string::npos);
    table.replace(table.find(entry), entry.size(), "50930\tORDERS.DGX\n");
    const std::string strings = sandbox_.WriteFile("log.strings", table);

    // "--log" carries no value here, so the name comes from the altered table. The status is
    // therefore 2, not the 64 given for a bad name on the command line.
    const KivoResult result = sandbox_.Run({"verify", ency_, "--log", "--strings", strings});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("the string table's log name ORDERS.DGX: is the diagram file "
                              "ORDERS.DGX of the encyclopedia"),
              std::string::npos)
        << result.err;
    ExpectNothingWritten("string table");
}

// The counterpart to the refusals: a name that clashes with nothing is accepted, and the log
// appears inside the encyclopedia's folder with content.
TEST_F(LogNames, AnOrdinaryNameTakesTheLog) {
    const KivoResult result = sandbox_.Run({"verify", ency_, "--log=night.log"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(ReadFile(ency_ + "/night.log").empty());
    EXPECT_EQ(ReadFile(ency_ + "/ORDERS.DGX"), diagramFile_);
}

TEST(StoreNames, ControlCharactersAreRefusedBeforeAnythingIsCreated) {
    KivoSandbox sandbox;
    const std::string database = sandbox.Path("named.db");
    // Covers a tab in the middle of a name, the byte 0x01 and the byte 0x7f, which lies above the
    // printable ASCII characters rather than below them.
    for (const char* name : {"Orders\t2", "a\x01", "Shop\x7f"}) {
        const KivoResult result = sandbox.Run({"new", database, "--named", name});
        EXPECT_EQ(result.exitCode, 64) << name;
        EXPECT_NE(result.err.find("--named: holds a control character"), std::string::npos)
            << result.err;
        EXPECT_FALSE(Exists(database)) << name;
        // The settings file is checked as well as the database, so a refusal that came only after
        // the name had been recorded would fail here.
        EXPECT_FALSE(Exists(sandbox.SettingsFile())) << name;
    }
}

}  // namespace
}  // namespace kivotest

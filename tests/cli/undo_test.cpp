// kivo verify --repair keeps an undo copy and kivo undo puts it back; --dry-run repairs a
// private copy and leaves every file of the encyclopedia as it was; a repair killed at a
// store write leaves a store that opens, verifies and can be undone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/kivo_process.h"
#include "tests/numbered_message.h"

namespace kivotest {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kSigkillStatus = 128 + 9;

std::string DamagedModelPath() {
    return std::string(KIVO_SOURCE_DIR) + "/examples/damaged-model.json";
}

std::string NumberedStrings() {
    return std::string(std::getenv("KIVO_BUILD_DIR")) + "/numbered.strings";
}

// Files by their path inside a folder, each with its size and a hash of its bytes, so that a
// difference shows which file differs without printing it.
using FileDigests = std::map<std::string, std::string>;

std::string DigestOf(const std::string& bytes) {
    return std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>{}(bytes));
}

// Every file under a folder; the undo folder only when asked for.
FileDigests FilesUnder(const std::string& folder, bool withUndo) {
    FileDigests files;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::end(it); ++it) {
        const std::string relative = fs::relative(it->path(), folder).string();
        if (!withUndo && relative.rfind(".kivo-undo", 0) == 0) continue;
        if (it->is_regular_file()) files[relative] = DigestOf(ReadFile(it->path().string()));
    }
    return files;
}

// The files of a directory store that are its own: not the database and its companions.
FileDigests EncyclopediaFiles(const std::string& folder) {
    FileDigests files;
    for (const auto& [name, digest] : FilesUnder(folder, false)) {
        if (name.rfind("kivo.db", 0) != 0) files[name] = digest;
    }
    return files;
}

// The files under `folder` but the empty file whose flock says how processes use the
// encyclopedia, which its first user leaves behind as it leaves the lock file.
FileDigests FilesWithoutUseLock(const std::string& folder) {
    FileDigests files = FilesUnder(folder, true);
    std::erase_if(files, [](const auto& file) { return file.first.ends_with(".use"); });
    return files;
}

// Everything under a directory store's folder but the lock files that come and go with its
// users.
FileDigests FilesWithoutLocks(const std::string& folder) {
    FileDigests files;
    for (const auto& [name, digest] : FilesUnder(folder, true)) {
        if (name.rfind("kivo.db.lock", 0) != 0) files[name] = digest;
    }
    return files;
}

std::string ExportOf(const KivoSandbox& sandbox, const std::string& ency) {
    const KivoResult exported = sandbox.Run({"export", ency});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    return exported.out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string LastLine(const std::string& text) {
    const std::vector<std::string> lines = Lines(text);
    return lines.empty() ? "" : lines.back();
}

// The report without the lines that carry the time (header and closing time), nor the
// command's own last line, nor the first line of its summary (which says "would be" in a
// preview).
std::vector<std::string> TimelessReport(const std::string& report) {
    std::vector<std::string> lines = Lines(report);
    if (!lines.empty()) lines.pop_back();
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (line.find(Numbered(kMsgPassHeader)) == std::string::npos &&
            line.find(Numbered(kMsgFinishedAt)) == std::string::npos &&
            line.rfind("Summary", 0) != 0)
            kept.push_back(line);
    }
    return kept;
}

// The copies in an undo folder, oldest first.
std::vector<std::string> CopiesIn(const std::string& undoFolder) {
    std::vector<std::string> stamps;
    if (!fs::exists(undoFolder)) return stamps;
    for (const auto& entry : fs::directory_iterator(undoFolder)) {
        stamps.push_back(entry.path().filename().string());
    }
    std::sort(stamps.begin(), stamps.end());
    return stamps;
}

// The damaged example, as a directory store or as the named store "Orders"; ency is what
// the commands take, undoFolder where its copies go.
struct DamagedEncyclopedia {
    std::string ency;
    std::string undoFolder;
};

DamagedEncyclopedia ImportDamaged(const KivoSandbox& sandbox, bool named) {
    Json model = Json::parse(ReadFile(DamagedModelPath()));
    DamagedEncyclopedia made;
    if (named) {
        model["store"] = Json{{"kind", "named"}, {"name", "Orders"}};
        fs::create_directories(sandbox.Path("named"));
        made.ency = sandbox.Path("named/orders.db");
        made.undoFolder = made.ency + ".kivo-undo";
    } else {
        made.ency = sandbox.Path("ency");
        made.undoFolder = made.ency + "/.kivo-undo";
    }
    const KivoResult imported =
        sandbox.Run({"import", made.ency, sandbox.WriteFile("model.json", model.dump())});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    return made;
}

class UndoAfterRepair : public ::testing::TestWithParam<bool> {};

TEST_P(UndoAfterRepair, PutsBackTheExportAndTheFilesByteForByte) {
    KivoSandbox sandbox;
    const DamagedEncyclopedia damaged = ImportDamaged(sandbox, GetParam());
    const std::string before = ExportOf(sandbox, damaged.ency);
    const FileDigests filesBefore = GetParam() ? FileDigests{} : EncyclopediaFiles(damaged.ency);

    const KivoResult repaired = sandbox.Run({"verify", damaged.ency, "--repair", "--log"});
    EXPECT_EQ(repaired.exitCode, 0) << repaired.err;
    const std::vector<std::string> copies = CopiesIn(damaged.undoFolder);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(LastLine(repaired.out), "Undo copy: " + damaged.undoFolder + "/" + copies[0] +
                                          " (kivo undo " + damaged.ency + " " + copies[0] +
                                          " puts the encyclopedia back)");
    ASSERT_NE(ExportOf(sandbox, damaged.ency), before);

    const KivoResult undone = sandbox.Run({"undo", damaged.ency});
    ASSERT_EQ(undone.exitCode, 0) << undone.err;
    EXPECT_NE(undone.out.find(copies[0]), std::string::npos) << undone.out;
    EXPECT_EQ(ExportOf(sandbox, damaged.ency), before);
    if (!GetParam()) {
        // The repair's log and the error log's summary are gone with it.
        EXPECT_EQ(EncyclopediaFiles(damaged.ency), filesBefore);
    }
    // The copy stays, and the encyclopedia verifies as before the repair.
    EXPECT_EQ(CopiesIn(damaged.undoFolder), copies);
    EXPECT_EQ(sandbox.Run({"verify", damaged.ency}).exitCode, 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, UndoAfterRepair, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Directory"; });

TEST(UndoAfterRepair, NamedStampPutsBackThatCopy) {
    KivoSandbox sandbox;
    const DamagedEncyclopedia damaged = ImportDamaged(sandbox, false);
    const std::string before = ExportOf(sandbox, damaged.ency);
    ASSERT_EQ(sandbox.Run({"verify", damaged.ency, "--repair"}).exitCode, 0);
    ASSERT_EQ(sandbox.Run({"verify", damaged.ency, "--repair"}).exitCode, 0);
    const std::vector<std::string> copies = CopiesIn(damaged.undoFolder);
    ASSERT_EQ(copies.size(), 2u);
    ASSERT_EQ(sandbox.Run({"undo", damaged.ency, copies[0]}).exitCode, 0);
    EXPECT_EQ(ExportOf(sandbox, damaged.ency), before);
    EXPECT_EQ(sandbox.Run({"undo", damaged.ency, "20000101-000000-000"}).exitCode, 1);
    EXPECT_EQ(sandbox.Run({"undo", damaged.ency, "latest"}).exitCode, 64);
}

// A database damaged after the repair (here no longer a database at all) cannot take the
// copy page by page; the undo replaces the file.
TEST(UndoAfterRepair, PutsBackADatabaseDamagedSince) {
    KivoSandbox sandbox;
    const DamagedEncyclopedia damaged = ImportDamaged(sandbox, false);
    const std::string before = ExportOf(sandbox, damaged.ency);
    ASSERT_EQ(sandbox.Run({"verify", damaged.ency, "--repair"}).exitCode, 0);
    std::ofstream(damaged.ency + "/kivo.db", std::ios::binary) << "no longer a database";
    ASSERT_EQ(sandbox.Run({"export", damaged.ency}).exitCode, 1);

    const KivoResult undone = sandbox.Run({"undo", damaged.ency});
    ASSERT_EQ(undone.exitCode, 0) << undone.err;
    EXPECT_EQ(ExportOf(sandbox, damaged.ency), before);
}

TEST(UndoCopies, TheSettingKeepsTheNewestN) {
    KivoSandbox sandbox;
    sandbox.WriteFile("kivo.ini", "[Verify]\nUndoCopies=2\n");
    const DamagedEncyclopedia damaged = ImportDamaged(sandbox, false);
    std::vector<std::string> made;
    for (int run = 0; run < 3; ++run) {
        const KivoResult repaired = sandbox.Run({"verify", damaged.ency, "--repair"});
        ASSERT_EQ(repaired.exitCode, 0) << repaired.err;
        const std::string last = LastLine(repaired.out);
        made.push_back(last.substr(last.find(".kivo-undo/") + 11, 19));
    }
    EXPECT_EQ(CopiesIn(damaged.undoFolder), (std::vector<std::string>{made[1], made[2]}));

    sandbox.WriteFile("kivo.ini", "[Verify]\nUndoCopies=none\n");
    const KivoResult badSetting = sandbox.Run({"verify", damaged.ency, "--repair"});
    EXPECT_EQ(badSetting.exitCode, 0);
    EXPECT_NE(badSetting.err.find("UndoCopies \"none\""), std::string::npos) << badSetting.err;
    EXPECT_EQ(CopiesIn(damaged.undoFolder).size(), 3u);
}

// A copy whose writing was cut short keeps its temporary name: an undo never takes it, even
// when it is the newest, and the next repair's copy clears it away.
TEST(UndoCopies, AnUnfinishedCopyIsNeverTakenForOne) {
    KivoSandbox sandbox;
    const DamagedEncyclopedia damaged = ImportDamaged(sandbox, false);
    const std::string before = ExportOf(sandbox, damaged.ency);
    ASSERT_EQ(sandbox.Run({"verify", damaged.ency, "--repair"}).exitCode, 0);
    const std::string unfinished = damaged.undoFolder + "/29991231-235959-999.partial";
    fs::create_directories(unfinished);
    std::ofstream(unfinished + "/kivo.db") << "cut short";

    const KivoResult undone = sandbox.Run({"undo", damaged.ency});
    ASSERT_EQ(undone.exitCode, 0) << undone.err;
    EXPECT_EQ(ExportOf(sandbox, damaged.ency), before);
    ASSERT_EQ(sandbox.Run({"verify", damaged.ency, "--repair"}).exitCode, 0);
    EXPECT_FALSE(Exists(unfinished));
    EXPECT_EQ(CopiesIn(damaged.undoFolder).size(), 2u);
}

TEST(UndoCopies, NoUndoRepairsWithoutACopy) {
    KivoSandbox sandbox;
    const DamagedEncyclopedia damaged = ImportDamaged(sandbox, false);
    const KivoResult repaired = sandbox.Run({"verify", damaged.ency, "--repair", "--no-undo"});
    EXPECT_EQ(repaired.exitCode, 0) << repaired.err;
    EXPECT_FALSE(Exists(damaged.undoFolder));
    EXPECT_EQ(sandbox.Run({"undo", damaged.ency}).exitCode, 1);
}

TEST(UndoCopies, OptionsGoWithRepair) {
    KivoSandbox sandbox;
    for (const char* option : {"--no-undo", "--dry-run"}) {
        const KivoResult result = sandbox.Run({"verify", sandbox.Path("e"), option});
        EXPECT_EQ(result.exitCode, 64);
        EXPECT_NE(result.err.find(std::string(option) + " goes with --repair"), std::string::npos);
    }
}

// A copy that cannot be written stops the repair before anything changes.
TEST(UndoCopies, UnwritableUndoFolderStopsTheRepair) {
    KivoSandbox sandbox;
    const DamagedEncyclopedia damaged = ImportDamaged(sandbox, false);
    // A file where the folder should be: nothing can be written into it, root or not.
    std::ofstream(damaged.undoFolder) << "in the way";
    const std::string before = ExportOf(sandbox, damaged.ency);
    const auto filesBefore = EncyclopediaFiles(damaged.ency);

    const KivoResult repaired = sandbox.Run({"verify", damaged.ency, "--repair", "--log"});
    EXPECT_EQ(repaired.exitCode, 2);
    EXPECT_NE(repaired.err.find("cannot keep an undo copy, so nothing was repaired"),
              std::string::npos)
        << repaired.err;
    EXPECT_EQ(repaired.out, "");
    EXPECT_EQ(ExportOf(sandbox, damaged.ency), before);
    EXPECT_EQ(EncyclopediaFiles(damaged.ency), filesBefore);
}

// What an undo must refuse, changing nothing: each case spoils a repaired encyclopedia's
// state or copy in one way.
struct Refusal {
    const char* name;
    void (*spoil)(const KivoSandbox& sandbox, const DamagedEncyclopedia& damaged,
                  const std::string& copy);
    const char* reason;
};

void FlipDatabaseByte(const KivoSandbox&, const DamagedEncyclopedia&, const std::string& copy) {
    std::fstream file(copy + "/kivo.db", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(200);
    file.put('\x5A');
}

void ChangeKeptFile(const KivoSandbox&, const DamagedEncyclopedia&, const std::string& copy) {
    std::ofstream(copy + "/files/ORDERS.DGX", std::ios::binary | std::ios::app) << "x";
}

void RemoveManifest(const KivoSandbox&, const DamagedEncyclopedia&, const std::string& copy) {
    fs::remove(copy + "/manifest");
}

// A kept file that would be put back over the database, its checksum right.
void KeepFileOverDatabase(const KivoSandbox&, const DamagedEncyclopedia&, const std::string& copy) {
    const std::string manifest = ReadFile(copy + "/manifest");
    const std::size_t database = manifest.find("\ndatabase ") + 1;
    const std::string line = manifest.substr(database, manifest.find('\n', database) - database);
    fs::copy_file(copy + "/kivo.db", copy + "/files/kivo.db");
    std::ofstream(copy + "/manifest", std::ios::app) << "file" << line.substr(8) << "\n";
}

// The copy's database replaced by bytes that are no database, and the manifest rewritten to
// match them: the manifest alone cannot tell.
void TamperDatabaseAndManifest(const KivoSandbox&, const DamagedEncyclopedia&,
                               const std::string& copy) {
    const std::string database = copy + "/kivo.db";
    const std::string garbage(4096, 'x');
    std::ofstream(database, std::ios::binary | std::ios::trunc) << garbage;
    std::string digest;
    std::FILE* pipe = ::popen(("sha256sum " + database).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char text[65] = {};
    ASSERT_EQ(std::fread(text, 1, 64, pipe), 64u);
    ::pclose(pipe);
    std::string manifest = ReadFile(copy + "/manifest");
    const std::size_t line = manifest.find("\ndatabase ") + 1;
    const std::size_t end = manifest.find('\n', line);
    manifest.replace(line, end - line,
                     "database " + std::string(text) + " " + std::to_string(garbage.size()) +
                         " kivo.db");
    std::ofstream(copy + "/manifest", std::ios::binary | std::ios::trunc) << manifest;
}

// The copy of another encyclopedia, with its manifest intact.
void PutForeignCopy(const KivoSandbox& sandbox, const DamagedEncyclopedia& damaged,
                    const std::string& copy) {
    const std::string other = sandbox.Path("other");
    ASSERT_EQ(sandbox.Run({"import", other, DamagedModelPath()}).exitCode, 0);
    ASSERT_EQ(sandbox.Run({"verify", other, "--repair"}).exitCode, 0);
    fs::remove_all(damaged.undoFolder);
    fs::copy(other + "/.kivo-undo", damaged.undoFolder, fs::copy_options::recursive);
    (void)copy;
}

const Refusal kRefusals[] = {
    {"DatabaseByte", FlipDatabaseByte, "is damaged: its database does not match its manifest"},
    {"KeptFile", ChangeKeptFile, "is damaged: its file ORDERS.DGX does not match its manifest"},
    {"Manifest", RemoveManifest, "is damaged: it has no manifest"},
    {"FileOverDatabase", KeepFileOverDatabase, "is damaged: its manifest is damaged"},
    {"Foreign", PutForeignCopy, "was taken of "},
    {"TamperedDatabase", TamperDatabaseAndManifest, "is damaged: its database is not sound"},
};

class UndoRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(UndoRefuses, ADamagedOrForeignCopy) {
    KivoSandbox sandbox;
    const DamagedEncyclopedia damaged = ImportDamaged(sandbox, false);
    ASSERT_EQ(sandbox.Run({"verify", damaged.ency, "--repair"}).exitCode, 0);
    GetParam().spoil(sandbox, damaged,
                     damaged.undoFolder + "/" + CopiesIn(damaged.undoFolder).front());
    const FileDigests filesBefore = FilesWithoutLocks(damaged.ency);

    const KivoResult undone = sandbox.Run({"undo", damaged.ency});
    EXPECT_EQ(undone.exitCode, 1);
    EXPECT_NE(undone.err.find(GetParam().reason), std::string::npos) << undone.err;
    EXPECT_NE(undone.err.find("nothing was changed"), std::string::npos) << undone.err;
    EXPECT_EQ(FilesWithoutLocks(damaged.ency), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(Copies, UndoRefuses, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs kivo while this process holds the flock of the file at `path` in `operation` (LOCK_SH
// or LOCK_EX), as another process would; kivo does not inherit it.
KivoResult RunWhileLocked(const KivoSandbox& sandbox, const std::string& path, int operation,
                          const std::vector<std::string>& args) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_EQ(::flock(fd, operation), 0) << path;
    const KivoResult result = sandbox.Run(args);
    ::close(fd);
    return result;
}

TEST(UndoRefuses, WhileAnotherProcessHasTheStoreOpenOrLocked) {
    KivoSandbox sandbox;
    const DamagedEncyclopedia damaged = ImportDamaged(sandbox, false);
    ASSERT_EQ(sandbox.Run({"verify", damaged.ency, "--repair"}).exitCode, 0);
    const std::string repaired = ExportOf(sandbox, damaged.ency);
    const std::string database = damaged.ency + "/kivo.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        const KivoResult undone = sandbox.Run({"undo", damaged.ency});
        sqlite3_close(db);
        EXPECT_EQ(undone.exitCode, 1);
        EXPECT_NE(undone.err.find("has the database " + database + " open"), std::string::npos)
            << undone.err;
    }
    for (const std::string& lock : {database + ".lock", database + ".locks/entity-101"}) {
        fs::create_directories(fs::path(lock).parent_path());
        const KivoResult undone = RunWhileLocked(sandbox, lock, LOCK_EX, {"undo", damaged.ency});
        EXPECT_EQ(undone.exitCode, 1);
        EXPECT_NE(undone.err.find("holds the "), std::string::npos) << undone.err;
    }
    EXPECT_EQ(ExportOf(sandbox, damaged.ency), repaired);
    EXPECT_EQ(sandbox.Run({"undo", damaged.ency}).exitCode, 0);
}

// A repair and an undo use the encyclopedia alone; load runs and previews share it. Another
// process's mode, held here, makes a command that cannot share it wait and then refuse,
// changing nothing; one that can share it goes on, and one whose wait ends in time too.
TEST(WritersKeptApart, WhatCannotShareTheEncyclopediaWaitsAndIsRefused) {
    KivoSandbox sandbox;
    const DamagedEncyclopedia damaged = ImportDamaged(sandbox, false);
    ASSERT_EQ(sandbox.Run({"verify", damaged.ency, "--repair"}).exitCode, 0);
    const std::string repaired = ExportOf(sandbox, damaged.ency);
    const std::string use = damaged.ency + "/kivo.db.use";
    struct Case {
        int held;  // as a load run (shared) or a repair (exclusive) of another process holds it
        std::vector<std::string> args;
        bool refused;
    };
    const Case cases[] = {
        {LOCK_SH, {"verify", damaged.ency, "--repair"}, true},
        {LOCK_SH, {"undo", damaged.ency}, true},
        {LOCK_EX, {"verify", damaged.ency, "--repair", "--dry-run"}, true},
        {LOCK_EX, {"loadgen", damaged.ency, "--run", "R", "--speed", "max"}, true},
        {LOCK_SH, {"verify", damaged.ency, "--repair", "--dry-run"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const KivoResult result = RunWhileLocked(sandbox, use, c.held, c.args);
        const bool refused = result.err.find("is using the encyclopedia") != std::string::npos;
        EXPECT_EQ(refused, c.refused) << result.err;
        if (c.refused) {
            EXPECT_NE(result.exitCode, 0);
        }
        EXPECT_EQ(ExportOf(sandbox, damaged.ency), repaired);
    }

    const int fd = ::open(use.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    const std::unique_ptr<KivoChild> waiting = sandbox.Start({"undo", damaged.ency});
    // Long enough for the child to reach the lock, well within its wait.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ::close(fd);
    const KivoResult undone = waiting->Wait(std::chrono::seconds(120));
    EXPECT_EQ(undone.exitCode, 0) << undone.err;
    EXPECT_NE(undone.err.find("waiting up to 10 seconds"), std::string::npos) << undone.err;
}

// An undo interrupted after it committed leaves its plan and staged files in the undo
// folder: a repair refuses to start on that half-restored state, and the next undo finishes
// it. Staged files without a plan (interrupted before the commit) hold nothing up.
TEST(InterruptedUndo, IsFinishedByTheNextUndo) {
    KivoSandbox sandbox;
    const DamagedEncyclopedia damaged = ImportDamaged(sandbox, false);
    const std::string before = ExportOf(sandbox, damaged.ency);
    const FileDigests filesBefore = EncyclopediaFiles(damaged.ency);
    ASSERT_EQ(sandbox.Run({"verify", damaged.ency, "--repair", "--log"}).exitCode, 0);
    const std::string stamp = CopiesIn(damaged.undoFolder).front();
    const std::string staging = damaged.undoFolder + "/restoring";

    // Interrupted before the commit: a staged file, no plan.
    fs::create_directories(staging + "/files");
    std::ofstream(staging + "/files/ORDERS.DGX") << "half written";
    const KivoResult uncommitted = sandbox.Run({"verify", damaged.ency, "--repair"});
    EXPECT_EQ(uncommitted.exitCode, 0) << uncommitted.err;

    // Interrupted after the commit: the kept files staged, the plan in place, nothing moved.
    const std::string planStamp = CopiesIn(damaged.undoFolder).front();
    fs::remove_all(staging);
    fs::create_directories(staging);
    fs::copy(damaged.undoFolder + "/" + planStamp + "/files", staging + "/files");
    std::ofstream(staging + "/plan") << "kivo undo restore 1\nstamp " << planStamp
                                     << "\nremove kivoverify.log\nremove error.log\n";
    // Half put back, the encyclopedia is neither the repaired one nor the one from before.
    const KivoResult exported = sandbox.Run({"export", damaged.ency});
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_NE(exported.err.find("an undo of this encyclopedia was interrupted"), std::string::npos)
        << exported.err;
    EXPECT_EQ(sandbox.Run({"verify", damaged.ency}).exitCode, 2);
    for (const bool keepCopy : {true, false}) {
        std::vector<std::string> args = {"verify", damaged.ency, "--repair"};
        if (!keepCopy) args.push_back("--no-undo");
        const KivoResult refused = sandbox.Run(args);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_NE(refused.err.find("an undo of this encyclopedia was interrupted"),
                  std::string::npos)
            << refused.err;
    }

    const KivoResult finished = sandbox.Run({"undo", damaged.ency, "20000101-000000-000"});
    ASSERT_EQ(finished.exitCode, 0) << finished.err;
    EXPECT_NE(finished.out.find("Finished the interrupted undo"), std::string::npos);
    EXPECT_EQ(planStamp, stamp);
    EXPECT_EQ(ExportOf(sandbox, damaged.ency), before);
    EXPECT_EQ(EncyclopediaFiles(damaged.ency), filesBefore);
    EXPECT_FALSE(Exists(staging));
}

class DryRun : public ::testing::TestWithParam<bool> {};

TEST_P(DryRun, ChangesNoFileAndShowsTheRepairLines) {
    KivoSandbox sandbox;
    const DamagedEncyclopedia damaged = ImportDamaged(sandbox, GetParam());
    const std::string storeFolder = GetParam() ? sandbox.Path("named") : damaged.ency;
    const auto filesBefore = FilesWithoutUseLock(storeFolder);

    const KivoResult preview = sandbox.Run(
        {"verify", damaged.ency, "--repair", "--dry-run", "--log", "--strings", NumberedStrings()});
    // It found errors, whatever the repair would have done.
    EXPECT_EQ(preview.exitCode, 1) << preview.err;
    EXPECT_EQ(LastLine(preview.out), "Dry run: nothing was changed in " + damaged.ency + ".");
    EXPECT_EQ(FilesWithoutUseLock(storeFolder), filesBefore);

    const KivoResult repaired = sandbox.Run(
        {"verify", damaged.ency, "--repair", "--no-undo", "--log", "--strings", NumberedStrings()});
    EXPECT_EQ(repaired.exitCode, 0) << repaired.err;
    EXPECT_NE(repaired.out.find(Numbered(kMsgErrorLine)), std::string::npos);
    EXPECT_EQ(TimelessReport(preview.out), TimelessReport(repaired.out + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Stores, DryRun, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Directory"; });

// Files that saves and imports killed before their commit left aside in the folder are
// removed when the repair starts, and never kept in its undo copy.
TEST(UndoCopy, KeepsNoFileThatLayAside) {
    KivoSandbox sandbox;
    const DamagedEncyclopedia damaged = ImportDamaged(sandbox, false);
    const std::string before = ExportOf(sandbox, damaged.ency);
    for (const char* stray : {"BROKEN.DGX.0123456789abcdef.saving", "BROKEN.DGX.saving",
                              "notes.txt.fedcba9876543210.kivo-import"}) {
        sandbox.WriteFile(std::string("ency/") + stray, "left by a killed writer");
    }
    ASSERT_EQ(sandbox.Run({"verify", damaged.ency, "--repair"}).exitCode, 0);
    for (const auto& [name, digest] : FilesUnder(damaged.ency, true)) {
        EXPECT_EQ(name.find(".saving"), std::string::npos) << name;
        EXPECT_EQ(name.find(".kivo-import"), std::string::npos) << name;
    }
    const std::vector<std::string> copies = CopiesIn(damaged.undoFolder);
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_EQ(sandbox.Run({"undo", damaged.ency}).exitCode, 0);
    EXPECT_EQ(ExportOf(sandbox, damaged.ency), before);
}

// Store calls that failed, as the numbered string table shows them in a report.
const std::string kStoreFailures[] = {Numbered(kMsgStoreNotOpened),
                                      Numbered(kMsgRelStoreNotOpened),
                                      Numbered(kMsgStoreFailedIteration),
                                      Numbered(kMsgStoreFailedEntity),
                                      Numbered(kMsgStoreFailedMemo),
                                      Numbered(kMsgStoreFailedRelationships),
                                      Numbered(kMsgStoreFailedRelationshipPhase),
                                      Numbered(kMsgStoreFailedCounters),
                                      Numbered(kMsgStoreFailedChange),
                                      Numbered(kMsgStoreFailedDiagramFile)};

// A repair killed at its Nth store write (before that write commits) leaves a store that
// opens and verifies (the generated faults may still fail the pass, but no store call
// fails), and an undo puts the generated repository back.
TEST(KilledRepair, LeavesAStoreThatVerifiesAndCanBeUndone) {
    for (const char* due : {"1", "3", "8"}) {
        SCOPED_TRACE(due);
        KivoSandbox sandbox;
        const std::string ency = sandbox.Path("gen");
        ASSERT_EQ(sandbox.Run({"generate", ency, "--diagrams", "3", "--symbols-per-diagram", "4",
                               "--definitions", "6", "--seed", "5", "--damage", "0.05"})
                      .exitCode,
                  0);
        const std::string before = ExportOf(sandbox, ency);
        ::setenv("KIVO_TEST_KILL_AT_COMMIT", due, 1);
        const KivoResult killed = sandbox.Run({"verify", ency, "--repair"});
        ::unsetenv("KIVO_TEST_KILL_AT_COMMIT");
        EXPECT_EQ(killed.exitCode, kSigkillStatus) << killed.out;

        const KivoResult verified = sandbox.Run({"verify", ency, "--strings", NumberedStrings()});
        EXPECT_NE(verified.out.find(Numbered(kMsgStoreOpened)), std::string::npos) << verified.out;
        EXPECT_NE(verified.out.find(Numbered(kMsgFinishedAt)), std::string::npos) << verified.out;
        for (const std::string& failure : kStoreFailures) {
            EXPECT_EQ(verified.out.find(failure), std::string::npos) << verified.out;
        }
        const KivoResult undone = sandbox.Run({"undo", ency});
        EXPECT_EQ(undone.exitCode, 0) << undone.err;
        EXPECT_EQ(ExportOf(sandbox, ency), before);
    }
}

}  // namespace
}  // namespace kivotest

// A diagram save killed at any point (at one of its store commits, or by a signal at a moment
// drawn at random) leaves the store and the diagram's file agreeing once the store is opened
// again: the file holds the store's memos, verification finds nothing, and no file written
// aside is left in the folder. A move that a save left behind is finished by the next open.
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "frame/host/kivo_store.h"
#include "frame/host/store_file_names.h"
#include "host/store/encyclopedia.h"
#include "tests/editors/editor_fixture.h"

extern char** environ;

namespace editortest {
namespace {

namespace fs = std::filesystem;

constexpr DdId kOrdersSymbols[] = {301, 302, 303, 304};
constexpr int kKilled = 128 + SIGKILL;

// diagram_save_child saving the orders diagram `count` times, with further environment
// entries ("NAME=VALUE").
class SaveChild {
public:
    SaveChild(const std::string& ency, int count, const std::vector<std::string>& environment) {
        const std::string program = BuildDir() + "/diagram_save_child";
        const std::string diagram = std::to_string(kOrdersDiagram);
        const std::string times = std::to_string(count);
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(ency.c_str()),
                        const_cast<char*>(diagram.c_str()), const_cast<char*>(times.c_str()),
                        nullptr};
        std::vector<char*> envp;
        for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
        for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
    }
    ~SaveChild() {
        if (pid_ > 0) Kill(), Wait();
    }
    SaveChild(const SaveChild&) = delete;
    SaveChild& operator=(const SaveChild&) = delete;

    bool started() const { return pid_ > 0; }
    void Kill() const { ::kill(pid_, SIGKILL); }
    // The exit status, or 128 + the signal that ended the process.
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
};

std::size_t Revisions(const std::string& text) {
    std::size_t count = 0;
    const std::string attribute = "[[[Revision]]]";
    for (auto at = text.find(attribute); at != std::string::npos; at = text.find(attribute, at + 1))
        ++count;
    return count;
}

std::vector<std::string> AsideFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (IsStoreAsideFileName(name)) names.push_back(name);
    }
    return names;
}

class KilledSaveTest : public EditorFixture {
protected:
    // Opened again after a killed save: store and file agree. Returns the revisions counted
    // in the symbols' stored memos.
    std::size_t ExpectStoreAndFileAgree() {
        std::string error;
        EXPECT_TRUE(kivohost::AttachEncyclopedia({false, ency_}, &error)) << error;
        const std::string file = DiagramFile("ORDERS.DGX");
        std::size_t stored = 0;
        for (const DdId symbol : kOrdersSymbols) {
            const std::string memo = StoredMemo(symbol);
            EXPECT_NE(file.find(memo), std::string::npos) << symbol << ": " << memo;
            stored += Revisions(memo);
        }
        EXPECT_EQ(Revisions(file), stored);
        EXPECT_EQ(AsideFiles(ency_), std::vector<std::string>{});
        EXPECT_EQ(Verify(), 0) << ::testing::PrintToString(reportLines_);
        reportLines_.clear();
        return stored;
    }

    // Waits until the child has saved once: the diagram's file is no longer `before`.
    bool WaitForASave(const std::string& before) const {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (folder_.Read("ency/ORDERS.DGX") == before) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

TEST_F(KilledSaveTest, KilledAtAStoreCommitLeavesStoreAndFileAgreeing) {
    struct Case {
        const char* due;  // the child's store commit to die at
        const char* what;
        std::size_t revisions;  // counted in the stored memos after
    };
    const Case cases[] = {
        {"1", "the save's own, before it commits", 0},
        {"2", "the one that forgets the file's move, after the save", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(ency_);
        CreateEncyclopedia(SampleModel());
        SaveChild child(ency_, 1, {std::string("KIVO_TEST_KILL_AT_COMMIT=") + c.due});
        ASSERT_TRUE(child.started());
        EXPECT_EQ(child.Wait(), kKilled);
        EXPECT_EQ(ExpectStoreAndFileAgree(), c.revisions);
    }
}

TEST_F(KilledSaveTest, KilledAtRandomMomentsLeavesStoreAndFileAgreeing) {
    CreateEncyclopedia(SampleModel());
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> delayMs(0, 120);
    for (int kill = 0; kill < 4; ++kill) {
        SCOPED_TRACE(kill);
        const std::string before = folder_.Read("ency/ORDERS.DGX");
        SaveChild child(ency_, 1000, {});
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(WaitForASave(before));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        child.Kill();
        EXPECT_EQ(child.Wait(), kKilled);
        ExpectStoreAndFileAgree();
    }
}

// The state of a save killed between its commit and the move of its file, which no commit
// lies between, made by hand: the file aside and its move recorded; with moves that are
// done or name no file of the folder, and aside files that saves killed before their commit
// left.
TEST_F(KilledSaveTest, TheNextOpenFinishesAMoveAndTheNextAttachRemovesWhatLiesAside) {
    CreateEncyclopedia(SampleModel());
    const std::string saved = "bytes of the save";
    folder_.Write("ency/ORDERS.DGX.00000000000000aa.saving", saved);
    folder_.Write("outside.saving", "not the folder's");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((ency_ + "/kivo.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO folder_file_move(target, aside) VALUES"
                           " (CAST('ORDERS.DGX' AS BLOB),"
                           "  CAST('ORDERS.DGX.00000000000000aa.saving' AS BLOB)),"
                           " (CAST('HANDLING.DGX' AS BLOB),"
                           "  CAST('HANDLING.DGX.00000000000000bb.saving' AS BLOB)),"
                           " (CAST('EVIL.DGX' AS BLOB), CAST('EVIL.DGX./../outside.saving' AS BLOB))",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string handling = folder_.Read("ency/HANDLING.DGX");
    const std::vector<std::string> strays = {"HANDLING.DGX.00000000000000cc.saving",
                                             "ORDERS.DGX.saving", "NOTES.TXT.0000000000000dd.kivo-import"};
    for (const std::string& stray : strays) folder_.Write("ency/" + stray, "left by a killed save");

    ASSERT_EQ(Open_dB3_Databases(ency_.c_str(), 0, 0, 0), 0);
    EXPECT_EQ(folder_.Read("ency/ORDERS.DGX"), saved);
    EXPECT_EQ(folder_.Read("ency/HANDLING.DGX"), handling);
    EXPECT_FALSE(fs::exists(folder_.Path("ency/EVIL.DGX")));
    EXPECT_EQ(folder_.Read("outside.saving"), "not the folder's");
    ASSERT_EQ(Close_dB3_Databases(0), 0);
    ASSERT_EQ(sqlite3_open((ency_ + "/kivo.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM folder_file_move", -1, &rows, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(rows), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(rows, 0), 0) << "every move is forgotten";
    sqlite3_finalize(rows);
    sqlite3_close(db);
    // An open does not list the folder: the strays wait for the start of a whole-store job.
    std::vector<std::string> sorted = strays;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> left = AsideFiles(ency_);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, sorted);

    std::string error;
    ASSERT_TRUE(kivohost::AttachEncyclopedia({false, ency_}, &error)) << error;
    EXPECT_EQ(AsideFiles(ency_), std::vector<std::string>{});
}

}  // namespace
}  // namespace editortest

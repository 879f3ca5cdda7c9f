/*
 * Creates, opens, reads, seeks and appends to files of an encyclopedia by name, and checks which
 * names are refused. The parameterized tests run over three kinds of store and expect the same
 * bytes from each. ReadAll goes through the store's handles while InFolder looks at the disk,
 * which shows that only the plain folder kind leaves a file there. The tests on StoreTest add
 * paths into a folder store, its undo folder, and calls made without an encyclopedia.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frame/host/win32.h"
#include "tests/store/store_fixture.h"

namespace kivotest {
namespace {

// The first two kinds are both folder stores. They differ in whether a file lies in the folder
// under its own name or can be reached only through the store.
enum class Kind { kFolder, kFolderFilesViaStore, kNamed };

class StoreFilesTest : public StoreTest, public ::testing::WithParamInterface<Kind> {
protected:
    void CreateAndOpenKind() {
        if (GetParam() == Kind::kNamed) {
            CreateAndOpenNamed("files test");
            // Makes sure that the fixture opened a named store, as otherwise this kind would only
            // repeat a folder case.
            ASSERT_EQ(+cb_->namedStore, 1);
            ASSERT_STREQ(cb_->storeName, "files test");
        } else {
            CreateAndOpen(GetParam() == Kind::kFolderFilesViaStore);
        }
    }

    // Returns "<absent>" when the file can't be opened, so that a missing file differs from an
    // empty one.
    std::string ReadAll(const char* name) {
        const HFILE h = KIVODBIO_EncyFileOpen_FileHandle(cb_, name, kEncyFileRead);
        if (h == HFILE_ERROR) return "<absent>";
        std::string bytes;
        // Small on purpose of reading in pieces: the 12 bytes of "hello world!" arrive as 7, then
        // 5, then 0 at the end.
        char buffer[7];
        // _lread reports failure as -1 in an unsigned type, which passes the test for more than 0
        // and so needs its own check.
        for (UINT n; (n = _lread(h, buffer, sizeof buffer)) > 0 && n != static_cast<UINT>(-1);) {
            bytes.append(buffer, n);
        }
        EXPECT_EQ(KIVODBIO_EncyFileClose_FileHandle(cb_, h), 0);
        return bytes;
    }

    bool InFolder(const std::string& name) { return std::ifstream(Folder() + "/" + name).good(); }
};

TEST_P(StoreFilesTest, WriteReopenReadAndSeek) {
    CreateAndOpenKind();
    EXPECT_EQ(ReadAll("diagram.dgm"), "<absent>");
    HFILE h = KIVODBIO_EncyFileCreate_FileHandle(cb_, "diagram.dgm", 0);
    ASSERT_NE(h, HFILE_ERROR);
    ASSERT_EQ(_lwrite(h, "hello world", 11), 11u);
    ASSERT_EQ(KIVODBIO_EncyFileClose_FileHandle(cb_, h), 0);

    h = KIVODBIO_EncyFileOpen_FileHandle(cb_, "diagram.dgm", kEncyFileRead);
    ASSERT_NE(h, HFILE_ERROR);
    char buffer[16] = {};
    EXPECT_EQ(_lread(h, buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(_llseek(h, 6, FILE_BEGIN), 6);
    // Moving by 0 from the current position only reports it.
    EXPECT_EQ(_llseek(h, 0, FILE_CURRENT), 6);
    // Asks for 16 bytes at offset 6 of 11 and gets the 5 that are left. The next read gives 0,
    // which means the end and not an error.
    EXPECT_EQ(_lread(h, buffer, sizeof buffer), 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(_lread(h, buffer, sizeof buffer), 0u);
    KIVODBIO_EncyFileClose_FileHandle(cb_, h);

    // Appending as the verification log does, with the store closed in between.
    Close_dB3_Databases(0);
    h = KIVODBIO_EncyFileOpen_FileHandle(cb_, "diagram.dgm", kEncyFileReadWrite);
    ASSERT_NE(h, HFILE_ERROR);
    // Seeking to the end returns the size, 11, and places the next write there, so "!" becomes the
    // twelfth byte.
    EXPECT_EQ(_llseek(h, 0, FILE_END), 11);
    EXPECT_EQ(_lwrite(h, "!", 1), 1u);
    KIVODBIO_EncyFileClose_FileHandle(cb_, h);
    EXPECT_EQ(ReadAll("diagram.dgm"), "hello world!");

    // Creating again truncates.
    h = KIVODBIO_EncyFileCreate_FileHandle(cb_, "diagram.dgm", 0);
    KIVODBIO_EncyFileClose_FileHandle(cb_, h);
    EXPECT_EQ(ReadAll("diagram.dgm"), "");

    EXPECT_EQ(InFolder("diagram.dgm"), GetParam() == Kind::kFolder);
}

TEST_P(StoreFilesTest, NamesThatCouldLeaveTheEncyclopediaOpenNothing) {
    CreateAndOpenKind();
    const std::string tooLong(260, 'x');
    // Besides separators and drive letters, two dots are refused anywhere in a name, even in
    // "a..b", which has no separator.
    for (const char* name : {"", "../escape", "sub/file", "sub\\file", "C:file", "..", "a..b",
                             "/etc/passwd", tooLong.c_str()}) {
        EXPECT_EQ(KIVODBIO_EncyFileCreate_FileHandle(cb_, name, 0), HFILE_ERROR) << name;
        EXPECT_EQ(KIVODBIO_EncyFileOpen_FileHandle(cb_, name, kEncyFileReadWrite), HFILE_ERROR)
            << name;
    }
    EXPECT_EQ(KIVODBIO_EncyFileOpen_FileHandle(cb_, nullptr, kEncyFileRead), HFILE_ERROR);
    const std::string longName(255, 'y');  // the longest a folder's file system takes
    const HFILE h = KIVODBIO_EncyFileCreate_FileHandle(cb_, longName.c_str(), 0);
    EXPECT_NE(h, HFILE_ERROR) << "a long plain name is valid";
    KIVODBIO_EncyFileClose_FileHandle(cb_, h);
}

TEST_P(StoreFilesTest, ErrorLogAppendsLines) {
    CreateAndOpenKind();
    // ErrorLog takes no control block; it writes to the encyclopedia of the current one and ends
    // each line with CR LF.
    ErrorLog("first");
    ErrorLog("second");
    EXPECT_EQ(ReadAll("error.log"), "first\r\nsecond\r\n");
    EXPECT_EQ(InFolder("error.log"), GetParam() == Kind::kFolder);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreFilesTest,
                         ::testing::Values(Kind::kFolder, Kind::kFolderFilesViaStore,
                                           Kind::kNamed));

TEST_F(StoreTest, FolderStoreTakesPathsInsideItsFolder) {
    CreateAndOpen();
    HFILE h = KIVODBIO_EncyFileCreate_FileHandle(cb_, "d.dgm", 0);
    _lwrite(h, "x", 1);
    KIVODBIO_EncyFileClose_FileHandle(cb_, h);
    // A doubled slash and a backslash after the folder lead to the same file as a single slash.
    for (const std::string& path :
         {Folder() + "/d.dgm", Folder() + "//d.dgm", Folder() + "\\d.dgm"}) {
        h = KIVODBIO_EncyFileOpen_FileHandle(cb_, path.c_str(), kEncyFileRead);
        EXPECT_NE(h, HFILE_ERROR) << path;
        KIVODBIO_EncyFileClose_FileHandle(cb_, h);
    }
    // A path through ".." is refused wherever it leads. The second path shares the folder's text
    // but not the folder, so comparing prefixes alone would let it in. The third names the folder
    // itself.
    for (const std::string& path : {Folder() + "/../ency/d.dgm", Folder() + "x/d.dgm", Folder()}) {
        EXPECT_EQ(KIVODBIO_EncyFileOpen_FileHandle(cb_, path.c_str(), kEncyFileRead), HFILE_ERROR)
            << path;
    }
}

// The copies that repairs keep lie in the folder's undo folder, which is no file of the
// encyclopedia: the store neither opens nor makes a file of that name, in any case.
TEST_F(StoreTest, FolderStoreTakesNothingOfItsUndoFolder) {
    CreateAndOpen();
    for (const std::string& name :
         {std::string(".kivo-undo"), std::string(".KIVO-Undo"), Folder() + "/.kivo-undo"}) {
        EXPECT_EQ(KIVODBIO_EncyFileCreate_FileHandle(cb_, name.c_str(), 0), HFILE_ERROR) << name;
        EXPECT_EQ(KIVODBIO_EncyFileOpen_FileHandle(cb_, name.c_str(), kEncyFileRead), HFILE_ERROR)
            << name;
    }
    // The refused create must not leave the folder behind either.
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/.kivo-undo"));
}

TEST_F(StoreTest, ErrorLogWithoutAnEncyclopediaDoesNothing) {
    ControlBlock empty{};
    ControlBlock* previous = KIVODBIO_SetControlBlock(&empty);
    ErrorLog("lost");
    EXPECT_EQ(KIVODBIO_EncyFileCreate_FileHandle(&empty, "f", 0), HFILE_ERROR);
    // The return value shows that the empty block was current during the calls above. Putting the
    // old one back also matters because the empty block is a local that ends with this test.
    EXPECT_EQ(KIVODBIO_SetControlBlock(previous), &empty);
    EXPECT_EQ(KIVODBIO_GetControlBlock(), previous);
}

}  // namespace
}  // namespace kivotest

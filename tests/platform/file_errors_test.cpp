// Why a file call failed (GetLastError and the system's text of it, FormatMessageA), and
// what a path names (GetFileAttributesA).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "frame/host/win32.h"
#include "tests/platform/temp_folder.h"

namespace {

// Makes file calls fail for known reasons and checks that GetLastError returns the matching errno
// value and that FormatMessageA turns it into the text strerror gives. SystemText wraps that
// lookup for the table of failures. Two further tests cut the text to a small buffer and ask
// GetFileAttributesA what a path names.
constexpr DWORD kFromSystem = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

std::string SystemText(DWORD error) {
    // The zeroed buffer makes a call that writes nothing come back as an empty string, which then
    // differs from strerror's text.
    char text[256] = {};
    FormatMessageA(kFromSystem, nullptr, error, 0, text, sizeof text, nullptr);
    return text;
}

class FileErrorsTest : public ::testing::Test {
protected:
    TempFolder folder_;
};

TEST_F(FileErrorsTest, AFailedOpenOrCreateLeavesItsReason) {
    const std::string file = folder_.Write("file", "x");
    const std::string folder = folder_.Path("folder");
    std::filesystem::create_directory(folder);
    // Stays open through the whole loop, since the two EBUSY cases depend on its exclusive hold.
    const HFILE held = _lopen(folder_.Write("held", "x").c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(held, HFILE_ERROR);
    const struct {
        const char* what;
        bool create;
        std::string path;
        int error;
    } cases[] = {
        {"open of a missing file", false, folder_.Path("none"), ENOENT},
        {"create in a missing folder", true, folder_.Path("none/new"), ENOENT},
        {"open of a folder", false, folder, EISDIR},
        {"create over a folder", true, folder, EISDIR},
        {"open below a file", false, file + "/x", ENOTDIR},
        {"open of a file another holds alone", false, folder_.Path("held"), EBUSY},
        {"create over a file another holds alone", true, folder_.Path("held"), EBUSY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HFILE result =
            c.create ? _lcreat(c.path.c_str(), 0) : _lopen(c.path.c_str(), OF_READWRITE);
        EXPECT_EQ(result, HFILE_ERROR);
        // The reason must belong to the call just made, so nothing that could set a new error may
        // come between that call and this check.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
        EXPECT_EQ(SystemText(GetLastError()), std::strerror(c.error));
    }
    EXPECT_EQ(folder_.Read("held"), "x") << "a held file is never emptied";
    _lclose(held);
}

TEST_F(FileErrorsTest, SystemTextIsCutToTheBufferAndOnlyGivenFromTheSystem) {
    const std::string full = std::strerror(ENOENT);
    // Filled without a terminator, so the string comparison below works only if the call writes
    // one itself: 7 characters plus the zero fill the 8 bytes.
    char text[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
    EXPECT_EQ(FormatMessageA(kFromSystem, nullptr, ENOENT, 0, text, sizeof text, nullptr), 7u);
    EXPECT_EQ(std::string(text), full.substr(0, 7));
    // Without the system flag no text is given, even for a known error; a null buffer gives 0 as
    // well, whatever size is passed.
    EXPECT_EQ(FormatMessageA(0, nullptr, ENOENT, 0, text, sizeof text, nullptr), 0u);
    EXPECT_EQ(FormatMessageA(kFromSystem, nullptr, ENOENT, 0, nullptr, 8, nullptr), 0u);
}

TEST_F(FileErrorsTest, AttributesTellAFolderFromAFile) {
    const std::string file = folder_.Write("file", "x");
    // A trailing slash is accepted after a folder but turns a file's path into an error, ENOTDIR,
    // which differs from the ENOENT of a name that does not exist.
    const struct {
        std::string path;
        DWORD attributes;
        int error;  // when INVALID_FILE_ATTRIBUTES
    } cases[] = {
        {folder_.path(), FILE_ATTRIBUTE_DIRECTORY, 0},
        {folder_.path() + "/", FILE_ATTRIBUTE_DIRECTORY, 0},
        {file, FILE_ATTRIBUTE_NORMAL, 0},
        {file + "/", INVALID_FILE_ATTRIBUTES, ENOTDIR},
        {folder_.Path("none"), INVALID_FILE_ATTRIBUTES, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileAttributesA(c.path.c_str()), c.attributes);
        if (c.attributes == INVALID_FILE_ATTRIBUTES) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
        }
    }
}

}  // namespace

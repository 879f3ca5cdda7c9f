// The _l file calls over the platform's file table, and _access and _sopen.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "frame/host/win32.h"
#include "tests/platform/temp_folder.h"

namespace {

constexpr UINT kFailed = static_cast<UINT>(-1);

class FileCallsTest : public ::testing::Test {
protected:
    TempFolder folder_;
};

TEST_F(FileCallsTest, CreatedFileIsWrittenReadAndClosed) {
    const HFILE file = _lcreat(folder_.Path("a.bin").c_str(), 0);
    ASSERT_GT(file, 0);
    EXPECT_EQ(_lwrite(file, "hello world", 11), 11u);
    EXPECT_EQ(_llseek(file, 6, FILE_BEGIN), 6);
    char buffer[16] = {};
    EXPECT_EQ(_lread(file, buffer, sizeof(buffer)), 5u);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(_lread(file, buffer, sizeof(buffer)), 0u) << "at the end nothing is left";
    EXPECT_EQ(_llseek(file, -5, FILE_END), 6);
    EXPECT_EQ(_llseek(file, 2, FILE_CURRENT), 8);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(folder_.Read("a.bin"), "hello world");
}

TEST_F(FileCallsTest, CreateTruncatesAnExistingFile) {
    folder_.Write("a.bin", "old content");
    const HFILE file = _lcreat(folder_.Path("a.bin").c_str(), 0);
    ASSERT_GT(file, 0);
    EXPECT_EQ(_lwrite(file, "new", 3), 3u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(folder_.Read("a.bin"), "new");
}

TEST_F(FileCallsTest, OpenHonoursTheAccessMode) {
    const std::string path = folder_.Write("a.bin", "abc");
    char buffer[4] = {};

    const HFILE reading = _lopen(path.c_str(), OF_READ);
    ASSERT_GT(reading, 0);
    EXPECT_EQ(_lwrite(reading, "x", 1), kFailed);
    EXPECT_EQ(_lread(reading, buffer, 3), 3u);
    EXPECT_EQ(_lclose(reading), 0);

    const HFILE writing = _lopen(path.c_str(), OF_WRITE);
    ASSERT_GT(writing, 0);
    EXPECT_EQ(_lread(writing, buffer, 3), kFailed);
    EXPECT_EQ(_lwrite(writing, "X", 1), 1u);
    EXPECT_EQ(_lclose(writing), 0);

    const HFILE both = _lopen(path.c_str(), OF_READWRITE);
    ASSERT_GT(both, 0);
    EXPECT_EQ(_lread(both, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "Xbc") << "OF_WRITE must not truncate";
    EXPECT_EQ(_lwrite(both, "d", 1), 1u);
    EXPECT_EQ(_lclose(both), 0);
    EXPECT_EQ(folder_.Read("a.bin"), "Xbcd");
}

TEST_F(FileCallsTest, OpenFailsOnWhatIsNoFile) {
    EXPECT_EQ(_lopen(folder_.Path("missing").c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen(folder_.path().c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen(nullptr, OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen(folder_.Write("a.bin", "").c_str(), 3), HFILE_ERROR);
    EXPECT_EQ(_lcreat(folder_.Path("no/such/folder").c_str(), 0), HFILE_ERROR);
}

TEST_F(FileCallsTest, SeekPastTheEndExtendsOnWrite) {
    const HFILE file = _lcreat(folder_.Path("a.bin").c_str(), 0);
    ASSERT_GT(file, 0);
    EXPECT_EQ(_lwrite(file, "ab", 2), 2u);
    EXPECT_EQ(_llseek(file, 3, FILE_END), 5);
    char buffer[4] = {};
    EXPECT_EQ(_lread(file, buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(_lwrite(file, "z", 1), 1u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(folder_.Read("a.bin"), std::string("ab\0\0\0z", 6));
}

TEST_F(FileCallsTest, SeekRejectsBadOffsetsAndOrigins) {
    const HFILE file = _lcreat(folder_.Path("a.bin").c_str(), 0);
    ASSERT_GT(file, 0);
    EXPECT_EQ(_llseek(file, -1, FILE_BEGIN), -1);
    EXPECT_EQ(_llseek(file, 0, 3), -1);
    EXPECT_EQ(_lclose(file), 0);
}

TEST_F(FileCallsTest, ClosedAndUnknownHandlesAreRefused) {
    const HFILE file = _lcreat(folder_.Path("a.bin").c_str(), 0);
    ASSERT_GT(file, 0);
    EXPECT_EQ(_lclose(file), 0);
    char buffer[4] = {};
    for (const HFILE handle : {file, HFILE{0}, HFILE{-1}, HFILE{987654}}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(_lclose(handle), HFILE_ERROR);
        EXPECT_EQ(_lread(handle, buffer, sizeof(buffer)), kFailed);
        EXPECT_EQ(_lwrite(handle, "x", 1), kFailed);
        EXPECT_EQ(_llseek(handle, 0, FILE_BEGIN), -1);
    }
}

TEST_F(FileCallsTest, HandlesArePositiveAndNotReusedWhileOpen) {
    const HFILE first = _lcreat(folder_.Path("a").c_str(), 0);
    const HFILE second = _lcreat(folder_.Path("b").c_str(), 0);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(_lclose(first), 0);
    const HFILE third = _lcreat(folder_.Path("c").c_str(), 0);
    EXPECT_GT(third, 0);
    EXPECT_NE(third, second);
    EXPECT_EQ(_lwrite(second, "b", 1), 1u) << "the second file is untouched by the others";
    EXPECT_EQ(_lclose(second), 0);
    EXPECT_EQ(_lclose(third), 0);
}

TEST_F(FileCallsTest, AccessTellsExistenceAndPermission) {
    const std::string path = folder_.Write("a.bin", "x");
    EXPECT_EQ(_access(path.c_str(), 0), 0);
    EXPECT_EQ(_access(path.c_str(), 2), 0);
    EXPECT_EQ(_access(path.c_str(), 4), 0);
    EXPECT_EQ(_access(path.c_str(), 6), 0);
    EXPECT_EQ(_access(path.c_str(), 1), -1) << "not a mode of the C runtime";
    EXPECT_EQ(_access(folder_.Path("missing").c_str(), 0), -1);
    EXPECT_EQ(_access(nullptr, 0), -1);
}

TEST_F(FileCallsTest, SopenFollowsTheRuntimeFlags) {
    constexpr int kReadWrite = 0x0002, kCreate = 0x0100, kExclusive = 0x0400, kAppend = 0x0008;
    constexpr int kAllowReadWrite = 0x0180;
    const std::string path = folder_.Path("a.bin");

    EXPECT_EQ(_sopen(path.c_str(), kReadWrite, 0, 0), -1) << "no create flag, no file";
    int descriptor = _sopen(path.c_str(), kReadWrite | kCreate, 0x40, kAllowReadWrite);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(::write(descriptor, "ab", 2), 2);
    ::close(descriptor);

    EXPECT_EQ(_sopen(path.c_str(), kReadWrite | kCreate | kExclusive, 0, kAllowReadWrite), -1);
    descriptor = _sopen(path.c_str(), kReadWrite | kAppend, 0, 0);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(::write(descriptor, "c", 1), 1);
    ::close(descriptor);
    EXPECT_EQ(folder_.Read("a.bin"), "abc");
}

// Share modes: a file held exclusively refuses every other open, and an exclusive open is
// refused while the file is open elsewhere; a refused _lcreat leaves the content alone.
TEST_F(FileCallsTest, AnExclusiveOpenHoldsTheFileAgainstOtherOpens) {
    const std::string path = folder_.Write("a.bin", "kept");
    const HFILE held = _lopen(path.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE);
    ASSERT_GT(held, 0);
    EXPECT_EQ(_lopen(path.c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen(path.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE), HFILE_ERROR);
    EXPECT_EQ(_lcreat(path.c_str(), 0), HFILE_ERROR);
    errno = 0;
    EXPECT_EQ(_sopen(path.c_str(), _O_RDONLY, _SH_DENYNO, 0), -1);
    EXPECT_EQ(errno, EACCES) << "a sharing violation, not a missing file";
    EXPECT_EQ(folder_.Read("a.bin"), "kept");
    EXPECT_EQ(_lclose(held), 0);

    const HFILE shared = _lopen(path.c_str(), OF_READ);
    ASSERT_GT(shared, 0);
    const HFILE second = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    EXPECT_GT(second, 0) << "opens that share the file do not conflict";
    EXPECT_EQ(_lopen(path.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE), HFILE_ERROR);
    EXPECT_EQ(_sopen(path.c_str(), _O_RDWR, _SH_DENYRW, 0), -1);
    EXPECT_EQ(_lclose(second), 0);
    EXPECT_EQ(_lclose(shared), 0);

    const int descriptor = _sopen(path.c_str(), _O_RDWR, _SH_DENYRW, 0);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(_lopen(path.c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(_close(descriptor), 0);
    const HFILE again = _lopen(path.c_str(), OF_READ);
    EXPECT_GT(again, 0) << "free again once closed";
    EXPECT_EQ(_lclose(again), 0);
}

TEST_F(FileCallsTest, SopenOfAMissingFileFailsWithNoEntry) {
    errno = 0;
    EXPECT_EQ(_sopen(folder_.Path("missing").c_str(), _O_RDONLY, _SH_DENYNO, 0), -1);
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace

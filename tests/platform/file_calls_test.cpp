// The _l file calls over the platform's file table, and _access and _sopen.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "frame/host/win32.h"
#include "host/platform/posix_file.h"
#include "tests/platform/temp_folder.h"

namespace {

// Runs the _l file calls, _access and _sopen on real files in a temporary folder and compares
// counts, positions and handles, and often the file's final bytes, with what is expected. The
// fixture builds its own folder for each test, so names like a.bin recur without clashing. Handles
// from _lcreat and _lopen must be above 0 and go back to _lclose, while _sopen gives a descriptor,
// where 0 is valid too, that plain write and close accept. A refused _lread or _lwrite is compared
// with kFailed, since their result is unsigned; seeks fail with -1 and opens with HFILE_ERROR.
constexpr UINT kFailed = static_cast<UINT>(-1);

class FileCallsTest : public ::testing::Test {
protected:
    TempFolder folder_;
};

TEST_F(FileCallsTest, CreatedFileIsWrittenReadAndClosed) {
    const HFILE file = _lcreat(folder_.Path("a.bin").c_str(), 0);
    ASSERT_GT(file, 0);
    EXPECT_EQ(_lwrite(file, "hello world", 11), 11u);
    // The write left the position at 11, so without this seek the read below would find nothing.
    // Offset 6 is the "w", after the five letters of "hello" and the space.
    EXPECT_EQ(_llseek(file, 6, FILE_BEGIN), 6);
    char buffer[16] = {};
    // Asks for 16 bytes with 5 left; a short count is success, not failure. The terminator that
    // the string comparison needs comes from the zeroed buffer.
    EXPECT_EQ(_lread(file, buffer, sizeof(buffer)), 5u);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(_lread(file, buffer, sizeof(buffer)), 0u) << "at the end nothing is left";
    // Offsets from the end may be negative: 11 - 5 = 6. The next seek then counts from there, 6 +
    // 2 = 8.
    EXPECT_EQ(_llseek(file, -5, FILE_END), 6);
    EXPECT_EQ(_llseek(file, 2, FILE_CURRENT), 8);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(folder_.Read("a.bin"), "hello world");
}

TEST_F(FileCallsTest, CreateTruncatesAnExistingFile) {
    // The old text is longer than the new one on purpose: if _lcreat kept it, the file would end
    // as "new content".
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
    // The refused write must not move the position either: the file has 3 bytes, and the read
    // below still gets all 3.
    EXPECT_EQ(_lwrite(reading, "x", 1), kFailed);
    EXPECT_EQ(_lread(reading, buffer, 3), 3u);
    EXPECT_EQ(_lclose(reading), 0);

    const HFILE writing = _lopen(path.c_str(), OF_WRITE);
    ASSERT_GT(writing, 0);
    // After this refused read the "X" still lands on offset 0, which the "Xbc" further down
    // confirms.
    EXPECT_EQ(_lread(writing, buffer, 3), kFailed);
    EXPECT_EQ(_lwrite(writing, "X", 1), 1u);
    EXPECT_EQ(_lclose(writing), 0);

    const HFILE both = _lopen(path.c_str(), OF_READWRITE);
    ASSERT_GT(both, 0);
    EXPECT_EQ(_lread(both, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "Xbc") << "OF_WRITE must not truncate";
    // The read left the position at 3, the end of the file, so this byte is appended.
    EXPECT_EQ(_lwrite(both, "d", 1), 1u);
    EXPECT_EQ(_lclose(both), 0);
    EXPECT_EQ(folder_.Read("a.bin"), "Xbcd");
}

TEST_F(FileCallsTest, OpenFailsOnWhatIsNoFile) {
    EXPECT_EQ(_lopen(folder_.Path("missing").c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen(folder_.path().c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen(nullptr, OF_READ), HFILE_ERROR);
    // The file exists here, so the mode alone causes the refusal: 3 is none of OF_READ, OF_WRITE
    // and OF_READWRITE.
    EXPECT_EQ(_lopen(folder_.Write("a.bin", "").c_str(), 3), HFILE_ERROR);
    EXPECT_EQ(_lcreat(folder_.Path("no/such/folder").c_str(), 0), HFILE_ERROR);
}

TEST_F(FileCallsTest, SeekPastTheEndExtendsOnWrite) {
    const HFILE file = _lcreat(folder_.Path("a.bin").c_str(), 0);
    ASSERT_GT(file, 0);
    EXPECT_EQ(_lwrite(file, "ab", 2), 2u);
    // The file is 2 bytes long, so the target is 2 + 3 = 5. Seeking there does not lengthen the
    // file: the read that follows reports the end with 0, not kFailed.
    EXPECT_EQ(_llseek(file, 3, FILE_END), 5);
    char buffer[4] = {};
    EXPECT_EQ(_lread(file, buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(_lwrite(file, "z", 1), 1u);
    EXPECT_EQ(_lclose(file), 0);
    // The explicit length is needed because a string built from the literal alone would stop at
    // its first zero byte, after "ab". The three zeros fill offsets 2 to 4, and "z" stands at 5.
    EXPECT_EQ(folder_.Read("a.bin"), std::string("ab\0\0\0z", 6));
}

// Reads are served from bytes read ahead; every mix of reads, seeks and writes must still move
// the same bytes as a file without a buffer. A model of such a file answers each step.
TEST_F(FileCallsTest, ReadAheadKeepsReadsSeeksAndWritesInStep) {
    // The steps are sized by the reader's own buffer constant, so they keep their relation to the
    // buffer when that constant changes.
    constexpr std::int32_t kAhead = kivohost::PosixFile::kReadAheadBytes;
    std::string model;
    // The letters a to w repeat every 23 bytes, so a read from a slightly wrong offset shows as
    // wrong text. Written bytes are capitals and cannot be mistaken for original ones.
    for (std::int32_t i = 0; i < 3 * kAhead; ++i) model += static_cast<char>('a' + i % 23);
    const std::string path = folder_.Write("a.bin", model);
    enum class Op { kRead, kWrite, kSeek };
    struct Step {
        Op op;
        std::int32_t amount;  // bytes to read, the seek's offset, or bytes to write
        int origin;           // of a seek
    };
    // The order matters, as each step starts where the last one ended. The first write lands at 5
    // + (kAhead - 10) - 20 + 30 = kAhead + 5; the seek back by 19 undoes the 7 bytes written and
    // the 12 read after them, so the next read starts at the first written byte. The failing seek
    // starts at 3 * kAhead - 3 and would reach -3; the read of 40 after it must still get the last
    // 3 bytes.
    const std::vector<Step> steps = {
        {Op::kRead, 5, 0},                    // fills the buffer
        {Op::kRead, kAhead - 10, 0},          // crosses its end
        {Op::kSeek, -20, FILE_CURRENT},       // back into bytes handed out
        {Op::kRead, 30, 0},
        {Op::kWrite, 7, 0},                   // lands behind what was read, not behind the buffer
        {Op::kRead, 12, 0},                   // reads past the bytes just written
        {Op::kSeek, -19, FILE_CURRENT},
        {Op::kRead, 19, 0},                   // sees the write
        {Op::kRead, kAhead + 100, 0},         // a large read with bytes still buffered
        {Op::kSeek, kAhead - 3, FILE_BEGIN},
        {Op::kRead, 2 * kAhead, 0},           // larger than the buffer, from an empty one
        {Op::kSeek, 0, FILE_CURRENT},
        {Op::kSeek, -3 * kAhead, FILE_CURRENT},  // fails: before the start, moves nothing
        {Op::kRead, 40, 0},
        {Op::kSeek, -4, FILE_END},
        {Op::kRead, 10, 0},                   // only 4 are left
        {Op::kRead, 10, 0},                   // none are
        {Op::kWrite, 5, 0},                   // appends
        {Op::kSeek, 0, FILE_BEGIN},
        {Op::kRead, 4 * kAhead, 0},           // the whole file
    };
    const HFILE file = _lopen(path.c_str(), OF_READWRITE);
    ASSERT_GT(file, 0);
    // The offset at which the model expects the handle to stand. Reads advance it by what they
    // deliver, writes by their length, and a seek replaces it unless the target is negative.
    std::int32_t position = 0;
    char fill = 'A';
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(i);
        if (step.op == Op::kRead) {
            std::vector<char> got(step.amount);
            const std::int32_t left = static_cast<std::int32_t>(model.size()) - position;
            // A read delivers at most what is left; the outer max keeps the count from going
            // negative should a step have seeked past the end.
            const std::int32_t expected = std::max(0, std::min(step.amount, left));
            // A wrong count ends the test here, because all later steps would be compared at the
            // wrong offset.
            ASSERT_EQ(_lread(file, got.data(), step.amount), static_cast<UINT>(expected));
            EXPECT_EQ(std::string(got.data(), expected), model.substr(position, expected));
            position += expected;
        } else if (step.op == Op::kWrite) {
            // Each write gets its own letter, 7 times A and then 5 times B, so the final
            // comparison can tell the writes apart.
            const std::string bytes(step.amount, fill++);
            ASSERT_EQ(_lwrite(file, bytes.data(), bytes.size()), bytes.size());
            // Overwrites in the middle and appends at the end, because replace limits the count to
            // the characters left. The position must not lie beyond the model's size, or replace
            // throws; a new step that writes past the end would need the model padded first.
            model.replace(position, bytes.size(), bytes);
            position += step.amount;
        } else {
            const std::int32_t base = step.origin == FILE_BEGIN     ? 0
                                      : step.origin == FILE_CURRENT ? position
                                                                    : model.size();
            const std::int32_t target = base + step.amount;
            // A negative target leaves the position as it was, and the call is then expected to
            // return -1.
            if (target >= 0) position = target;
            EXPECT_EQ(_llseek(file, step.amount, step.origin), target >= 0 ? target : -1);
        }
    }
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(folder_.Read("a.bin"), model);
}

TEST_F(FileCallsTest, SeekRejectsBadOffsetsAndOrigins) {
    const HFILE file = _lcreat(folder_.Path("a.bin").c_str(), 0);
    ASSERT_GT(file, 0);
    EXPECT_EQ(_llseek(file, -1, FILE_BEGIN), -1);
    // The three origins are 0, 1 and 2, so 3 is the first value outside them.
    EXPECT_EQ(_llseek(file, 0, 3), -1);
    EXPECT_EQ(_lclose(file), 0);
}

TEST_F(FileCallsTest, ClosedAndUnknownHandlesAreRefused) {
    const HFILE file = _lcreat(folder_.Path("a.bin").c_str(), 0);
    ASSERT_GT(file, 0);
    EXPECT_EQ(_lclose(file), 0);
    char buffer[4] = {};
    // Nothing is opened after the close, so the first handle's number cannot have been given out
    // again. The others are zero, a negative number and one that was not handed out here.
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
    // The third file may get the number of the closed first one, which is why it is compared with
    // the second only.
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
    // Mode 6 is 2 and 4 together, so both writing and reading must be allowed.
    EXPECT_EQ(_access(path.c_str(), 6), 0);
    EXPECT_EQ(_access(path.c_str(), 1), -1) << "not a mode of the C runtime";
    EXPECT_EQ(_access(folder_.Path("missing").c_str(), 0), -1);
    EXPECT_EQ(_access(nullptr, 0), -1);
}

TEST_F(FileCallsTest, SopenFollowsTheRuntimeFlags) {
    // These are the flag values of the Windows C runtime. Linux numbers some of them differently
    // in fcntl.h, so _sopen has to translate them rather than hand them on to open.
    constexpr int kReadWrite = 0x0002, kCreate = 0x0100, kExclusive = 0x0400, kAppend = 0x0008;
    constexpr int kAllowReadWrite = 0x0180;
    const std::string path = folder_.Path("a.bin");

    EXPECT_EQ(_sopen(path.c_str(), kReadWrite, 0, 0), -1) << "no create flag, no file";
    int descriptor = _sopen(path.c_str(), kReadWrite | kCreate, 0x40, kAllowReadWrite);
    ASSERT_GE(descriptor, 0);
    // The result is a real descriptor of the platform, so POSIX write and close work on it
    // directly.
    EXPECT_EQ(::write(descriptor, "ab", 2), 2);
    ::close(descriptor);

    // The file exists since the open before, so creating it exclusively must fail.
    EXPECT_EQ(_sopen(path.c_str(), kReadWrite | kCreate | kExclusive, 0, kAllowReadWrite), -1);
    // A new descriptor starts at offset 0, so without the append flag the "c" would replace the
    // "a" and leave "cb".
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
    // _lcreat normally empties an existing file, so the hold has to be noticed before anything is
    // truncated; the content check below proves it.
    EXPECT_EQ(_lcreat(path.c_str(), 0), HFILE_ERROR);
    // Cleared first so that the EACCES checked below comes from this _sopen and not from one of
    // the refusals before it.
    errno = 0;
    EXPECT_EQ(_sopen(path.c_str(), _O_RDONLY, _SH_DENYNO, 0), -1);
    EXPECT_EQ(errno, EACCES) << "a sharing violation, not a missing file";
    EXPECT_EQ(folder_.Read("a.bin"), "kept");
    EXPECT_EQ(_lclose(held), 0);

    const HFILE shared = _lopen(path.c_str(), OF_READ);
    ASSERT_GT(shared, 0);
    const HFILE second = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    EXPECT_GT(second, 0) << "opens that share the file do not conflict";
    // Two sharing handles are open now, and an exclusive open is refused through _lopen and _sopen
    // alike.
    EXPECT_EQ(_lopen(path.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE), HFILE_ERROR);
    EXPECT_EQ(_sopen(path.c_str(), _O_RDWR, _SH_DENYRW, 0), -1);
    EXPECT_EQ(_lclose(second), 0);
    EXPECT_EQ(_lclose(shared), 0);

    // Succeeds only because both handles above are closed. The _lopen refused next shows that a
    // hold taken through _sopen counts for the _l calls too.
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

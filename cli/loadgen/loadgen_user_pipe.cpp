#include "cli/loadgen/loadgen_user_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kivocli {
namespace {

// Longer than any record; a longer piece without a line end is no record.
constexpr std::size_t kLongestRecord = 1024;
// How long the last record may wait for room in the pipe.
constexpr int kEndWaitMs = 2000;

template <typename Number>
bool ReadNumber(std::string_view text, Number* number) {
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, *number, 10);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end;
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const std::size_t blank = line.find(' ');
        words.push_back(line.substr(0, blank));
        if (blank == std::string_view::npos) break;
        line.remove_prefix(blank + 1);
    }
    return words;
}

bool ReadProgress(std::string_view values, LoadProgress* progress) {
    const std::vector<std::string_view> words = Words(values);
    std::int32_t phase = 0;
    LoadProgress read;
    if (words.size() != 6 || !ReadNumber(words[0], &phase) || phase < kLoadRunNone ||
        phase > kLoadRunHalted || !ReadNumber(words[1], &read.clock) || read.clock < 0 ||
        !ReadNumber(words[2], &read.duration) || read.duration < 0 ||
        !ReadNumber(words[3], &read.operations) || !ReadNumber(words[4], &read.failures) ||
        !ReadNumber(words[5], &read.conflicts)) {
        return false;
    }
    read.phase = static_cast<LoadRunPhase>(phase);
    *progress = read;
    return true;
}

void ReadRecord(std::string_view line, UserReport* report) {
    constexpr std::string_view kProgress = "progress ";
    constexpr std::string_view kFolder = "folder ";
    if (line == "started") {
        report->started = true;
    } else if (line.starts_with(kProgress)) {
        report->hasProgress = ReadProgress(line.substr(kProgress.size()), &report->progress) ||
                              report->hasProgress;
    } else if (line.starts_with(kFolder)) {
        report->logFolder = std::string(line.substr(kFolder.size()));
    }
}

std::string ProgressRecord(const LoadProgress& progress) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "progress %d %d %d %" PRIu64 " %" PRIu64 " %" PRIu64 "\n",
                  static_cast<int>(progress.phase), static_cast<int>(progress.clock),
                  static_cast<int>(progress.duration), progress.operations, progress.failures,
                  progress.conflicts);
    return text;
}

}  // namespace

ParentPipe::ParentPipe() {
    const char* text = std::getenv(kUserPipeVariable);
    if (text == nullptr) return;
    int fd = -1;
    const bool number = ReadNumber(std::string_view(text), &fd);
    ::unsetenv(kUserPipeVariable);
    // Outside text: only a plain descriptor number beyond the standard three, and only a pipe,
    // so that a stray value cannot put records into one of this process's files.
    struct stat status;
    if (!number || fd <= 2 || ::fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // A parent that has gone must not end the run: its writes then fail instead.
    ::signal(SIGPIPE, SIG_IGN);
    fd_ = fd;
}

ParentPipe::~ParentPipe() {
    if (fd_ >= 0) ::close(fd_);
}

bool ParentPipe::Send(const std::string& records, bool waitForRoom) {
    if (fd_ < 0) return false;
    // Records shorter than the pipe's atomic size go in whole or not at all.
    for (;;) {
        if (::write(fd_, records.data(), records.size()) >= 0) return true;
        if (errno == EINTR) continue;
        if (errno != EAGAIN || !waitForRoom) return false;
        pollfd room = {fd_, POLLOUT, 0};
        if (::poll(&room, 1, kEndWaitMs) <= 0) return false;
        waitForRoom = false;
    }
}

void ParentPipe::SendStarted() { Send("started\n", true); }

void ParentPipe::SendProgress(const LoadProgress& progress) {
    if (sentProgress_ && progress == lastSent_) return;
    if (!Send(ProgressRecord(progress), false)) return;
    sentProgress_ = true;
    lastSent_ = progress;
}

void ParentPipe::SendEnd(const LoadProgress& progress, const std::string& logFolder) {
    std::string records;
    // A folder with a line end cannot be one record; the parent then names no folder.
    if (!logFolder.empty() && logFolder.size() < kLongestRecord &&
        logFolder.find('\n') == std::string::npos) {
        records = "folder " + logFolder + "\n";
    }
    Send(records + ProgressRecord(progress), true);
}

void ParentPipe::ClearParentsLine(std::FILE* stream) const {
    if (fd_ < 0 || ::isatty(::fileno(stream)) == 0) return;
    std::fputs("\r\x1b[K", stream);
}

void ReadUserRecords(std::string_view bytes, std::string* pending, UserReport* report) {
    for (;;) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) break;
        pending->append(bytes.substr(0, end));
        if (pending->size() <= kLongestRecord) ReadRecord(*pending, report);
        pending->clear();
        bytes.remove_prefix(end + 1);
    }
    pending->append(bytes);
    // Never a record: keep only enough to know that when its end comes.
    if (pending->size() > kLongestRecord) pending->resize(kLongestRecord + 1);
}

}  // namespace kivocli

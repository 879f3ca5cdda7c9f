// The pipe from a user's process to the kivo loadgen --users parent that started it. The user
// says when its start has returned (so that the next user may start), sends its progress
// while its run goes on, and at the end its last progress with the folder of its files. The
// records are short lines of text:
//   started
//   progress PHASE CLOCK DURATION OPERATIONS FAILURES CONFLICTS
//   folder PATH
// The user never waits for the parent: a record that does not fit into the pipe is dropped,
// except the last one, which waits a moment.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/loadgen/loadgen_progress.h"

namespace kivocli {

// Names the pipe's descriptor in the environment of a user's process.
inline constexpr char kUserPipeVariable[] = "KIVO_LOADGEN_PARENT_FD";

// In a user's process: the parent's end of the pipe, when a parent gave one.
class ParentPipe {
public:
    // Takes the descriptor from the environment and removes the variable; not connected when
    // there is none or it is not a pipe.
    ParentPipe();
    ~ParentPipe();
    ParentPipe(const ParentPipe&) = delete;
    ParentPipe& operator=(const ParentPipe&) = delete;

    bool connected() const { return fd_ >= 0; }
    void SendStarted();
    // Sent only when it differs from what was sent last.
    void SendProgress(const LoadProgress& progress);
    // The end: the folder of the run's files ("" when it wrote none) and the last progress.
    void SendEnd(const LoadProgress& progress, const std::string& logFolder);
    // Before this process writes to a terminal that the parent may draw its progress line on:
    // erases that line, so that the text does not run into it (the parent draws it again).
    void ClearParentsLine(std::FILE* stream) const;

private:
    bool Send(const std::string& records, bool waitForRoom);

    int fd_ = -1;
    bool sentProgress_ = false;
    LoadProgress lastSent_;
};

// In the parent: what one user has said so far.
struct UserReport {
    bool started = false;
    bool hasProgress = false;
    LoadProgress progress;
    std::string logFolder;
};

// Takes the records in `bytes`; a record cut off at the end waits in *pending for the rest.
// Records that cannot be read are passed over.
void ReadUserRecords(std::string_view bytes, std::string* pending, UserReport* report);

}  // namespace kivocli

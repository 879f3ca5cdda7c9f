/*
 * Turns SIGINT and SIGTERM into a flag that StopRequested polls, once CatchStopRequests has run.
 */
#include "cli/stop_request.h"

#include <csignal>

namespace kivocli {
namespace {

volatile std::sig_atomic_t gStopRequested = 0;

extern "C" void NoteStopRequest(int) { gStopRequested = 1; }

}  // namespace

void CatchStopRequests() {
    // Without SA_RESTART, a blocking system call may return EINTR.
    struct sigaction action = {};
    action.sa_handler = NoteStopRequest;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return gStopRequested != 0; }

}  // namespace kivocli

#include "cli/loadgen/stop_request.h"

#include <csignal>

#include "host/platform/quit_message.h"

namespace kivocli {
namespace {

// The host's quit request is the one record of the stop: the loop that serves the run and
// the module's long operations both look at it.
extern "C" void NoteStopRequest(int) { kivohost::PostQuitRequest(); }

}  // namespace

void CatchStopRequests() {
    struct sigaction action = {};
    action.sa_handler = NoteStopRequest;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return kivohost::QuitRequested(); }

}  // namespace kivocli

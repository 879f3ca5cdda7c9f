// Ctrl-C (SIGINT) and SIGTERM as a request to stop: the handler only posts the host's quit
// request. The module's long operations see it and end early; the command's loop acts on it
// between two timer ticks, where stopping is safe.
#pragma once

namespace kivocli {

// From now on SIGINT and SIGTERM no longer end the process; they set the request.
void CatchStopRequests();

// True once SIGINT or SIGTERM arrived after CatchStopRequests.
bool StopRequested();

}  // namespace kivocli

// Whether the host was asked to end (Ctrl-C, a termination request). A long operation looks
// between its steps, a lock wait between its tries, and ends early, so that the host can
// end within a second whatever the module was doing.
#pragma once

bool HostAskedToQuit();

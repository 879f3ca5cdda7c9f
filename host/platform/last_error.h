// The error of the calling thread's latest failed file call, as GetLastError gives it back.
#pragma once

namespace kivohost {

// Keeps `error` (an errno value) as the calling thread's latest error.
void NoteLastError(int error);

}  // namespace kivohost

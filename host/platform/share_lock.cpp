/*
 * Turns a share mode into a non-blocking flock, retried only when a signal interrupts it, so a
 * conflict returns false at once.
 */
#include "host/platform/share_lock.h"

#include <sys/file.h>

#include <cerrno>

namespace kivohost {

bool TakeShareLock(int descriptor, bool exclusive) {
    const int operation = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int result = 0;
    do {
        result = ::flock(descriptor, operation);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

}  // namespace kivohost

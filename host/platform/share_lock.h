// Share modes over advisory locks. Windows refuses an open that conflicts with how another
// open of the same file shares it; POSIX opens never conflict. Every open of a file of the
// operating system therefore holds a lock for as long as its descriptor stays open: an open
// that shares the file a shared lock, an exclusive open an exclusive one. So an exclusive open
// fails while anyone has the file open, and every open fails while one holds it exclusively,
// between processes and within one alike.
#pragma once

namespace kivohost {

// Takes the lock for the open descriptor without waiting. False when another open's lock
// conflicts; the descriptor is then still open and the caller closes it.
bool TakeShareLock(int descriptor, bool exclusive);

}  // namespace kivohost

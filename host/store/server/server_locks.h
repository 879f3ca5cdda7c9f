// Locks of a server encyclopedia that every process on every machine sees: the server's
// advisory locks, held by one connection's session, so that a holder that dies or loses its
// connection leaves no lock behind. A lock is named as the store names its lock files (an
// entity an editor holds open, the encyclopedia lock, a region or mode); each name is given a
// number once, in the encyclopedia's table of lock names, so that two names never share a
// lock.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "frame/host/kivo_types.h"
#include "host/store/server/server_connection.h"

namespace kivohost::store::server {

enum class ServerLockTake {
    kTaken,
    kHeld,    // another session holds it, or this one does already
    kFailed,  // the server could not be asked: its text is the connection's LastError()
};

class KIVO_HOST_CPP ServerLocks {
public:
    // The locks are held by `conn`'s session; the connection must outlive this object and be
    // used for nothing that could end its session early.
    explicit ServerLocks(ServerConnection& conn) : conn_(conn) {}

    // Takes the lock without waiting. Exclusive within this process too: a second take of a
    // lock held here is refused until the first is given back.
    ServerLockTake Take(const std::string& name);
    // Gives a held lock back; false when it was not held here, or the server could not be
    // asked (a lost connection has given back every lock of its session already).
    bool Release(const std::string& name);

private:
    ServerConnection& conn_;
    std::map<std::string, std::int64_t> held_;  // each held lock's number
};

}  // namespace kivohost::store::server

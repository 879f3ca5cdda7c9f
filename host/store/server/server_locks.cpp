#include "host/store/server/server_locks.h"

namespace kivohost::store::server {

namespace {

// The first key of the server's two-key advisory locks that marks the encyclopedia's named
// locks; the journal's lock uses 0 as its second key with the same first key, and lock names
// are numbered from 1.
constexpr std::int64_t kLockClass = 1263097423;

// The number of a lock name, given at its first use. Two processes naming a new lock at once
// both get the one number that was committed.
bool LockNumber(ServerConnection& conn, const std::string& name, std::int64_t* number) {
    ServerResult row = conn.Run(
        "WITH added AS (INSERT INTO lock_name(name) VALUES($1) ON CONFLICT (name) DO NOTHING"
        " RETURNING id) SELECT id FROM added UNION ALL SELECT id FROM lock_name WHERE name = $1",
        {ServerParam::Text(name)});
    if (!row.ok()) return false;
    if (row.rows() >= 1) {
        *number = row.Int(0, 0);
        return true;
    }
    // Added by another session after this statement's snapshot: read it again.
    ServerResult again =
        conn.Run("SELECT id FROM lock_name WHERE name = $1", {ServerParam::Text(name)});
    if (!again.ok() || again.rows() < 1) return false;
    *number = again.Int(0, 0);
    return true;
}

}  // namespace

ServerLockTake ServerLocks::Take(const std::string& name) {
    if (held_.count(name) != 0) return ServerLockTake::kHeld;
    std::int64_t number = 0;
    if (!LockNumber(conn_, name, &number)) return ServerLockTake::kFailed;
    ServerResult taken = conn_.Run("SELECT pg_try_advisory_lock($1::integer, $2::integer)",
                                   {ServerParam::Int(kLockClass), ServerParam::Int(number)});
    if (!taken.ok()) return ServerLockTake::kFailed;
    if (taken.Int(0, 0) == 0) return ServerLockTake::kHeld;
    held_[name] = number;
    return ServerLockTake::kTaken;
}

bool ServerLocks::Release(const std::string& name) {
    const auto held = held_.find(name);
    if (held == held_.end()) return false;
    ServerResult released = conn_.Run("SELECT pg_advisory_unlock($1::integer, $2::integer)",
                                      {ServerParam::Int(kLockClass),
                                       ServerParam::Int(held->second)});
    const bool given = released.ok() && released.Int(0, 0) != 0;
    if (given || !conn_.Connected()) held_.erase(held);
    return given;
}

}  // namespace kivohost::store::server

#include "host/store/idle_connections.h"

#include <unistd.h>

#include <deque>
#include <utility>

namespace kivohost::store {

namespace {

struct IdleConnection {
    std::unique_ptr<Database> db;
    pid_t owner = 0;
};

struct Idle {
    bool keeping = false;
    std::deque<IdleConnection> connections;
};

Idle& TheIdle() {
    static Idle idle;
    return idle;
}

// The file the connection has open is still the one at its path: one removed, or replaced by
// another file, is not (the open file keeps its inode, so no new file can have it).
bool StillAtItsPath(Database& db) {
    int moved = 1;
    return sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) ==
               SQLITE_OK &&
           moved == 0;
}

// Closes a kept connection. SQLite leaves the log of a database file that was removed or
// replaced as it is when its connection closes, and a file put at the path would then be read
// with that log: it is emptied into the file the connection has open first. A connection that
// a forked process inherited is its parent's: SQLite's locks are held per process, so neither
// using nor closing it here is safe, and it is left as it is.
void Drop(IdleConnection& connection) {
    if (connection.owner != ::getpid()) {
        static_cast<void>(connection.db.release());
        return;
    }
    if (!StillAtItsPath(*connection.db)) connection.db->EmptyLogWithoutWaiting();
    connection.db.reset();
}

}  // namespace

void KeepIdleConnection(std::unique_ptr<Database> db) {
    Idle& idle = TheIdle();
    if (db == nullptr || !idle.keeping) return;
    db->EndReadSnapshot();
    if (sqlite3_get_autocommit(db->handle()) == 0) return;
    while (idle.connections.size() >= kMaxIdleConnections) {
        Drop(idle.connections.front());
        idle.connections.pop_front();
    }
    idle.connections.push_back({std::move(db), ::getpid()});
}

std::unique_ptr<Database> TakeIdleConnection(const std::string& path) {
    auto& connections = TheIdle().connections;
    for (auto kept = connections.begin(); kept != connections.end(); ++kept) {
        if (kept->db->path() != path) continue;
        IdleConnection connection = std::move(*kept);
        connections.erase(kept);
        if (connection.owner == ::getpid() && StillAtItsPath(*connection.db)) {
            return std::move(connection.db);
        }
        Drop(connection);
        return nullptr;
    }
    return nullptr;
}

void BeginKeepingConnections() { TheIdle().keeping = true; }

void CloseIdleConnections() {
    Idle& idle = TheIdle();
    for (IdleConnection& connection : idle.connections) Drop(connection);
    idle.connections.clear();
}

void EndKeepingConnections() {
    TheIdle().keeping = false;
    CloseIdleConnections();
}

}  // namespace kivohost::store

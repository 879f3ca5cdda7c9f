// An encyclopedia's tables on a PostgreSQL server: the same tables, columns and meta values as
// in an SQLite database, so that the store's statements read alike on both, and the change
// journal and the line state kept by triggers, so that every writer on every machine is seen.
#pragma once

#include <string>

#include "frame/host/kivo_types.h"
#include "host/store/server/server_connection.h"

namespace kivohost::store::server {

// Creates the encyclopedia's tables in the database the connection is to, in one
// transaction, with both identity counters 0 and `kind` recorded. Refuses a database that
// holds any table of its own already (an encyclopedia or anything else): false, with the
// reason or the server's text in `error`, and nothing changed.
KIVO_HOST_CPP bool CreateServerSchema(ServerConnection& conn, int kind, std::string* error);

enum class ServerSchema {
    kEncyclopedia,     // the encyclopedia's mark and schema version
    kNotEncyclopedia,  // a database without them (empty, or holding something else)
    kFailed,           // the server could not say: its text is the connection's LastError()
};

// What the database the connection is to holds.
KIVO_HOST_CPP ServerSchema CheckServerSchema(ServerConnection& conn);

}  // namespace kivohost::store::server

// The connection URI of a server encyclopedia: checked before it is kept or used, and shown
// only as a label that holds no secret.
#pragma once

#include <string>
#include <string_view>

#include "frame/host/kivo_types.h"

namespace kivohost::store::server {

// Whether `text` names a server rather than a database file (postgresql:// or postgres://).
KIVO_HOST_CPP bool IsServerUri(std::string_view text);

// Checks a server URI before it is kept in the settings or used: it must parse, and it must
// not hold a password, which would then be written in the settings file and could be shown
// in errors (the server's password file or PGPASSWORD keep it instead). False with the reason
// in one line otherwise.
KIVO_HOST_CPP bool CheckServerUri(const std::string& uri, std::string* reason);

// What names the server in messages: user@host:port/database, from the URI's own parts and
// never its password or other options. "?" for a part the URI leaves to the defaults.
KIVO_HOST_CPP std::string ServerLabel(const std::string& uri);

}  // namespace kivohost::store::server

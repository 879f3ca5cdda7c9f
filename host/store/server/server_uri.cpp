/*
 * Uses libpq's URI parser to vet a connection URI and to build a label from one. CheckServerUri
 * and ServerLabel each parse the string afresh into a ParsedOptions, which frees the option array
 * on every return path, and look options up by keyword through Value.
 */
#include "host/store/server/server_uri.h"

#include <libpq-fe.h>

#include "host/store/server/server_text.h"

namespace kivohost::store::server {

namespace {

struct ParsedOptions {
    PQconninfoOption* options = nullptr;
    ~ParsedOptions() {
        if (options != nullptr) PQconninfoFree(options);
    }
};

// libpq's own parser, so that what is checked is what the connection will use.
bool Parse(const std::string& uri, ParsedOptions* parsed, std::string* reason) {
    char* error = nullptr;
    parsed->options = PQconninfoParse(uri.c_str(), &error);
    if (parsed->options != nullptr) return true;
    if (reason != nullptr) *reason = error != nullptr ? OneLine(error) : "out of memory";
    if (error != nullptr) PQfreemem(error);
    return false;
}

// The array ends with an entry whose keyword is null. An option the URI doesn't set has a null
// value, since PQconninfoParse fills in no defaults. Call this only after Parse has succeeded.
const char* Value(const ParsedOptions& parsed, std::string_view keyword) {
    for (const PQconninfoOption* o = parsed.options; o->keyword != nullptr; ++o) {
        if (keyword == o->keyword) return o->val;
    }
    return nullptr;
}

}  // namespace

bool IsServerUri(std::string_view text) {
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

bool CheckServerUri(const std::string& uri, std::string* reason) {
    // Tested before parsing because PQconninfoParse also accepts keyword=value strings, which
    // would otherwise pass.
    if (!IsServerUri(uri)) {
        if (reason != nullptr) *reason = "a server URI begins with postgresql://";
        return false;
    }
    ParsedOptions parsed;
    if (!Parse(uri, &parsed, reason)) return false;
    const char* password = Value(parsed, "password");
    if (password != nullptr && password[0] != '\0') {
        if (reason != nullptr) {
            *reason =
                "the URI holds a password; keep it in the server's password file (passfile= "
                "or ~/.pgpass) or in PGPASSWORD instead";
        }
        return false;
    }
    return true;
}

std::string ServerLabel(const std::string& uri) {
    ParsedOptions parsed;
    if (!Parse(uri, &parsed, nullptr)) return "an unreadable server URI";
    // With user ann, host db, database lib and no port, the label is ann@db:?/lib.
    auto part = [&](std::string_view keyword) {
        const char* value = Value(parsed, keyword);
        return std::string(value != nullptr && value[0] != '\0' ? value : "?");
    };
    return part("user") + "@" + part("host") + ":" + part("port") + "/" + part("dbname");
}

}  // namespace kivohost::store::server

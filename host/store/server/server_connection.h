// One connection to a PostgreSQL server that holds encyclopedias. Every value goes in as a
// bound parameter and comes back in binary form; no SQL is ever built from text. A failed call
// keeps the server's own text (or the client library's, when the server could not be
// reached), prefixed with the server's label, never with a password.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "frame/host/kivo_types.h"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace kivohost::store::server {

// One bound parameter: a 64-bit integer, bytes (bytea) or text. Bytes and text are referred
// to, not copied: they must outlive the call they are passed to.
class KIVO_HOST_CPP ServerParam {
public:
    static ServerParam Int(std::int64_t value);
    static ServerParam Bytes(std::string_view bytes);
    static ServerParam Text(std::string_view text);

private:
    friend class ServerConnection;
    ServerParam() = default;

    unsigned type_ = 0;  // the server's number of the parameter's type
    bool isInt_ = false;
    unsigned char intBytes_[8] = {};  // network order, as the binary format wants it
    std::string_view bytes_;
};

// What a call returned: its rows, or that it failed.
class KIVO_HOST_CPP ServerResult {
public:
    explicit ServerResult(PGresult* result);
    ~ServerResult();
    ServerResult(ServerResult&& other) noexcept : result_(other.result_) {
        other.result_ = nullptr;
    }
    ServerResult(const ServerResult&) = delete;
    ServerResult& operator=(const ServerResult&) = delete;
    ServerResult& operator=(ServerResult&&) = delete;

    bool ok() const;
    int rows() const;
    bool IsNull(int row, int column) const;
    // An integer column of any width (smallint, integer, bigint, boolean).
    std::int64_t Int(int row, int column) const;
    std::string_view Bytes(int row, int column) const;
    // The server's five-character SQLSTATE of a failure ("40001" for a serialization
    // failure), empty when it has none (the connection was lost).
    std::string State() const;

private:
    PGresult* result_;
};

class KIVO_HOST_CPP ServerConnection {
public:
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Connects to the server that `uri` names; null, with the reason in `error`, when it
    // cannot. The URI is expected to have passed CheckServerUri.
    static std::unique_ptr<ServerConnection> Open(const std::string& uri, std::string* error);

    // Runs one statement with its parameters bound. On failure the result says so and
    // LastError() has the server's text.
    ServerResult Run(const char* sql, std::initializer_list<ServerParam> params = {});
    // Runs statements that take no parameters and return no rows (schema, transaction
    // control); false, with LastError() set, when one fails.
    bool Execute(const char* sql);

    // The latest failure: "<label>: <the server's text>".
    const std::string& LastError() const { return lastError_; }
    const std::string& label() const { return label_; }
    // Whether the connection still stands, as far as the client library knows.
    bool Connected() const;

private:
    ServerConnection(PGconn* conn, std::string label) : conn_(conn), label_(std::move(label)) {}
    void NoteError(const char* text);

    PGconn* conn_;
    std::string label_;
    std::string lastError_;
};

}  // namespace kivohost::store::server

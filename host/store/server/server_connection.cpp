/*
 * Wraps libpq so that statements run with typed, binary parameters and their results are read back
 * as integers or bytes. Open yields a connection, Run turns ServerParam values into the parallel
 * arrays libpq takes, and the ServerResult it returns owns the PGresult that the accessors read. A
 * failed Run or Execute stores its text in lastError_, which a later success leaves in place, so
 * look at the returned result first.
 */
#include "host/store/server/server_connection.h"

#include <libpq-fe.h>

#include <vector>

#include "host/store/server/server_text.h"
#include "host/store/server/server_uri.h"

namespace kivohost::store::server {

namespace {

// The server's numbers of the parameters' types.
constexpr unsigned kInt8Type = 20;
constexpr unsigned kByteaType = 17;
constexpr unsigned kTextType = 25;
constexpr int kBinary = 1;

// Shifts the bytes in from the most significant end, starting from all ones when the sign bit is
// set. The smallint bytes FF FE start at -1, stay -1 after FF and become -2 after FE. Needs at
// least one byte, which Int() checks.
std::int64_t FromNetworkOrder(const unsigned char* bytes, int size) {
    std::int64_t value = (bytes[0] & 0x80) != 0 ? -1 : 0;  // sign of the narrower widths
    for (int i = 0; i < size; ++i) value = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(value) << 8) | bytes[i]);
    return value;
}

}  // namespace

ServerParam ServerParam::Int(std::int64_t value) {
    ServerParam param;
    param.type_ = kInt8Type;
    param.isInt_ = true;
    auto bits = static_cast<std::uint64_t>(value);
    // Fills from the last byte back, so the lowest byte lands at index 7: 258 gives 1 at index 6
    // and 2 at index 7.
    for (int i = 7; i >= 0; --i) {
        param.intBytes_[i] = static_cast<unsigned char>(bits & 0xFF);
        bits >>= 8;
    }
    return param;
}

ServerParam ServerParam::Bytes(std::string_view bytes) {
    ServerParam param;
    param.type_ = kByteaType;
    param.bytes_ = bytes;
    return param;
}

// Text's binary form is its bytes.
ServerParam ServerParam::Text(std::string_view text) {
    ServerParam param = Bytes(text);
    param.type_ = kTextType;
    return param;
}

ServerResult::ServerResult(PGresult* result) : result_(result) {}

ServerResult::~ServerResult() {
    if (result_ != nullptr) PQclear(result_);
}

bool ServerResult::ok() const {
    if (result_ == nullptr) return false;
    ExecStatusType status = PQresultStatus(result_);
    return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
}

int ServerResult::rows() const { return ok() ? PQntuples(result_) : 0; }

bool ServerResult::IsNull(int row, int column) const {
    return PQgetisnull(result_, row, column) != 0;
}

std::int64_t ServerResult::Int(int row, int column) const {
    if (IsNull(row, column)) return 0;
    int size = PQgetlength(result_, row, column);
    if (size < 1 || size > 8) return 0;
    auto* bytes = reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row, column));
    // A boolean is one byte, 0 or 1, and never negative.
    if (size == 1) return bytes[0];
    return FromNetworkOrder(bytes, size);
}

// The view points into the PGresult, so it is valid only while this ServerResult lives. NULL and a
// zero-length value both come back empty; IsNull() tells them apart.
std::string_view ServerResult::Bytes(int row, int column) const {
    if (IsNull(row, column)) return {};
    return {PQgetvalue(result_, row, column),
            static_cast<std::size_t>(PQgetlength(result_, row, column))};
}

std::string ServerResult::State() const {
    const char* state =
        result_ != nullptr ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
    return state != nullptr ? state : "";
}

ServerConnection::~ServerConnection() { PQfinish(conn_); }

std::unique_ptr<ServerConnection> ServerConnection::Open(const std::string& uri,
                                                         std::string* error) {
    std::string label = ServerLabel(uri);
    PGconn* conn = PQconnectdb(uri.c_str());
    if (conn == nullptr) {
        if (error != nullptr) *error = label + ": out of memory";
        return nullptr;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        if (error != nullptr) *error = label + ": " + OneLine(PQerrorMessage(conn));
        // A failed attempt still returns an object that must be freed, and the message belongs to
        // it, so the text is copied before this call.
        PQfinish(conn);
        return nullptr;
    }
    return std::unique_ptr<ServerConnection>(new ServerConnection(conn, std::move(label)));
}

ServerResult ServerConnection::Run(const char* sql, std::initializer_list<ServerParam> params) {
    std::vector<unsigned> types;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const ServerParam& param : params) {
        types.push_back(param.type_);
        // A null pointer would be SQL NULL: empty bytes are bytes all the same.
        values.push_back(param.isInt_ ? reinterpret_cast<const char*>(param.intBytes_)
                                      : param.bytes_.data() != nullptr ? param.bytes_.data()
                                                                       : "");
        lengths.push_back(param.isInt_ ? 8 : static_cast<int>(param.bytes_.size()));
        formats.push_back(kBinary);
    }
    // The final kBinary asks for binary columns, which Int() depends on. The integer pointers
    // reach into the elements of params, which live until this call returns.
    ServerResult result(PQexecParams(conn_, sql, static_cast<int>(params.size()), types.data(),
                                     values.data(), lengths.data(), formats.data(), kBinary));
    if (!result.ok()) NoteError(PQerrorMessage(conn_));
    return result;
}

bool ServerConnection::Execute(const char* sql) {
    // PQexec, unlike PQexecParams, accepts several statements separated by semicolons. Its columns
    // would come as text, so only success or failure is passed on.
    ServerResult result(PQexec(conn_, sql));
    if (!result.ok()) NoteError(PQerrorMessage(conn_));
    return result.ok();
}

bool ServerConnection::Connected() const { return PQstatus(conn_) == CONNECTION_OK; }

void ServerConnection::NoteError(const char* text) { lastError_ = label_ + ": " + OneLine(text); }

}  // namespace kivohost::store::server

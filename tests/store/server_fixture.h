// The test run's private PostgreSQL cluster: its URI, databases of a test's own on it, or why
// a test that needs it skips.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "host/store/server/server_connection.h"

namespace kivotest {

// The URI the cluster's start wrote into the build folder; empty when there is no server.
inline std::string TestServerUri() {
    const char* build = std::getenv("KIVO_BUILD_DIR");
    std::ifstream in(std::string(build != nullptr ? build : ".") + "/pg-server.uri");
    std::string uri;
    std::getline(in, uri);
    return uri;
}

// `uri` with its database name replaced by `database`.
inline std::string WithDatabase(const std::string& uri, const std::string& database) {
    const std::size_t slash = uri.find('/', uri.find("://") + 3);
    const std::size_t query = uri.find('?', slash);
    return uri.substr(0, slash + 1) + database +
           (query == std::string::npos ? "" : uri.substr(query));
}

// A connection to `uri`; null, with the test failed, when there is none.
inline std::unique_ptr<kivohost::store::server::ServerConnection> ConnectToServer(
    const std::string& uri) {
    std::string error;
    auto conn = kivohost::store::server::ServerConnection::Open(uri, &error);
    EXPECT_NE(conn, nullptr) << error;
    return conn;
}

// An empty database of the test's own on the server, dropped when the test ends, so that
// tests running at once never meet each other's tables.
class TemporaryServerDatabase {
public:
    explicit TemporaryServerDatabase(const std::string& serverUri) {
        static int made = 0;
        // Digits and letters only: a name that no quoting could be needed for.
        name_ = "kivo_t_" + std::to_string(getpid()) + "_" + std::to_string(++made);
        std::string error;
        admin_ = kivohost::store::server::ServerConnection::Open(serverUri, &error);
        if (admin_ == nullptr || !admin_->Execute(("CREATE DATABASE " + name_).c_str())) {
            ADD_FAILURE() << "cannot make a test database: "
                          << (admin_ != nullptr ? admin_->LastError() : error);
            return;
        }
        uri_ = WithDatabase(serverUri, name_);
    }
    ~TemporaryServerDatabase() {
        if (!uri_.empty()) admin_->Execute(("DROP DATABASE " + name_ + " WITH (FORCE)").c_str());
    }
    TemporaryServerDatabase(const TemporaryServerDatabase&) = delete;
    TemporaryServerDatabase& operator=(const TemporaryServerDatabase&) = delete;

    // Empty when the database could not be made (the test has failed already).
    const std::string& uri() const { return uri_; }

private:
    std::string name_;
    std::string uri_;
    std::unique_ptr<kivohost::store::server::ServerConnection> admin_;
};

}  // namespace kivotest

// Skips the test, saying why, when the run has no server.
#define KIVO_REQUIRE_SERVER(uri)                                                  \
    const std::string uri = kivotest::TestServerUri();                            \
    if (uri.empty()) GTEST_SKIP() << "no PostgreSQL server is installed here"

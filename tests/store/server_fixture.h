// The test run's private PostgreSQL cluster: its URI, or why a test that needs it skips.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace kivotest {

// The URI the cluster's start wrote into the build folder; empty when there is no server.
inline std::string TestServerUri() {
    const char* build = std::getenv("KIVO_BUILD_DIR");
    std::ifstream in(std::string(build != nullptr ? build : ".") + "/pg-server.uri");
    std::string uri;
    std::getline(in, uri);
    return uri;
}

}  // namespace kivotest

// Skips the test, saying why, when the run has no server.
#define KIVO_REQUIRE_SERVER(uri)                                                  \
    const std::string uri = kivotest::TestServerUri();                            \
    if (uri.empty()) GTEST_SKIP() << "no PostgreSQL server is installed here"

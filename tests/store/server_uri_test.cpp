// Server URIs are checked before they are kept, and shown only without their secrets.
#include <gtest/gtest.h>

#include <string>

#include "host/store/server/server_uri.h"

namespace kivohost::store::server {
namespace {

struct UriCase {
    const char* uri;
    bool accepted;
    const char* reasonHas;  // for a refused one
    const char* label;
};

const UriCase kUriCases[] = {
    {"postgresql://kivo@127.0.0.1:5432/team", true, "", "kivo@127.0.0.1:5432/team"},
    {"postgres://kivo@db.example/team?sslmode=verify-full", true, "", "kivo@db.example:?/team"},
    {"postgresql://kivo@127.0.0.1:5432/team?passfile=/home/k/.pgpass", true, "",
     "kivo@127.0.0.1:5432/team"},
    {"postgresql://kivo:s3cret@127.0.0.1:5432/team", false, "password",
     "kivo@127.0.0.1:5432/team"},
    {"postgresql://kivo@127.0.0.1/team?password=s3cret", false, "password",
     "kivo@127.0.0.1:?/team"},
    {"postgresql://kivo@127.0.0.1:5432/team?nosuchoption=1", false, "nosuchoption",
     "an unreadable server URI"},
    {"/srv/ency/kivo.db", false, "postgresql://", "an unreadable server URI"},
};

TEST(ServerUri, IsCheckedAndLabelledWithoutItsPassword) {
    for (const UriCase& c : kUriCases) {
        SCOPED_TRACE(c.uri);
        std::string reason;
        EXPECT_EQ(CheckServerUri(c.uri, &reason), c.accepted);
        if (!c.accepted) {
            EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
            EXPECT_EQ(reason.find("s3cret"), std::string::npos) << reason;
            EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
        }
        std::string label = ServerLabel(c.uri);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(label.find("s3cret"), std::string::npos);
    }
}

TEST(ServerUri, TellsServersFromDatabaseFiles) {
    EXPECT_TRUE(IsServerUri("postgresql://h/db"));
    EXPECT_TRUE(IsServerUri("postgres://h/db"));
    EXPECT_FALSE(IsServerUri("/srv/ency/kivo.db"));
    EXPECT_FALSE(IsServerUri("postgresql:/h/db"));
}

}  // namespace
}  // namespace kivohost::store::server

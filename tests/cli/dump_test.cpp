// kivo dump lists a diagram file record by record; a damaged file up to the damage.
#include <gtest/gtest.h>

#include "tests/cli/kivo_process.h"

namespace kivotest {
namespace {

// The records of ORDERS.DGX of the sample start: type 1 at 0, type 2 at 10, type 7 at 18,
// type 9 at 26, the first symbol record at 34 (payload at 40).
constexpr std::size_t kFirstSymbolOffset = 34;

// Imports the sample model once per test and keeps the bytes of ORDERS.DGX, from which the tests
// cut damaged files. DumpBytes then runs the command on any bytes written to a file in the
// sandbox.
class Dump : public ::testing::Test {
protected:
    void SetUp() override {
        const KivoResult imported = sandbox_.Run({"import", ency_, SampleModelPath()});
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        orders_ = ReadFile(ency_ + "/ORDERS.DGX");
        // The first symbol record must be there in full, 34 + 6 + 414 = 454 bytes and more after
        // it; otherwise the cuts below wouldn't fall where their messages say.
        ASSERT_GT(orders_.size(), kFirstSymbolOffset + 6 + 414);
    }

    KivoResult DumpBytes(const std::string& bytes) {
        return sandbox_.Run({"dump", sandbox_.WriteFile("cut.dgx", bytes)});
    }

    KivoSandbox sandbox_;
    // The path comes from the sandbox, so sandbox_ must stay declared above this member: members
    // are initialised in the order of their declaration.
    std::string ency_ = sandbox_.Path("ency");
    std::string orders_;
};

TEST_F(Dump, ShowsEveryRecordWithItsFields) {
    const KivoResult result = sandbox_.Run({"dump", ency_, "ORDERS.DGX"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The columns are offset, type, index and payload length, followed by the fields. The record
    // at 34, for example, has type 50, index 1 and 414 bytes.
    for (const char* expected : {
             "       0      1      0       4  leading record",
             "      18      7      0       2  highest symbol xpEnt 4",
             "      26      9      0       2  highest element index 7",
             "      34     50      1     414  symbol ddId 301 major 2 minor 423 definition 201 "
             "refSymbol 65535 flags 0x00 connectionElement 1 name \"Orders\"",
             "connection A 65535 kind 21 C 0 D 4 E 1",
             "element ref 65535 byte2 0 byte3 0 word4 40 word6 20",
             "memo header total ",
             "memo chunk \"[[[Fill Color]]]\\r\\nWhite\\r\\n",
             "0  end"}) {
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
    }
    // The same file read from the folder directly.
    const KivoResult onDisk = sandbox_.Run({"dump", ency_ + "/ORDERS.DGX"});
    EXPECT_EQ(onDisk.exitCode, 0);
    // The first line differs between the two ways of naming the file, so the comparison starts at
    // the first line break; from there on the listings must be identical.
    EXPECT_EQ(onDisk.out.substr(onDisk.out.find('\n')), result.out.substr(result.out.find('\n')));
}

TEST_F(Dump, ReadsFilesKeptInsideTheDatabase) {
    // With filesViaStore set, the diagram file is kept in the database, and dump has to find it by
    // name through the encyclopedia.
    const std::string model = sandbox_.WriteFile(
        "via.json", R"({"store": {"kind": "directory", "filesViaStore": true},
                        "diagramFiles": [{"name": "IN.DGX", "symbols": []}]})");
    const std::string via = sandbox_.Path("via");
    ASSERT_EQ(sandbox_.Run({"import", via, model}).exitCode, 0);
    const KivoResult result = sandbox_.Run({"dump", via, "IN.DGX"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // A file without symbols still has five records: 10 bytes for type 1, 8 each for types 2, 7
    // and 9, and 6 for the end record, 40 in all.
    EXPECT_NE(result.out.find("IN.DGX: 40 bytes, 5 records"), std::string::npos) << result.out;

    // The same encyclopedia is asked for a name it doesn't hold, so the failure concerns the file
    // and not the store.
    const KivoResult missing = sandbox_.Run({"dump", via, "OUT.DGX"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("has no file OUT.DGX"), std::string::npos) << missing.err;
}

struct Damage {
    const char* what;
    std::size_t keep;      // bytes of ORDERS.DGX kept
    const char* expected;  // the damage line
};

TEST_F(Dump, DamagedFilesAreListedUpToTheDamage) {
    // The cuts leave 37, 140 and 34 bytes. The first ends 3 bytes into the header at 34, the
    // second 100 bytes into its payload at 40, and the third exactly between two records, where
    // nothing but the missing end record reveals the damage.
    const Damage damages[] = {
        {"inside a header", kFirstSymbolOffset + 3,
         "damaged: offset 34: the file ends inside a record header (3 of 6 bytes)"},
        {"inside a payload", kFirstSymbolOffset + 6 + 100,
         "damaged: offset 40: the file ends inside the payload of record type 50 index 1 at "
         "offset 34 (100 of 414 bytes)"},
        {"before the end record", kFirstSymbolOffset,
         "damaged: offset 34: the file ends without an end record (type 255)"},
    };
    for (const Damage& damage : damages) {
        const KivoResult result = DumpBytes(orders_.substr(0, damage.keep));
        EXPECT_EQ(result.exitCode, 1) << damage.what;
        // The record at 26 is the last whole one in all three cuts, so its presence shows that the
        // listing reaches right up to the damage.
        EXPECT_NE(result.out.find("      26      9      0       2  highest element index 7"),
                  std::string::npos)
            << damage.what << "\n" << result.out;
        EXPECT_NE(result.out.find(damage.expected), std::string::npos)
            << damage.what << "\n" << result.out;
        // The listing and the damage line go to standard output, while the error output says that
        // the file is damaged.
        EXPECT_NE(result.err.find("is damaged"), std::string::npos) << result.err;
    }
}

TEST_F(Dump, OddRecordsAreShownNotTrusted) {
    // A type-2 record of 3 bytes, a negative payload length.
    const std::string bytes = std::string("\x01\x00\x00\x00\x00\x00", 6) +
                              std::string("\x02\x00\x00\x00\x00\x00", 6) +
                              std::string("\x02\x00\x05\x00\x03\x00xyz", 9) +
                              std::string("\x3d\x00\x01\x00\xff\xff", 6);
    const KivoResult result = DumpBytes(bytes);
    EXPECT_EQ(result.exitCode, 1);
    // A wrong length alone doesn't stop the listing: the record is shown without its fields and
    // the reading goes on to the next header.
    EXPECT_NE(result.out.find("      12      2      5       3  not interpreted [length should be 2]"),
              std::string::npos)
        << result.out;
    // A negative length does stop it, as it gives no position for a next record.
    EXPECT_NE(result.out.find("damaged: offset 21: record type 61 index 1 at offset 21 has a "
                              "negative payload length -1"),
              std::string::npos)
        << result.out;
}

// Verification reads no payload beyond its 512-byte area: the listing ends there too, even
// where the file holds the bytes; a payload of exactly 512 bytes is listed.
TEST_F(Dump, PayloadsBeyondTheReadersAreaEndTheListing) {
    // The lengths are stored low byte first: 00 02 is 512 and 01 02 is 513. The record of 512
    // bytes starts at 18, after 10 + 8 bytes, and the one that is too long at 18 + 6 + 512 = 536.
    const std::string bytes = std::string("\x01\x00\x00\x00\x04\x00\0\0\0\0", 10) +
                              std::string("\x02\x00\x00\x00\x02\x00\0\0", 8) +
                              std::string("\x31\x00\x00\x00\x00\x02", 6) + std::string(512, 'a') +
                              std::string("\x31\x00\x00\x00\x01\x02", 6) + std::string(513, 'b') +
                              std::string("\xff\x00\x00\x00\x00\x00", 6);
    const KivoResult result = DumpBytes(bytes);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.out.find("      18     49      0     512  name continuation \"aaa"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("damaged: offset 536: record type 49 index 0 at offset 536 has a "
                              "payload length 513, more than the 512 bytes a reader holds"),
              std::string::npos)
        << result.out;
    // The file does hold an end record after the long payload. Its absence from the listing shows
    // that reading stopped at 536 and didn't skip ahead.
    EXPECT_EQ(result.out.find("  end\n"), std::string::npos) << result.out;
}

TEST_F(Dump, MissingFileIsAFailure) {
    // Nothing was written under this name, so the command has to fail on reading and say so in the
    // error output.
    const KivoResult result = sandbox_.Run({"dump", sandbox_.Path("none.dgx")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot read"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace kivotest

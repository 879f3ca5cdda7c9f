// A faulty model names the entry and field at fault, exits non-zero and creates nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/kivo_process.h"

namespace kivotest {
namespace {

// One row of the table below. The members are bare pointers, so what they point to has to live
// until the tests have run: string literals do, and so does kLongContinuation, a constant of
// namespace scope. A temporary std::string built inside a row would leave a dangling pointer.
struct BadModel {
    const char* what;
    const char* json;
    const char* message;  // expected on standard error
};

// A symbol whose name continuation is one byte longer than a reader holds.
const std::string kLongContinuation =
    R"({"diagramFiles": [{"name": "A.DGX", "symbols": [{"ddId": 1, "minor": 30, )"
    R"("nameContinuation": ")" + std::string(513, 'x') + R"("}]}]})";

// The table must stay below kLongContinuation: objects of one file are initialised in order, and
// c_str() needs the string built. Paths count array elements from 0, so a bad second entity is
// entities[1]. Positions differ by message: in "4g" the g is character 1, counted from 0, while
// the tab in "Orders\t2" is at position 7, counted from 1. Where symbols have no entity in the
// model, a row aimed at some other fault gives "minor": 30, since without it the missing entity is
// what gets reported.
const BadModel kBadModels[] = {
    {"unknown major type",
     R"({"entities": [{"ddId": 1, "major": 1, "minor": 4}, {"ddId": 2, "major": 9, "minor": 4}]})",
     "entities[1].major: unknown type 9"},
    {"unknown minor type", R"({"entities": [{"ddId": 1, "major": 1, "minor": 999}]})",
     "entities[0].minor: unknown type 999"},
    {"duplicate ddId",
     R"({"entities": [{"ddId": 5, "major": 3, "minor": 4}, {"ddId": 5, "major": 3, "minor": 4}]})",
     "entities[1].ddId: duplicate ddId 5 (also entities[0])"},
    {"ddId 0", R"({"entities": [{"ddId": 0, "major": 3, "minor": 4}]})",
     "entities[0].ddId: 0 is not in 1 to 4294967295"},
    {"name of 81 characters",
     R"({"entities": [{"ddId": 1, "major": 3, "minor": 4, "name": "123456789012345678901234567890123456789012345678901234567890123456789012345678901"}]})",
     "entities[0].name: 81 characters, at most 80"},
    {"doubled attribute",
     R"({"entities": [{"ddId": 1, "major": 3, "minor": 4, "memo": [["A", "1"], ["A", "2"]]}]})",
     "entities[0].memo[1]: attribute \"A\" given twice"},
    {"two memo forms",
     R"({"entities": [{"ddId": 1, "major": 3, "minor": 4, "memo": [], "memoText": ""}]})",
     "entities[0].memo: give memo, memoText or memoHex, not several"},
    {"shared memo given twice differently",
     R"({"entities": [{"ddId": 1, "major": 3, "minor": 4, "sharedMemo": "s", "memoText": "a"},
                      {"ddId": 2, "major": 3, "minor": 4, "sharedMemo": "s", "memoText": "b"}]})",
     "entities[1].memo: differs from the memo of shared reference \"s\" given by entities[0]"},
    {"bad hex", R"({"entities": [{"ddId": 1, "major": 3, "minor": 4, "memoHex": "4g"}]})",
     "entities[0].memoHex: not a hexadecimal digit at character 1"},
    {"unknown field", R"({"entities": [{"ddId": 1, "major": 3, "minor": 4, "colour": 1}]})",
     "entities[0].colour: unknown field"},
    {"unknown relationship type", R"({"relationships": [{"from": 1, "to": 2, "type": 300}]})",
     "relationships[0].type: unknown relationship type 300"},
    {"diagram file name with a separator", R"({"diagramFiles": [{"name": "../X.DGX"}]})",
     "diagramFiles[0].name: \"../X.DGX\": holds a path separator"},
    {"diagram file name with a drive", R"({"diagramFiles": [{"name": "C:X.DGX"}]})",
     "diagramFiles[0].name: \"C:X.DGX\": holds a drive"},
    {"diagram file name ..", R"({"diagramFiles": [{"name": ".."}]})",
     "diagramFiles[0].name: \"..\": holds \"..\""},
    {"diagram file name of 14 characters", R"({"diagramFiles": [{"name": "ABCDEFGHIJ.DGX"}]})",
     "diagramFiles[0].name: \"ABCDEFGHIJ.DGX\": 14 characters, at most 13"},
    {"diagram file names alike",
     R"({"diagramFiles": [{"name": "A.DGX"}, {"name": "a.dgx"}]})",
     "diagramFiles[1].name: \"a.dgx\" is also the name of diagramFiles[0]"},
    {"symbol without entity or minor type",
     R"({"diagramFiles": [{"name": "A.DGX", "symbols": [{"ddId": 77}]}]})",
     "diagramFiles[0].symbols[0].ddId: no entity 77 in the model"},
    {"doubled xpEnt",
     R"({"diagramFiles": [{"name": "A.DGX", "symbols": [{"ddId": 1, "minor": 30, "xpEnt": 2},
                                                       {"ddId": 2, "minor": 30, "xpEnt": 2}]}]})",
     "diagramFiles[0].symbols[1].xpEnt: 2 is also the xpEnt of diagramFiles[0].symbols[0]"},
    {"connection kind out of range",
     R"({"diagramFiles": [{"name": "A.DGX", "symbols": [{"ddId": 1, "minor": 30,
                                                       "connections": [{"kind": 200, "d": 1}]}]}]})",
     "diagramFiles[0].symbols[0].connections[0].kind: 200 is not in -128 to 127"},
    {"name continuation longer than a reader holds", kLongContinuation.c_str(),
     "diagramFiles[0].symbols[0].nameContinuation: 513 characters, at most 512"},
    {"two diagram file forms", R"({"diagramFiles": [{"name": "A.DGX", "bytes": "", "records": []}]})",
     "diagramFiles[0]: give symbols, records or bytes, not several"},
    {"named store without a name", R"({"store": {"kind": "named"}})",
     "store.name: a named store needs a name"},
    {"store name with a zero byte", R"({"store": {"kind": "named", "name": "a\u0000b"}})",
     "store.name: holds a control character (byte 0 at position 2)"},
    {"store name with a tab", R"({"store": {"kind": "named", "name": "Orders\t2"}})",
     "store.name: holds a control character (byte 9 at position 7)"},
    {"file named .", R"({"files": [{"name": "a.txt"}, {"name": "."}]})",
     "files[1].name: \".\": names the encyclopedia's folder itself"},
    {"file without a name", R"({"files": [{"name": ""}]})", "files[0].name: \"\": empty"},
    {"file name with a zero byte", R"({"files": [{"name": "a\u0000b"}]})",
     "files[0].name: \"a\\x00b\": holds a zero byte"},
    {"file name with a line break", R"({"files": [{"name": "a\nb"}]})",
     "files[0].name: \"a\\x0ab\": holds a control character"},
    {"file name with a separator", R"({"files": [{"name": "sub\\a.txt"}]})",
     "files[0].name: \"sub\\a.txt\": holds a path separator"},
    {"file named like the database",
     R"({"files": [{"name": "a.txt"}, {"name": "b.txt"}, {"name": "kivo.db"}]})",
     "files[2].name: \"kivo.db\": is reserved for the store's database and its files"},
    {"file named like the database's journal", R"({"files": [{"name": "KIVO.DB-journal"}]})",
     "files[0].name: \"KIVO.DB-journal\": is reserved for the store's database and its files"},
    {"file named like an import's staging file", R"({"files": [{"name": "a.kivo-import"}]})",
     "files[0].name: \"a.kivo-import\": is reserved for the store's database and its files"},
    {"file named like a diagram save's file aside", R"({"files": [{"name": "A.DGX.Saving"}]})",
     "files[0].name: \"A.DGX.Saving\": is reserved for the store's database and its files"},
    {"diagram file named like the database", R"({"diagramFiles": [{"name": "kivo.db"}]})",
     "diagramFiles[0].name: \"kivo.db\": is reserved for the store's database and its files"},
    {"diagram file named like the undo folder", R"({"diagramFiles": [{"name": ".kivo-undo"}]})",
     "diagramFiles[0].name: \".kivo-undo\": is reserved for the store's database and its files"},
    {"diagram file named like the error log", R"({"diagramFiles": [{"name": "Error.Log"}]})",
     "diagramFiles[0].name: \"Error.Log\": is reserved for the store's error log"},
    {"diagram file named like the verification log",
     R"({"diagramFiles": [{"name": "A.DGX"}, {"name": "kivoverify.log"}]})",
     "diagramFiles[1].name: \"kivoverify.log\": 14 characters, at most 13"},
    {"diagram file named .", R"({"diagramFiles": [{"name": "."}]})",
     "diagramFiles[0].name: \".\": names the encyclopedia's folder itself"},
    {"not JSON", R"({"entities": [)", "not valid JSON"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadModel. Without it a failing row would be printed as the raw bytes of three pointers instead
// of its label.
void PrintTo(const BadModel& bad, std::ostream* out) { *out << bad.what; }

// Empty, as it only brings in the parameter type. The plain TEST further down can use the same
// suite name without mixing fixtures, because the parameterized tests are registered under
// Table/ModelErrors.
class ModelErrors : public ::testing::TestWithParam<BadModel> {};

TEST_P(ModelErrors, NameTheFieldAndCreateNothing) {
    const BadModel& bad = GetParam();
    KivoSandbox sandbox;
    // The name given here is the prefix the expected message is joined to below.
    const std::string model = sandbox.WriteFile("model.json", bad.json);
    // Just a path: nothing makes the folder before the import, so its existence afterwards would
    // be the import's doing.
    const std::string ency = sandbox.Path("ency");
    const KivoResult result = sandbox.Run({"import", ency, model});
    EXPECT_EQ(result.exitCode, 1);
    // The prefix makes the field path start right after the file name, so a longer path that
    // merely ends in the same words does not match. What follows the message is not checked.
    EXPECT_NE(result.err.find(std::string("model.json: ") + bad.message), std::string::npos)
        << result.err;
    EXPECT_FALSE(Exists(ency));
}

// Makes one test per row, numbered from 0 by place in the table: /0 is "unknown major type". A row
// put in the middle shifts the numbers of those after it, which matters to a filter that picks
// tests by number.
INSTANTIATE_TEST_SUITE_P(Table, ModelErrors, ::testing::ValuesIn(kBadModels));

TEST(ModelErrors, ExistingEncyclopediaIsLeftAlone) {
    KivoSandbox sandbox;
    const std::string ency = sandbox.Path("ency");
    // Stops here on failure, as without a database the comparison at the end would prove nothing.
    ASSERT_EQ(sandbox.Run({"new", ency}).exitCode, 0);
    const std::string before = ReadFile(ency + "/kivo.db");
    // The sample model imports well into a new folder, so the refusal has to come from the target
    // already being in use.
    const KivoResult result = sandbox.Run({"import", ency, SampleModelPath()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("not empty"), std::string::npos) << result.err;
    // Compares the raw bytes, which also catches a change that an export would not show.
    EXPECT_EQ(ReadFile(ency + "/kivo.db"), before);
}

}  // namespace
}  // namespace kivotest

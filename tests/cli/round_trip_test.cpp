// import, export and import again: the second export equals the first, for the sample and for
// a model made of the raw forms that express faulty encyclopedias.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tests/cli/kivo_process.h"

namespace kivotest {
namespace {

using Json = nlohmann::json;

// One-sided and doubled relationships, a deleted-marked record, a shared memo, a raw memo,
// a diagram file of raw records with a wrong length field, a truncated one, one whose symbols
// disagree with the store, and an entity of a type unknown to the metamodel.
constexpr const char* kDamagedModel = R"({
  "store": {"kind": "directory"},
  "identity": {"counter": 50, "secondCounter": 7},
  "entities": [
    {"ddId": 1, "major": 1, "minor": 4, "name": "Broken",
     "memo": [["DGX File Name", "BROKEN.DGX"]]},
    {"ddId": 2, "major": 1, "minor": 10, "name": "Cut", "memoText": "[[[DGX File Name]]]\r\nCUT.DGX\r\n"},
    {"ddId": 3, "major": 3, "minor": 15, "name": "Shared A", "sharedMemo": "m",
     "memo": [["Description", "one text for two"]]},
    {"ddId": 4, "major": 3, "minor": 15, "name": "Shared B", "sharedMemo": "m"},
    {"ddId": 5, "major": 3, "minor": 20, "name": "Raw", "memoHex": "5b5b5b41005d5d5d0d0a"},
    {"ddId": 6, "major": 0, "minor": 0, "typeNumber": 65536, "name": "Faulty", "rawTypes": true},
    {"ddId": 7, "major": 2, "minor": 30, "name": "Box", "definition": 99, "flags": 4},
    {"ddId": 8, "major": 1, "minor": 12, "name": "Disagrees",
     "memo": [["DGX File Name", "OVER.DGX"]]}
  ],
  "relationships": [{"from": 1, "to": 7, "type": 2}],
  "relationshipRecords": [
    {"from": 7, "to": 3, "type": 16},
    {"from": 1, "to": 7, "type": 2},
    {"from": 7, "to": 1, "type": 3, "deleted": true},
    {"from": 6, "to": 999, "type": 300}
  ],
  "diagramFiles": [
    {"name": "BROKEN.DGX", "records": [
      {"type": 1, "payload": "00000000"}, {"type": 2, "payload": "0000"},
      {"type": 2, "payload": "000000"}, {"type": 50, "index": 1, "payload": "ff", "length": 414},
      {"type": 255}]},
    {"name": "CUT.DGX", "bytes": "010000000400000000"},
    {"name": "OVER.DGX", "highestSymbol": 12, "symbols": [
      {"ddId": 7, "name": "Other", "memoText": "x", "nameContinuation": "XY"},
      {"ddId": 88, "xpEnt": 9, "name": "Ghost", "major": 2, "minor": 30, "definition": 0}]}
  ],
  "files": [{"name": "notes.txt", "text": "kept as it is\n"}]
})";

Json ExportOf(const KivoSandbox& sandbox, const std::string& ency) {
    const KivoResult result = sandbox.Run({"export", ency});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return Json::parse(result.out);
}

// Imports `model` into `ency`, exports it, imports the export elsewhere and exports again.
void ExpectStableRoundTrip(const KivoSandbox& sandbox, const std::string& modelPath,
                           const std::string& first, const std::string& second,
                           Json* exported = nullptr) {
    const KivoResult imported = sandbox.Run({"import", first, modelPath});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const Json once = ExportOf(sandbox, first);
    const std::string again = sandbox.WriteFile("again.json", once.dump(2));
    const KivoResult reimported = sandbox.Run({"import", second, again});
    ASSERT_EQ(reimported.exitCode, 0) << reimported.err;
    EXPECT_EQ(ExportOf(sandbox, second), once);
    if (exported != nullptr) *exported = once;
}

const Json* FindEntity(const Json& model, unsigned ddId) {
    for (const Json& entity : model["entities"]) {
        if (entity["ddId"] == ddId) return &entity;
    }
    return nullptr;
}

TEST(RoundTrip, SampleExportsAsItsModel) {
    KivoSandbox sandbox;
    Json exported;
    ExpectStableRoundTrip(sandbox, SampleModelPath(), sandbox.Path("a"), sandbox.Path("b"),
                          &exported);
    const Json sample = Json::parse(ReadFile(SampleModelPath()));
    EXPECT_EQ(exported["identity"], sample["identity"]);
    ASSERT_EQ(exported["entities"].size(), sample["entities"].size());
    for (const Json& entity : sample["entities"]) {
        const Json* found = FindEntity(exported, entity["ddId"]);
        ASSERT_NE(found, nullptr) << entity;
        EXPECT_EQ(*found, entity);
    }
    EXPECT_EQ(exported["relationships"], sample["relationships"]);
    EXPECT_FALSE(exported.contains("relationshipRecords"));
    // Diagram files come back in their structure form, in name order.
    const auto byName = [](const Json& a, const Json& b) { return a["name"] < b["name"]; };
    Json sampleFiles = sample["diagramFiles"];
    std::sort(sampleFiles.begin(), sampleFiles.end(), byName);
    EXPECT_EQ(exported["diagramFiles"], sampleFiles);
    // A directory store keeps its diagram files in its folder.
    EXPECT_TRUE(Exists(sandbox.Path("a/ORDERS.DGX")));
}

TEST(RoundTrip, DamagedPartsSurvive) {
    KivoSandbox sandbox;
    Json exported;
    ExpectStableRoundTrip(sandbox, sandbox.WriteFile("damaged.json", kDamagedModel),
                          sandbox.Path("a"), sandbox.Path("b"), &exported);
    // The pair and the doubled record: one pair and one single record of the same kind.
    EXPECT_EQ(exported["relationships"], Json::parse(R"([{"from": 1, "to": 7, "type": 2}])"));
    EXPECT_EQ(exported["relationshipRecords"].size(), 4U);
    const Json* shared = FindEntity(exported, 4);
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->contains("sharedMemo"));
    EXPECT_EQ((*FindEntity(exported, 5))["memoHex"], "5b5b5b41005d5d5d0d0a");
    EXPECT_EQ((*FindEntity(exported, 6))["rawTypes"], true);
    EXPECT_EQ(exported["diagramFiles"][1]["bytes"], "010000000400000000");
    const Json damaged = Json::parse(kDamagedModel);
    EXPECT_EQ(exported["diagramFiles"][2], damaged["diagramFiles"][2]);
}

// The memo damage that verification's tests show it, each in an entity's memo and in a
// diagram file's symbol memo: whatever export makes of it, import takes back.
const char* const kDamagedMemos[] = {
    "x",                                             // no opening
    "[[[A",                                          // no closing
    "[[[NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN]]]\r\nx\r\n",
    "[[[A]]]x\r\n",                                 // no line after the name
    "[[[A]]]\r\nx\r\n[[[A]]]\r\ny\r\n",              // an attribute given twice
    "[[[A]]]\r\nx\r\n[[[a]]]\r\ny\r\n[[[B]]]\r\n1\r\n[[[B]]]\r\n2\r\n",  // several, case
    "[[[A]]]\r\n[[[B]]]\r\ny\r\n",                  // empty body
    "[[[A]]]\r\nabc[[[B]]]\r\ny\r\n",               // body into the next opening
    "[[[A]]]\r\nx",                                  // last body unended
    "[[[A]]]",                                       // closing at the end
    "[[[A\r\n[[[A\r\n",                              // damaged sections
    "",
};

TEST(RoundTrip, EveryDamagedMemoComesBack) {
    Json model =
        Json::parse(R"({"entities": [], "diagramFiles": [{"name": "M.DGX", "symbols": []}]})");
    unsigned ddId = 1;
    model["entities"].push_back({{"ddId", ddId++}, {"major", 1}, {"minor", 4}, {"name", "M"},
                                 {"memo", Json::array({Json::array({"DGX File Name", "M.DGX"})})}});
    for (const char* memo : kDamagedMemos) {
        model["entities"].push_back(
            {{"ddId", ddId}, {"major", 3}, {"minor", 15}, {"name", "D" + std::to_string(ddId)},
             {"memoText", memo}});
        // The file's symbol memo differs from the stored one, so that the file carries it.
        model["diagramFiles"][0]["symbols"].push_back(
            {{"ddId", ddId + 100}, {"major", 2}, {"minor", 30}, {"name", "S"},
             {"memoText", std::string(memo) + "[[[Z]]]\r\nz\r\n"}});
        ++ddId;
    }
    KivoSandbox sandbox;
    Json exported;
    ExpectStableRoundTrip(sandbox, sandbox.WriteFile("memos.json", model.dump(2)),
                          sandbox.Path("a"), sandbox.Path("b"), &exported);
    // A memo that names an attribute twice cannot be an attribute list: it stays its text.
    const Json* twice = FindEntity(exported, 6);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ((*twice)["memoText"], kDamagedMemos[4]) << *twice;
}

// A record whose payload no reader holds (verification stops reading there) makes the file
// a damaged one: export gives its bytes, and they come back as they were.
TEST(RoundTrip, RecordsNoReaderHoldsComeBackAsBytes) {
    Json model = Json::parse(R"({"entities": [{"ddId": 1, "major": 1, "minor": 4, "name": "L",
                                  "memo": [["DGX File Name", "L.DGX"]]}],
                                 "diagramFiles": [{"name": "L.DGX", "records": [
                                   {"type": 1, "payload": "00000000"}, {"type": 2, "payload": "0000"},
                                   {"type": 49}, {"type": 255}]}]})");
    model["diagramFiles"][0]["records"][2]["payload"] = std::string(2 * 513, '6');
    KivoSandbox sandbox;
    Json exported;
    ExpectStableRoundTrip(sandbox, sandbox.WriteFile("long.json", model.dump()),
                          sandbox.Path("a"), sandbox.Path("b"), &exported);
    EXPECT_TRUE(exported["diagramFiles"][0].contains("bytes")) << exported["diagramFiles"];
}

// What repair makes of the damaged encyclopedia is an encyclopedia export and import keep.
TEST(RoundTrip, ARepairedEncyclopediaComesBack) {
    KivoSandbox sandbox;
    const std::string first = sandbox.Path("a");
    ASSERT_EQ(sandbox.Run({"import", first, sandbox.WriteFile("damaged.json", kDamagedModel)})
                  .exitCode,
              0);
    const KivoResult repaired = sandbox.Run({"verify", first, "--repair"});
    ASSERT_NE(repaired.exitCode, 64) << repaired.err;
    const Json once = ExportOf(sandbox, first);
    const std::string second = sandbox.Path("b");
    const KivoResult reimported =
        sandbox.Run({"import", second, sandbox.WriteFile("again.json", once.dump(2))});
    ASSERT_EQ(reimported.exitCode, 0) << reimported.err;
    EXPECT_EQ(ExportOf(sandbox, second), once);
}

// A verified encyclopedia holds the store's error log and the verification log: export
// gives them as files, and import takes them back.
TEST(RoundTrip, LogsOfAVerifiedEncyclopediaComeBack) {
    KivoSandbox sandbox;
    const std::string first = sandbox.Path("a");
    ASSERT_EQ(sandbox.Run({"import", first, SampleModelPath()}).exitCode, 0);
    ASSERT_EQ(sandbox.Run({"verify", first, "--log"}).exitCode, 0);
    const Json once = ExportOf(sandbox, first);
    std::vector<std::string> names;
    for (const Json& file : once["files"]) names.push_back(file["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"error.log", "kivoverify.log"}));
    const std::string second = sandbox.Path("b");
    const KivoResult reimported =
        sandbox.Run({"import", second, sandbox.WriteFile("again.json", once.dump(2))});
    ASSERT_EQ(reimported.exitCode, 0) << reimported.err;
    EXPECT_EQ(ExportOf(sandbox, second), once);
}

TEST(RoundTrip, NamedStoreKeepsItsKindAndName) {
    KivoSandbox sandbox;
    const std::string model = sandbox.WriteFile(
        "named.json", R"({"store": {"kind": "named", "name": "Orders"},
                          "entities": [{"ddId": 1, "major": 1, "minor": 4, "name": "D",
                                        "memo": [["DGX File Name", "D.DGX"]]}],
                          "diagramFiles": [{"name": "D.DGX", "symbols": []}]})");
    const std::string database = sandbox.Path("orders.db");
    const KivoResult imported = sandbox.Run({"import", database, model});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_NE(ReadFile(sandbox.SettingsFile()).find("Orders="), std::string::npos);
    Json once = ExportOf(sandbox, database);
    EXPECT_EQ(once["store"], Json::parse(R"({"kind": "named", "name": "Orders"})"));

    // The same content under another name, in another database.
    once["store"]["name"] = "Copy";
    const std::string copy = sandbox.Path("copy.db");
    const KivoResult reimported = sandbox.Run({"import", copy, sandbox.WriteFile("copy.json", once.dump())});
    ASSERT_EQ(reimported.exitCode, 0) << reimported.err;
    EXPECT_EQ(ExportOf(sandbox, copy), once);
}

TEST(RoundTrip, FilesViaStoreStayInTheDatabase) {
    KivoSandbox sandbox;
    const std::string model = sandbox.WriteFile(
        "via.json", R"({"store": {"kind": "directory", "filesViaStore": true},
                        "diagramFiles": [{"name": "D.DGX", "symbols": []}]})");
    Json exported;
    ExpectStableRoundTrip(sandbox, model, sandbox.Path("v1"), sandbox.Path("v2"), &exported);
    EXPECT_EQ(exported["store"]["filesViaStore"], true);
    EXPECT_FALSE(Exists(sandbox.Path("v1/D.DGX")));
}

}  // namespace
}  // namespace kivotest

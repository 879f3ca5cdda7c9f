/*
 * Turns a JSON model into a store on disk and reads back what that store holds, for the editor
 * tests. SetUp fixes the store's path and captures report lines, but the store exists only after
 * CreateEncyclopedia, which parses, checks and writes the model and then attaches the result. Each
 * reading loads the whole store afresh, so it shows what was saved and not what an open window
 * holds. Verification needs the string table that SetUp sets.
 */
#include "tests/editors/editor_fixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "cli/model/content_builder.h"
#include "cli/model/model_check.h"
#include "cli/model/model_reader.h"
#include "frame/host/kivo_store.h"
#include "frame/kivoverify.h"
#include "host/design/report_window.h"
#include "host/store/encyclopedia.h"
#include "host/strings/string_table.h"

namespace editortest {

namespace {

// A failed read is recorded as a test failure but still returns the content, so the callers go on
// and search whatever was read.
kivohost::EncyclopediaContent ReadContent(const std::string& ency) {
    kivohost::EncyclopediaContent content;
    std::string error;
    EXPECT_TRUE(kivohost::ReadEncyclopedia({false, ency}, &content, &error)) << error;
    return content;
}

}  // namespace

std::string BuildDir() {
    const char* dir = std::getenv("KIVO_BUILD_DIR");
    return dir != nullptr ? dir : ".";
}

// A missing or malformed sample file makes the parser throw, which ends the test that asked for
// it.
Json SampleModel() {
    std::ifstream file(std::string(KIVO_SOURCE_DIR) + "/examples/sample-model.json");
    return Json::parse(file);
}

// The file name goes both into the entity's memo and into the list of diagram files, and the two
// must match for the diagram to find its file. An empty name leaves the memo empty and adds no
// file.
void AddBareDiagram(Json* model, DdId ddId, const std::string& fileName) {
    Json memo = Json::array();
    if (!fileName.empty()) {
        memo.push_back({"DGX File Name", fileName});
        (*model)["diagramFiles"].push_back({{"name", fileName}, {"symbols", Json::array()}});
    }
    (*model)["entities"].push_back({{"ddId", ddId},
                                    {"major", 1},
                                    {"minor", 10},
                                    {"name", "Bare " + std::to_string(ddId)},
                                    {"memo", memo}});
}

// A failed assertion here keeps the test body from running, though TearDown still runs.
void EditorFixture::SetUp() {
    ASSERT_FALSE(folder_.path().empty());
    ASSERT_TRUE(kivohost::SetStringTableFile(BuildDir() + "/numbered.strings"));
    kivohost::SetReportSink([this](const std::string& line) { reportLines_.push_back(line); });
    ency_ = folder_.Path("ency");
}

// The result of the close is ignored, since a test may have closed the databases already. The sink
// must be dropped because it captures this fixture, which is destroyed after the test.
void EditorFixture::TearDown() {
    Close_dB3_Databases(0);
    kivohost::SetReportSink({});
}

void EditorFixture::CreateEncyclopedia(const Json& model) { WriteModelEncyclopedia(model, ency_); }

void WriteModelEncyclopedia(const Json& model, const std::string& ency) {
    const kivocli::Model parsed = kivocli::ReadModel(model);
    kivocli::CheckModel(parsed);
    const kivohost::EncyclopediaContent content = kivocli::BuildContent(parsed);
    const kivohost::EncyclopediaLocation where{false, ency};
    std::string error;
    ASSERT_TRUE(kivohost::CreateEncyclopedia(
        where, content.kind == kivohost::StoreKind::kDirectoryFilesViaStore, &error))
        << error;
    // Everything is written between Begin and Commit, and the store is attached only after the
    // commit. A failed assertion returns from this function alone, so the calling test goes on
    // unless it checks for the failure.
    kivohost::EncyclopediaWriter writer;
    ASSERT_TRUE(writer.Begin(where, &error)) << error;
    ASSERT_TRUE(writer.WriteCounters(content.identityCounter0, content.identityCounter1, &error));
    for (const auto& memo : content.memos)
        ASSERT_TRUE(writer.WriteMemo(memo.reference, memo.text, &error)) << error;
    for (const auto& entity : content.entities)
        ASSERT_TRUE(writer.WriteEntity(entity.record, entity.memoReference, &error)) << error;
    for (const auto& relationship : content.relationships)
        ASSERT_TRUE(writer.WriteRelationship(relationship, &error)) << error;
    for (const auto& file : content.files)
        ASSERT_TRUE(writer.WriteFile(file.name, file.bytes, &error)) << error;
    ASSERT_TRUE(writer.Commit(&error)) << error;
    ASSERT_TRUE(kivohost::AttachEncyclopedia(where, &error)) << error;
}

int VerifyEncyclopedia(const std::string& ency) {
    std::vector<unsigned char> tableA(kHostTableASize);
    std::vector<unsigned char> tableB(kHostTableBSize);
    char path[kStorePathSize] = {};
    // The buffer starts zeroed and at most its size less two is copied, so the path stays
    // terminated even when a longer one is cut.
    std::strncpy(path, ency.c_str(), sizeof path - 2);
    return KivoVerify(path, 0, nullptr, 0, 0, nullptr, tableA.data(), tableB.data());
}

std::int32_t EditorFixture::StoredTimeStamp(DdId ddId) const {
    for (const auto& entity : ReadContent(ency_).entities) {
        if (entity.record.ddId == ddId) return entity.record.timeStamp;
    }
    ADD_FAILURE() << "no entity " << ddId;
    return 0;
}

// Goes from the entity to its memo by the memo reference. A missing entity and a reference that
// matches no memo both end in the failure below.
std::string EditorFixture::StoredMemo(DdId ddId) const {
    const kivohost::EncyclopediaContent content = ReadContent(ency_);
    for (const auto& entity : content.entities) {
        if (entity.record.ddId != ddId) continue;
        for (const auto& memo : content.memos) {
            if (memo.reference == entity.memoReference) return memo.text;
        }
    }
    ADD_FAILURE() << "no memo of " << ddId;
    return {};
}

// Looks among the files read with the store first, then in the folder. Binary mode keeps the \r\n
// of the memos intact for comparison. A file found in neither place gives an empty string and no
// test failure.
std::string EditorFixture::DiagramFile(const std::string& name) const {
    for (const auto& file : ReadContent(ency_).files) {
        if (file.name == name) return file.bytes;
    }
    std::ifstream file(ency_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace editortest

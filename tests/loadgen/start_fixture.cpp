/*
 * Gives tests a whole start of the load generator: a store on disk, a settings file, the call that
 * starts the run, and the log texts and store check to look at afterwards. WriteStore builds and
 * attaches the store, and WriteRunSettings points the run at the log folder made by SetUp, so both
 * belong before Start. The run isn't the fixture's own but the one CurrentLoadRun returns, so
 * TearDown has to stop its timer and release it.
 */
#include "tests/loadgen/start_fixture.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "frame/host/kivo_store.h"
#include "frame/kivoverify.h"
#include "host/metamodel/metamodel.h"
#include "host/store/encyclopedia.h"
#include "loadgen/run/current_run.h"
#include "loadgen/run/run_release.h"
#include "loadgen/run/timer_tick.h"

namespace loadgentest {

const std::vector<StoreEntity> kSmallStore = {
    {kMajorDiagram, kFkDiagramType, "Orders", 101},
    {kMajorDiagram, kPlainDiagramType, "Overview", 102},
    {kMajorDiagram, kFkDiagramType, "Stock", 103},
    {kMajorSymbol, kSymbolType, "Order box", 201},
    {kMajorDefinition, kDefinitionType, "Customer", 301},
    {kMajorDefinition, kUnknownDefinitionType, "Legacy", 302},
};

std::string OnlySessionsOf(const std::string& sections) {
    std::string settings;
    for (const char* kind : {"Diagram", "Definition", "Browser", "Refresh", "AddDefinition",
                             "DeleteDefinition", "FKProp"}) {
        // The brackets keep Definition from matching inside AddDefinition, so a section passed in
        // must have its header written exactly like this. Without Sessions=0 the kinds left out
        // would run with a default count or one kept from an earlier start.
        const std::string section = std::string("[") + kind + "]\n";
        if (sections.find(section) == std::string::npos) settings += section + "Sessions=0\n";
    }
    return settings + sections;
}

StartFixture::StartFixture() : LoadGenFixture(CurrentLoadRun()) {}

void StartFixture::SetUp() {
    LoadGenFixture::SetUp();
    storeFolder_ = folder_.Path("ency");
    std::filesystem::create_directories(folder_.Path("logs"));
    logFolder_ = folder_.Path("logs") + "/";
}

void StartFixture::TearDown() {
    // The timer goes first, while the state still holds its window, so that it can't tick for a
    // released run; the base class comes last.
    if (run_.state.clock != 0) KillTimer(run_.state.window, kLoadTimerId);
    ReleaseRun(run_);
    Close_dB3_Databases(0);
    LoadGenFixture::TearDown();
}

void StartFixture::WriteStore(const std::vector<StoreEntity>& entities,
                              const std::vector<kivohost::RawRelationship>& relationships) {
    const kivohost::EncyclopediaLocation where{false, storeFolder_};
    std::string error;
    ASSERT_TRUE(kivohost::CreateEncyclopedia(where, false, &error)) << error;
    kivohost::EncyclopediaWriter writer;
    ASSERT_TRUE(writer.Begin(where, &error)) << error;
    ASSERT_TRUE(writer.WriteCounters(1000, 0, &error)) << error;
    for (const StoreEntity& entity : entities) {
        // A fatal failure inside a helper ends just the helper. This wrapper ends WriteStore too,
        // before a partial store is committed.
        ASSERT_NO_FATAL_FAILURE(kivotest::WriteTestEntity(writer, entity));
    }
    for (const kivohost::RawRelationship& relationship : relationships) {
        ASSERT_TRUE(writer.WriteRelationship(relationship, &error)) << error;
    }
    ASSERT_TRUE(writer.Commit(&error)) << error;
    ASSERT_TRUE(kivohost::AttachEncyclopedia(where, &error)) << error;
}

void StartFixture::WriteRunSettings(const std::string& lines) {
    // The given lines follow the General keys directly, so keys at their start belong to General
    // until another header comes.
    WriteSettings("[General]\nLogFolder=" + logFolder_ + "\n" + lines);
}

int StartFixture::Start(const char* runName, ControlBlock* cb) {
    return KivoLoadGeneration(kTestWindow, kivohost::DefinitionTypeTable(), 0,
                              cb != nullptr ? cb : KIVODBIO_GetControlBlock(), runName);
}

int StartFixture::VerifyErrors() {
    char path[kStorePathSize] = {};
    storeFolder_.copy(path, sizeof path - 1);
    std::vector<unsigned char> tableA(kHostTableASize);
    std::vector<unsigned char> tableB(kHostTableBSize);
    reportLines_.clear();
    return KivoVerify(path, 0, nullptr, 0, 0, nullptr, tableA.data(), tableB.data());
}

int StartFixture::CountRunLogLines(const std::string& part) const {
    int count = 0;
    for (const std::string& text : RunLogTexts()) {
        if (text.find(part) != std::string::npos) ++count;
    }
    return count;
}

std::vector<std::string> StartFixture::RunLogTexts(const std::string& runName) const {
    std::vector<std::string> texts;
    for (const std::string& line : SplitCrLfLines(ReadLog(runName + ".LOG"))) {
        // Drops everything up to the first blank. Without a blank, find returns npos, npos + 1
        // wraps to 0 and the whole line is kept.
        texts.push_back(line.substr(line.find(' ') + 1));
    }
    return texts;
}

}  // namespace loadgentest

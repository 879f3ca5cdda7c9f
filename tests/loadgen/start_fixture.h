// A load-generation fixture with a small encyclopedia of the test's own, attached as the
// host's open one, and the start called as the host calls it.
#pragma once

#include <string>
#include <vector>

#include "frame/host/records.h"
#include "frame/host/win32.h"
#include "host/store/encyclopedia.h"
#include "tests/store/test_entity.h"
#include "tests/loadgen/load_gen_fixture.h"

namespace loadgentest {

// Types of the host's metamodel.
constexpr int kFkDiagramType = 4;
constexpr int kPlainDiagramType = 10;
constexpr int kSymbolType = 28;
constexpr int kDefinitionType = 15;
// A definition type the metamodel does not know, so no definition of it may be created.
constexpr int kUnknownDefinitionType = 1300;

using StoreEntity = kivotest::TestEntity;

// Three diagrams (two of FK type), a symbol, a definition of a known and one of an unknown
// type.
extern const std::vector<StoreEntity> kSmallStore;

// Settings sections that give every kind of session none but the kinds whose sections
// `sections` holds (each with its Sessions line); those follow.
std::string OnlySessionsOf(const std::string& sections);

class StartFixture : public LoadGenFixture {
protected:
    StartFixture();

    void SetUp() override;
    void TearDown() override;

    // Creates the encyclopedia with these entities (and their memos) and relationship records,
    // and attaches it.
    void WriteStore(const std::vector<StoreEntity>& entities,
                    const std::vector<kivohost::RawRelationship>& relationships = {});
    // Verifies the encyclopedia (verify only, its report in reportLines_); the error count.
    int VerifyErrors();
    // How many lines of the run log contain `part`.
    int CountRunLogLines(const std::string& part) const;
    // KIVOLOADGN.INI with the log folder "logs" and these further lines.
    void WriteRunSettings(const std::string& lines);
    // KivoLoadGeneration on the attached encyclopedia (or on `cb`).
    int Start(const char* runName = "run1", ControlBlock* cb = nullptr);
    // The run log's lines without the time text that begins each.
    std::vector<std::string> RunLogTexts(const std::string& runName = "run1") const;

    std::string storeFolder_;
};

inline constexpr HWND kTestWindow = 1;

}  // namespace loadgentest

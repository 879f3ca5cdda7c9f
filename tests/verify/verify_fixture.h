// A small encyclopedia in a temporary folder, the numbered string table, host settings of
// the test's own, and the report lines captured, for tests of verification.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/host/records.h"
#include "tests/store/test_entity.h"
#include "verify/run/run_options.h"
#include "verify/run/verify_pass.h"

namespace verifytest {

// Diagram, symbol and definition types of the host's metamodel.
constexpr int kDiagramType = 4;
constexpr int kOtherDiagramType = 10;
constexpr int kSymbolType = 28;
constexpr int kDefinitionType = 15;

using kivotest::TestEntity;

class VerifyFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The encyclopedia's content, written by WriteEncyclopedia.
    void AddEntity(const TestEntity& entity) { entities_.push_back(entity); }
    // Both records of a relationship: (from, to, type) and (to, from, type ^ 1).
    void AddRelationship(DdId from, DdId to, int type);
    // A symbol and its relationship to each of the given diagrams.
    void AddSymbolOn(DdId symbol, const std::string& name, const std::vector<DdId>& diagrams);
    void SetCounters(std::uint32_t first, std::uint32_t second);
    // The encyclopedia keeps its files inside its database, with these files in it.
    void KeepFilesInStore() { filesInStore_ = true; }
    void AddStoreFile(const std::string& name, const std::string& bytes) {
        storeFiles_.push_back({name, bytes});
    }
    // Forgets the entities and relationships, for the next encyclopedia.
    void ResetEntities() {
        entities_.clear();
        relationships_.clear();
    }
    // Creates the encyclopedia (a directory store) and attaches it as the host's open one.
    void WriteEncyclopedia();

    void SetSetting(const std::string& key, const std::string& value);

    // A pass as a scan hands one to its checks, for calling a check directly: options_ as the
    // test sets them (they may change while it lives; no repair unless asked for) and every
    // work table allocated. It replaces the pass started before, if any.
    VerifyPass& StartPass();

    // KivoVerify on the encyclopedia, with host tables of the fixture.
    int RunVerify(int repair, const char* title = nullptr, int logToFile = 0,
                  const char* logName = nullptr, int endReportFlag = 0);

    // Report lines that begin with the text.
    int CountLines(const std::string& prefix) const;
    // Error and warning lines of message `number`: four spaces, then
    // Numbered(kMsgErrorLine, number) (or kMsgWarningLine), then its arguments.
    int CountErrors(int number) const;
    int CountWarnings(int number) const;
    // The first line that begins with the text, or "" when none does.
    std::string FirstLine(const std::string& prefix) const;
    // The names of the diagrams of one type, in store order.
    std::vector<std::string> DiagramNames(int type) const;
    std::string ReadFileBytes(const std::string& path) const;

    std::string folder_;       // the encyclopedia's folder, without trailing separator
    std::string workFolder_;   // the temporary folder holding it
    std::vector<std::string> lines_;
    char path_[kStorePathSize] = {};
    std::vector<unsigned char> tableA_;
    std::vector<unsigned char> tableB_;
    RunOptions options_;
    std::unique_ptr<VerifyPass> pass_;  // after options_, which it refers to

private:
    struct Relationship {
        DdId from;
        DdId to;
        int type;
    };
    std::vector<TestEntity> entities_;
    std::vector<Relationship> relationships_;
    bool filesInStore_ = false;
    std::vector<std::pair<std::string, std::string>> storeFiles_;
    std::uint32_t counter0_ = 1000;
    std::uint32_t counter1_ = 0;
};

std::string BuildDir();

// What a command run in a shell printed (standard output and error) and its exit status
// (-1 when it did not exit normally).
struct CommandOutcome {
    int status;
    std::string output;
};
CommandOutcome RunShellCommand(const std::string& command);

}  // namespace verifytest

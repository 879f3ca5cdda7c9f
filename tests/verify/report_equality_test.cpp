// The indexes and per-pass caches of the verification must not change one line of a report:
// each damaged encyclopedia here is verified, and repaired, once with the plain linear
// searches and once with the indexes, from the same copy, and the report lines and the
// verification log must be the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/messages.h"
#include "host/store/encyclopedia.h"
#include "tests/verify/verify_fixture.h"
#include "verify/relationships/relationship_counts.h"
#include "verify/run/verify_run.h"

namespace verifytest {
namespace {

using nlohmann::json;

constexpr int kHubTables = 3 * kHubRecordReads;
constexpr DdId kHub = 10;
constexpr DdId kFirstTable = 100;
constexpr DdId kFirstDiagram = 5000;
constexpr DdId kFirstSymbol = 10000;
constexpr int kDiagrams = 3;
constexpr int kSymbolsPerDiagram = 12;
constexpr int kDataStoreType = 22;
constexpr int kTableSymbolType = 423;
constexpr int kRelDiagramSymbol = 2;
constexpr int kRelSymbolDefinition = 16;
constexpr int kRelKeptIn = 44;
constexpr int kRelTypeFaulty = 195;
constexpr DdId kMissing = 4000;         // below the counter, no entity
constexpr DdId kBeyondCounter = 90000;  // above every entity, so above the counter

std::string Guid(unsigned value) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012X", value);
    return text;
}

// A memo as the model gives it: [["name", "value"], ...].
json Memo(std::initializer_list<std::pair<const char*, std::string>> attributes) {
    json memo = json::array();
    for (const auto& [name, value] : attributes) memo.push_back(json::array({name, value}));
    return memo;
}

// A data store that every table is kept in, its tables shown on a few diagrams, and faults
// of each kind that the indexes serve spread through them: relationship records to the hub
// missing or repeated, tables sharing a memo or a GUID, symbols missing from their diagram's
// file, and symbols whose file holds fewer values than the store. Some symbols also keep a
// deleted record to a diagram before their own, marked as a directory store keeps it, which
// no lookup of the symbol's records may deliver. A few records are faulty in themselves: of
// an invalid type, to an entity that does not exist, to an identifier beyond the counter.
json DamagedHubModel() {
    json entities = json::array();
    json relationships = json::array();
    json records = json::array();
    entities.push_back({{"ddId", kHub}, {"major", kMajorDefinition}, {"minor", kDataStoreType},
                        {"name", "Hub Store"},
                        {"memo", Memo({{"Description", "hub"}, {"GUID", Guid(kHub)}})}});
    for (int t = 0; t < kHubTables; ++t) {
        const DdId table = kFirstTable + t;
        const std::string name = "Table " + std::to_string(t);
        json entity = {{"ddId", table}, {"major", kMajorDefinition}, {"minor", kDefinitionType},
                       {"name", name}};
        if (t % 17 == 4) {
            entity["sharedMemo"] = "shared" + std::to_string(t % 2);
            entity["memo"] = Memo({{"Description", "shared"}, {"GUID", Guid(900 + t % 2)}});
        } else {
            const unsigned guid = t % 13 == 6 ? kFirstTable : table;
            entity["memo"] =
                Memo({{"Description", "t"}, {"Kept In", "Hub Store"}, {"GUID", Guid(guid)}});
        }
        entities.push_back(entity);
        const json keptIn = {{"from", table}, {"to", kHub}, {"type", kRelKeptIn}};
        if (t % 11 == 3) {
            records.push_back(keptIn);
        } else {
            relationships.push_back(keptIn);
        }
        if (t % 11 == 5) records.push_back({{"from", kHub}, {"to", table}, {"type", kRelKeptIn ^ 1}});
    }
    // Stored against the order of their ends, so that a walk in any other order than the
    // store's reports them in another order.
    for (int t = kHubTables - 1; t >= 0; --t) {
        const DdId table = kFirstTable + t;
        if (t % 19 == 8) {
            records.push_back({{"from", table}, {"to", kHub}, {"type", kRelTypeFaulty}});
        }
        if (t % 23 == 9) {
            records.push_back({{"from", table}, {"to", kMissing}, {"type", kRelKeptIn}});
        }
        if (t % 29 == 10) {
            records.push_back({{"from", table}, {"to", kBeyondCounter}, {"type", kRelKeptIn}});
        }
    }
    json files = json::array();
    for (int d = 0; d < kDiagrams; ++d) {
        const DdId diagram = kFirstDiagram + d;
        const std::string fileName = "D" + std::to_string(d) + ".DGX";
        entities.push_back({{"ddId", diagram}, {"major", kMajorDiagram}, {"minor", kDiagramType},
                            {"name", "Diagram " + std::to_string(d)},
                            {"memo", Memo({{"DGX File Name", fileName}, {"GUID", Guid(diagram)}})}});
        json symbols = json::array();
        for (int k = 0; k < kSymbolsPerDiagram; ++k) {
            const int n = d * kSymbolsPerDiagram + k;
            const DdId symbol = kFirstSymbol + n;
            const DdId table = kFirstTable + n % kHubTables;
            entities.push_back({{"ddId", symbol}, {"major", kMajorSymbol},
                                {"minor", kTableSymbolType}, {"name", "Table " + std::to_string(n)},
                                {"definition", table},
                                {"memo", Memo({{"Fill Color", "White"}, {"Line Width", "1"}})}});
            relationships.push_back({{"from", diagram}, {"to", symbol}, {"type", kRelDiagramSymbol}});
            relationships.push_back({{"from", symbol}, {"to", table}, {"type", kRelSymbolDefinition}});
            if (n % 9 == 7) {
                records.push_back({{"from", symbol},
                                   {"to", kFirstDiagram - 1},
                                   {"type", kRelSymbolToDiagram},
                                   {"deleted", true}});
            }
            if (n % 7 == 2) continue;
            json inFile = {{"ddId", symbol}};
            if (n % 5 == 1) inFile["memo"] = Memo({{"Fill Color", ""}, {"Line Width", ""}});
            symbols.push_back(inFile);
        }
        files.push_back({{"name", fileName}, {"symbols", symbols}});
    }
    return {{"entities", entities},
            {"relationships", relationships},
            {"relationshipRecords", records},
            {"diagramFiles", files}};
}

// Runs differ in their clock only: the times they write are left out of the comparison.
std::string WithoutTimes(const std::string& text) {
    static const std::regex kTime(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    return std::regex_replace(text, kTime, "<time>");
}

struct Outcome {
    int result;
    std::vector<std::string> lines;
    std::string log;
};

class ReportEqualityTest : public VerifyFixture {
protected:
    // Creates the encyclopedia to compare on from a model, with the built kivo command.
    void ImportPristine(const json& model) {
        const std::string modelFile = workFolder_ + "/model.json";
        std::ofstream(modelFile) << model.dump();
        const CommandOutcome outcome = RunShellCommand(BuildDir() + "/kivo --settings " +
                                                       workFolder_ + "/kivo.ini import " +
                                                       Pristine() + " " + modelFile);
        ASSERT_EQ(outcome.status, 0) << outcome.output;
    }

    // Creates the encyclopedia to compare on with kivo generate.
    void GeneratePristine(const std::string& arguments) {
        std::error_code ignored;
        std::filesystem::remove_all(Pristine(), ignored);
        const CommandOutcome outcome =
            RunShellCommand(BuildDir() + "/kivo --settings " + workFolder_ + "/kivo.ini generate " +
                            Pristine() + " " + arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.output;
    }

    std::string Pristine() const { return workFolder_ + "/pristine"; }

    // Verifies (or repairs) a fresh copy of the pristine encyclopedia.
    Outcome VerifyCopy(bool plain, int repair) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        std::filesystem::copy(Pristine(), folder_, std::filesystem::copy_options::recursive);
        std::string error;
        EXPECT_TRUE(kivohost::AttachEncyclopedia({false, folder_}, &error)) << error;
        lines_.clear();
        std::memset(path_, 0, sizeof path_);
        std::strncpy(path_, folder_.c_str(), sizeof path_ - 2);
        const int result = RunVerification(path_, repair, "equality", 0, 1, "equality.log",
                                           tableA_.data(), tableB_.data(), plain);
        std::vector<std::string> lines;
        for (const std::string& line : lines_) lines.push_back(WithoutTimes(line));
        return {result, lines, WithoutTimes(ReadFileBytes(folder_ + "/equality.log"))};
    }

    // Both ways of searching, verify and repair, give the same outcome.
    void ExpectSameReports() {
        for (const int repair : {0, 1}) {
            SCOPED_TRACE(repair != 0 ? "repair" : "verify");
            const Outcome plain = VerifyCopy(true, repair);
            const Outcome indexed = VerifyCopy(false, repair);
            EXPECT_EQ(indexed.result, plain.result);
            EXPECT_EQ(indexed.lines, plain.lines);
            EXPECT_EQ(indexed.log, plain.log);
        }
    }
};

TEST_F(ReportEqualityTest, DamagedHubModel) {
    ASSERT_NO_FATAL_FAILURE(ImportPristine(DamagedHubModel()));
    VerifyCopy(true, 0);
    // Each kind of fault is found, so that the comparison covers the lines it brings.
    const int faults[] = {kMsgRelTypeInvalid,      kMsgRelToEndMissing,
                          kMsgRelIdRange,          kMsgReverseRelMissing,
                          kMsgReverseRelRepeated,  kMsgSharedMemoReference,
                          kMsgSharedGuid,          kMsgStraySymbol,
                          kMsgDiagramPropertySummary};
    for (const int number : faults) {
        EXPECT_GT(CountErrors(number), 0) << number;
    }
    ExpectSameReports();
}

// Generated repositories with faults of every kind, spread by the generator's seed.
TEST_F(ReportEqualityTest, GeneratedDamagedRepositories) {
    const char* const cases[] = {
        "--diagrams 3 --symbols-per-diagram 6 --definitions 100 --damage 0.05 --seed 3",
        "--diagrams 4 --symbols-per-diagram 5 --definitions 150 --damage 0.1 --seed 11",
        // Among others, connection records that lead elsewhere than the connected symbol.
        "--diagrams 8 --symbols-per-diagram 6 --definitions 80 --damage 0.2 --seed 3",
    };
    for (const char* arguments : cases) {
        SCOPED_TRACE(arguments);
        ASSERT_NO_FATAL_FAILURE(GeneratePristine(arguments));
        ExpectSameReports();
    }
}

}  // namespace
}  // namespace verifytest

// The sample encyclopedia of examples/ (or a model changed from it) in a temporary folder,
// attached as the host's open one, with the numbered string table for verification and the
// report lines captured; and readings of what the store and the diagram files then hold.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame/host/records.h"
#include "tests/platform/temp_folder.h"

namespace editortest {

using Json = nlohmann::ordered_json;

// Diagrams of the sample, each with its file and symbols in file order.
constexpr DdId kOrdersDiagram = 101;   // type 4, ORDERS.DGX: symbols 301, 302, 303, 304
constexpr DdId kHandlingDiagram = 102; // type 10, HANDLING.DGX: 311, 312, 313, 314
constexpr DdId kSampleDefinition = 201;

// The sample model as JSON.
Json SampleModel();
// Creates the encyclopedia at the folder `ency` from the model (as `kivo import` does) and
// attaches it as the host's open one; failures are test failures.
void WriteModelEncyclopedia(const Json& model, const std::string& ency);
// KivoVerify, verify only, on the encyclopedia at `ency`: the error count of the pass (-1 when
// the pass failed). Needs a string table.
int VerifyEncyclopedia(const std::string& ency);
// Adds a diagram of type 10 to the model: with a file of no symbols when fileName is not
// empty, else without a file.
void AddBareDiagram(Json* model, DdId ddId, const std::string& fileName);

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the encyclopedia from the model and attaches it.
    void CreateEncyclopedia(const Json& model);
    int Verify() { return VerifyEncyclopedia(ency_); }

    std::int32_t StoredTimeStamp(DdId ddId) const;
    std::string StoredMemo(DdId ddId) const;
    // A diagram file, from the folder or from inside the database.
    std::string DiagramFile(const std::string& name) const;

    TempFolder folder_;
    std::string ency_;
    std::vector<std::string> reportLines_;
};

std::string BuildDir();

}  // namespace editortest

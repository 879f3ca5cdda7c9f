/*
 * Gives a test an encyclopedia with one diagram and a started pass, and reads back what the pass
 * did to the store and the report. Entities and relationships are added first, then the
 * encyclopedia is written, then OpenStore is called. TearDown closes the store before the base
 * fixture cleans up.
 */
#include "tests/diagrams/connections_fixture.h"

#include <cstdint>

#include "frame/host/kivo_store.h"

namespace diagramtest {

namespace {
constexpr int kTestTag = 9999;
}

void DiagramStoreFixture::SetUp() {
    VerifyFixture::SetUp();
    StartPass();
    AddEntity({kMajorDiagram, verifytest::kDiagramType, "Diagram", kDiagramId});
}

void DiagramStoreFixture::TearDown() {
    if (storeOpen_) Close_dB3_Databases(kTestTag);
    VerifyFixture::TearDown();
}

void DiagramStoreFixture::OpenStore() {
    // A failed opening returns here, so storeOpen_ stays false and TearDown does not close a store
    // that never opened.
    ASSERT_EQ(Open_dB3_Databases(folder_.c_str(), 0, 0, kTestTag), 0);
    storeOpen_ = true;
}

std::vector<DdId> DiagramStoreFixture::RelatedEnds(DdId from, int type) const {
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    std::vector<DdId> ends;
    DdId keyEnd = from;
    DdId otherEnd = 0;
    std::uint16_t relType = static_cast<std::uint16_t>(type);
    int result = KIVODBIO_FirstRelationship(controlBlock, &otherEnd, &relType, &keyEnd, 0,
                                            nullptr, kRelModeByType, kTestTag);
    while (result == 0) {
        ends.push_back(otherEnd);
        // The type is handed over by address, so it is set afresh before each step to keep the
        // walk on the type asked for.
        relType = static_cast<std::uint16_t>(type);
        result = KIVODBIO_NextRelationship(controlBlock, &otherEnd, &relType, &keyEnd, 0, nullptr,
                                           kRelModeByType, kTestTag);
    }
    KIVODBIO_DoneRelationship(controlBlock, &otherEnd, &relType, &keyEnd, 0, nullptr,
                              kRelModeByType, kTestTag);
    return ends;
}

std::string DiagramStoreFixture::Report() const {
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    return text;
}

}  // namespace diagramtest

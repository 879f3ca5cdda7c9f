// An encyclopedia opened as the entity scan has it open while it verifies diagram files, with
// a fresh pass started, for the tests of the connection pass and the stray-symbol search.
#pragma once

#include <string>
#include <vector>

#include "frame/host/records.h"
#include "tests/verify/verify_fixture.h"

namespace diagramtest {

constexpr DdId kDiagramId = 10;

class DiagramStoreFixture : public verifytest::VerifyFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the store of the encyclopedia that WriteEncyclopedia wrote.
    void OpenStore();
    // The other ends of the live relationships of `type` from `from`.
    std::vector<DdId> RelatedEnds(DdId from, int type) const;
    // A path of a file in the encyclopedia's folder.
    std::string FilePath(const std::string& name) const { return folder_ + "/" + name; }
    // The report lines, joined by line ends.
    std::string Report() const;

private:
    bool storeOpen_ = false;
};

}  // namespace diagramtest

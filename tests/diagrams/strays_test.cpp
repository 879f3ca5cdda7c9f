// The stray-symbol search: symbols that the store places on a diagram but its file lacks.
#include <gtest/gtest.h>

#include <string>

#include "frame/host/kivo_design.h"
#include "tests/diagrams/connections_fixture.h"
#include "tests/numbered_message.h"
#include "verify/diagrams/xpent_map.h"
#include "verify/symbols/stray_symbols.h"

namespace diagramtest {
namespace {

// Checks the search that compares the symbols related to a diagram in the store with those entered
// in the pass's xpEnt map. The tests place entities on the diagram, write the encyclopedia and
// open the store before Run starts the search. Run empties the collected lines first, so Report
// shows one search alone; it does not empty the delete queue. kAbsent gets a relationship but no
// entity.
constexpr DdId kHeld = 101;
constexpr DdId kStray = 102;
constexpr DdId kDefinition = 201;
constexpr DdId kAbsent = 301;

class StraysTest : public DiagramStoreFixture {
protected:
    void SetUp() override {
        DiagramStoreFixture::SetUp();
        PlaceOnDiagram(kHeld, "Held");
        // Enters the symbol as xpEnt 1, as if the file had held it; without this entry kHeld would
        // itself be a stray.
        pass_->xpEntMap->symbol[1] = kHeld;
    }

    void PlaceOnDiagram(DdId symbol, const std::string& name) {
        AddEntity({kMajorSymbol, verifytest::kSymbolType, name, symbol});
        AddRelationship(kDiagramId, symbol, kRelDiagramToSymbol);
    }

    void Run(bool repair) {
        lines_.clear();
        pass_->repairSwitches[kRepairDeleteOrphanSymbol] = repair ? 1 : 0;
        FindStraySymbols(*pass_, kDiagramId);
    }

    const SymbolDeleteList& queue() const { return *pass_->symbolDeleteList; }
};

std::string StrayText() {
    return "<Stray> (" + std::string(lpGetMinorTypeName(kMajorSymbol, verifytest::kSymbolType)) +
           ", " + std::to_string(verifytest::kSymbolType) + ") ddId " + std::to_string(kStray);
}

TEST_F(StraysTest, FileHoldingEverySymbolGivesNothing) {
    PlaceOnDiagram(kStray, "Stray");
    // A symbol in a far slot of the map counts as held just like the one in slot 1.
    pass_->xpEntMap->symbol[29999] = kStray;
    WriteEncyclopedia();
    OpenStore();
    for (bool repair : {false, true}) {
        Run(repair);
        EXPECT_EQ(Report(), "");
        EXPECT_EQ(queue().count, 0);
    }
}

TEST_F(StraysTest, StrayIsReportedAndQueuedOnlyUnderRepair) {
    PlaceOnDiagram(kStray, "Stray");
    WriteEncyclopedia();
    OpenStore();

    Run(false);
    EXPECT_EQ(Report(),
              "    " + Numbered(kMsgErrorLine, kMsgStraySymbol) + " " + StrayText() + "\n");
    EXPECT_EQ(queue().count, 0);

    Run(true);
    EXPECT_EQ(Report(), "    " + Numbered(kMsgErrorLine, kMsgStraySymbol) + " " + StrayText() +
                            "\n        " + Numbered(kMsgStraySymbolQueued) + " " + StrayText() +
                            "\n");
    ASSERT_EQ(queue().count, 1);
    EXPECT_EQ(queue().ddId[0], kStray);
}

TEST_F(StraysTest, RelatedEntityThatIsNoSymbolIsNeverStray) {
    AddEntity({kMajorDefinition, verifytest::kDefinitionType, "Definition", kDefinition});
    AddRelationship(kDiagramId, kDefinition, kRelDiagramToSymbol);
    // This relationship leads to a ddId that no entity has; it is passed over without a finding.
    AddRelationship(kDiagramId, kAbsent, kRelDiagramToSymbol);
    WriteEncyclopedia();
    OpenStore();
    Run(true);
    EXPECT_EQ(Report(), "");
    EXPECT_EQ(queue().count, 0);
}

TEST_F(StraysTest, FullDeleteListIsReported) {
    PlaceOnDiagram(kStray, "Stray");
    WriteEncyclopedia();
    OpenStore();
    // Setting the count is enough: at capacity the stray is still reported, then the full list,
    // and nothing more is queued.
    pass_->symbolDeleteList->count = SymbolDeleteList::kCapacity;
    Run(true);
    EXPECT_EQ(Report(), "    " + Numbered(kMsgErrorLine, kMsgStraySymbol) + " " + StrayText() +
                            "\n    " + Numbered(kMsgErrorLine, kMsgSymbolDeleteListFull) + "\n");
    EXPECT_EQ(queue().count, SymbolDeleteList::kCapacity);
}

}  // namespace
}  // namespace diagramtest

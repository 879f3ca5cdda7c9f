// The connection pass: which relationship each connection kind needs, relationships that
// lead elsewhere, missing ones, their repair, and connections whose other end is unknown.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "tests/diagrams/connections_diagram_file.h"
#include "tests/diagrams/connections_fixture.h"
#include "tests/numbered_message.h"
#include "verify/diagrams/diagram_connections.h"
#include "verify/diagrams/xpent_map.h"

namespace diagramtest {
namespace {

constexpr DdId kFirst = 101;
constexpr DdId kSecond = 102;
constexpr DdId kThird = 103;
constexpr DdId kFourth = 104;
constexpr int kSymbolType = verifytest::kSymbolType;
constexpr int kElementKind = 21;
constexpr int kOtherElementRel = 9;
constexpr unsigned kNone = 0xFFFF;

// The numbers 1 and 2 are the xpEnt numbers, which match the map entries made in SetUp; a
// connection names its other end by this number, not by the ddId.
const TestSymbol kFirstSymbol{1, kFirst, "First"};
const TestSymbol kSecondSymbol{2, kSecond, "Second"};

// Puts four symbols on the diagram but leaves writing the encyclopedia and opening its store to
// each test, since relationships have to be added before that.
class ConnectionsTest : public DiagramStoreFixture {
protected:
    void SetUp() override {
        DiagramStoreFixture::SetUp();
        for (DdId symbol : {kFirst, kSecond, kThird, kFourth}) {
            AddSymbolOn(symbol, "Symbol" + std::to_string(symbol), {kDiagramId});
        }
        // The tests call the connection pass directly, so the map from xpEnt number to ddId is
        // filled by hand. Numbers such as 7 or 30000 are left without an entry on purpose.
        pass_->xpEntMap->symbol[1] = kFirst;
        pass_->xpEntMap->symbol[2] = kSecond;
        pass_->xpEntMap->symbol[3] = kThird;
        pass_->xpEntMap->symbol[4] = kFourth;
    }

    bool RunPass(const DiagramFileBuilder& file) {
        // Clearing the lines first makes Report() hold the output of this run alone, which lets
        // one test run several cases on the same store.
        lines_.clear();
        WriteBytes(FilePath("d.dgx"), file.bytes());
        return VerifyDiagramConnections(*pass_, kDiagramId, FilePath("d.dgx").c_str());
    }

    // The first symbol with one connection to the second, then the second.
    bool RunConnection(const TestSymbol& first, const TestConnection& connection) {
        // A connection belongs to the symbol record before it. The second symbol's record comes
        // after the connection that names it, so the pass has to cope with an end whose record it
        // has not yet reached.
        return RunPass(
            DiagramFileBuilder().Symbol(first).Connection(connection).Symbol(kSecondSymbol).End());
    }

    void SetRepairConnections(bool on) { pass_->repairSwitches[kRepairConnections] = on ? 1 : 0; }
};

std::string TypeName() { return lpGetMinorTypeName(kMajorSymbol, kSymbolType); }

// The expected values are the symbol's name, type name, type number and ddId, then the
// relationship type by name and number, the connected xpEnt number and the connection kind.
std::string MissingLine(const char* name, DdId symbol, int relType, int d, int kind) {
    return "    " + Numbered(kMsgErrorLine, kMsgConnectionRelMissing) + " " + std::string(name) +
           " " + TypeName() + " " + std::to_string(kSymbolType) + " " + std::to_string(symbol) +
           " " + cGetRelationTypeName(relType) + " " + std::to_string(relType) + " " +
           std::to_string(d) + " " + std::to_string(kind) + "\n";
}

// Neither the relationship type nor the symbol at the wrong end is in this line, so two wrong
// relationships of one connection give two equal lines.
std::string ElsewhereLine(int d, int kind) {
    return "    " + Numbered(kMsgErrorLine, kMsgConnectionRelElsewhere) + " First " + TypeName() +
           " " + std::to_string(kSymbolType) + " " + std::to_string(kFirst) + " 1 " +
           std::to_string(d) + " " + std::to_string(kind) + "\n";
}

// Repair lines are indented by eight spaces, under the finding they answer, which has four.
std::string AddedLine(int relType) {
    return "        " + Numbered(kMsgConnectionRelAdded) + " First " + TypeName() + " " +
           std::to_string(kSymbolType) + " " + std::to_string(kFirst) + " " +
           std::to_string(kSecond) + " 2 " + cGetRelationTypeName(relType) + " " +
           std::to_string(relType) + "\n";
}

const std::string kDeletedLine = "        " + Numbered(kMsgConnectionRelDeleted) + "\n";
const std::string kNotDeletedLine = "        " + Numbered(kMsgConnectionRelNotDeleted) + "\n";

// The encyclopedia has no relationships at all, so each kind that is checked reports the type it
// misses, and the report shows which type the pass looked for. Repair is not switched on here, so
// one case cannot satisfy the next.
TEST_F(ConnectionsTest, EachKindNeedsItsRelationshipType) {
    constexpr int kUnknown = -1;
    constexpr int kNotChecked = 0;
    constexpr std::uint8_t kExtended = 8;
    struct Case {
        const char* label;
        int kind;
        std::uint8_t flags;
        unsigned e;
        int relType;
    };
    // Kind 21 depends on the element: the symbol has connectionElement 6, so E = 6 needs type 7
    // and E = 5 needs type 9. Kinds 22 to 25 are checked only if flag 8 is set, while kind 20
    // stays unchecked even with it.
    const Case cases[] = {
        {"kind 20 is not checked", 20, kExtended, kNone, kNotChecked},
        {"kind 21 at the symbol's own element", 21, 0, 6, 7},
        {"kind 21 at another element", 21, 0, 5, 9},
        {"kind 22 without the flag", 22, 0, kNone, kNotChecked},
        {"kind 22", 22, kExtended, kNone, 11},
        {"kind 23", 23, kExtended, kNone, 13},
        {"kind 24", 24, kExtended, kNone, 23},
        {"kind 25", 25, kExtended, kNone, 22},
        {"kind 25 without the flag", 25, 0, kNone, kNotChecked},
        {"kind 7 is unknown", 7, kExtended, kNone, kUnknown},
        {"kind 26 is unknown", 26, 0, kNone, kUnknown},
    };
    WriteEncyclopedia();
    OpenStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TestSymbol first = kFirstSymbol;
        first.flags = c.flags;
        first.connectionElement = 6;
        ASSERT_TRUE(RunConnection(first, {5, c.kind, 2, c.e}));
        std::string expected;
        if (c.relType == kUnknown) {
            // An unknown kind gives three lines: the kind, the symbol and the connection record.
            // The symbol line has xpEnt 1, refSymbol 65535, minor type 28, name and ddId; the
            // record line has index 5, a = 65535, the kind, c = 0, d = 2 and E.
            expected = "    " + Numbered(kMsgErrorLine, kMsgConnectionKindUnknown) + " " +
                       std::to_string(c.kind) + "\n" + "        " + Numbered(kMsgConnectionSymbol) +
                       " 1 65535 28 First 101\n" + "        " + Numbered(kMsgConnectionRecord) +
                       " 5 65535 " + std::to_string(c.kind) + " 0 2 " + std::to_string(c.e) + "\n";
        } else if (c.relType != kNotChecked) {
            expected = MissingLine("First", kFirst, c.relType, 2, c.kind);
        }
        EXPECT_EQ(Report(), expected);
    }
}

// The counterpart of the test above: with all the needed types present, the same kinds must report
// nothing.
TEST_F(ConnectionsTest, ConnectionWithItsRelationshipIsSound) {
    for (int relType : {7, 9, 11, 13, 22, 23}) AddRelationship(kFirst, kSecond, relType);
    WriteEncyclopedia();
    OpenStore();
    TestSymbol first = kFirstSymbol;
    first.flags = 8;
    first.connectionElement = 6;
    DiagramFileBuilder file;
    file.Symbol(first);
    for (int kind : {20, 21, 22, 23, 24, 25}) file.Connection({1, kind, 2, 5});
    // The loop uses E = 5, which covers type 9 for kind 21; this extra connection with E = 6
    // equals the symbol's element and covers type 7.
    file.Connection({2, 21, 2, 6}).Symbol(kSecondSymbol).End();
    ASSERT_TRUE(RunPass(file));
    EXPECT_EQ(Report(), "");
}

TEST_F(ConnectionsTest, RelationshipElsewhereIsReportedAndDeletedUnderRepair) {
    struct Case {
        bool repair;
        std::string report;
        std::vector<DdId> ends;
    };
    // Both cases share one store, so the run without repair has to come first; it must leave both
    // ends in place for the repair to have something to delete.
    const Case cases[] = {
        {false, ElsewhereLine(2, kElementKind), {kSecond, kThird}},
        {true, ElsewhereLine(2, kElementKind) + kDeletedLine, {kSecond}},
    };
    // One relationship leads to the connected symbol and one elsewhere. As the right one exists,
    // no missing line is expected, and only the other may be deleted.
    AddRelationship(kFirst, kSecond, kOtherElementRel);
    AddRelationship(kFirst, kThird, kOtherElementRel);
    WriteEncyclopedia();
    OpenStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repair ? "repair" : "verify only");
        SetRepairConnections(c.repair);
        ASSERT_TRUE(RunConnection(kFirstSymbol, {5, kElementKind, 2, 5}));
        EXPECT_EQ(Report(), c.report);
        EXPECT_EQ(RelatedEnds(kFirst, kOtherElementRel), c.ends);
    }
}

TEST_F(ConnectionsTest, MissingRelationshipIsAddedUnderRepair) {
    struct Case {
        bool repair;
        std::string report;
        std::vector<DdId> ends;
    };
    const std::string missing = MissingLine("First", kFirst, kOtherElementRel, 2, kElementKind);
    // Again the run without repair comes first: it must add nothing, or the second case would find
    // the relationship there and report no error.
    const Case cases[] = {
        {false, missing, {}},
        {true, missing + AddedLine(kOtherElementRel), {kSecond}},
    };
    WriteEncyclopedia();
    OpenStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repair ? "repair" : "verify only");
        SetRepairConnections(c.repair);
        ASSERT_TRUE(RunConnection(kFirstSymbol, {5, kElementKind, 2, 5}));
        EXPECT_EQ(Report(), c.report);
        EXPECT_EQ(RelatedEnds(kFirst, kOtherElementRel), c.ends);
    }
}

// A store that refuses to delete the relationship to the third symbol.
void RefuseDeletionTo(const std::string& database, DdId toEnd) {
    // Works on the database file directly, so it needs the encyclopedia to be written already and
    // is called before the store is opened.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    const std::string when = " ON relationship WHEN OLD.to_end = " + std::to_string(toEnd) +
                             " BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    // Both UPDATE and DELETE are refused for this end, so the test holds whether the store removes
    // the row or merely marks it.
    const std::string sql = "CREATE TRIGGER refuse_update BEFORE UPDATE" + when +
                            "CREATE TRIGGER refuse_delete BEFORE DELETE" + when;
    // A check that is not fatal, so the database is closed below even if the triggers could not be
    // created.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(ConnectionsTest, FailedDeletionIsNotRetriedAndTheWalkGoesOn) {
    AddRelationship(kFirst, kSecond, kOtherElementRel);
    AddRelationship(kFirst, kThird, kOtherElementRel);
    AddRelationship(kFirst, kFourth, kOtherElementRel);
    WriteEncyclopedia();
    RefuseDeletionTo(FilePath("kivo.db"), kThird);
    OpenStore();
    SetRepairConnections(true);
    ASSERT_TRUE(RunConnection(kFirstSymbol, {5, kElementKind, 2, 5}));
    // The refused relationship to the third symbol is reported once, then the walk reaches the
    // fourth and deletes it. A retry would repeat the first pair of lines or never end, and a walk
    // that stopped would leave the fourth in place.
    EXPECT_EQ(Report(), ElsewhereLine(2, kElementKind) + kNotDeletedLine +
                            ElsewhereLine(2, kElementKind) + kDeletedLine);
    EXPECT_EQ(RelatedEnds(kFirst, kOtherElementRel), (std::vector<DdId>{kSecond, kThird}));
}

// Without a known connected symbol (its xpEnt number has no entry in the map, or no symbol
// record has it) any relationship of the type stands for the connection; nothing is deleted
// or added, and a symbol without ddId gets no relationship either.
TEST_F(ConnectionsTest, UnknownEndIsNeverRelatedOrDeleted) {
    struct Case {
        const char* label;
        DdId symbol;
        unsigned d;
        bool hasRelationship;
    };
    const Case cases[] = {
        {"xpEnt 30000 with a relationship", kFirst, 30000, true},
        {"xpEnt 30000 without", kFirst, 30000, false},
        {"xpEnt 65535 without", kFirst, 65535, false},
        {"no symbol record with the xpEnt, with a relationship", kFirst, 7, true},
        {"no symbol record with the xpEnt, without", kFirst, 7, false},
        {"symbol without ddId", 0, 2, false},
    };
    // Only the fourth symbol has a relationship of the type, and it leads to the third. Cases with
    // hasRelationship therefore use the fourth symbol in place of the one in their row.
    AddRelationship(kFourth, kThird, kOtherElementRel);
    WriteEncyclopedia();
    OpenStore();
    SetRepairConnections(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const DdId symbol = c.hasRelationship ? kFourth : c.symbol;
        const TestSymbol first{1, symbol, "First"};
        ASSERT_TRUE(RunConnection(first, {5, kElementKind, c.d, 5}));
        // With an unknown end the existing relationship satisfies the connection and the report is
        // empty. Without one the missing line appears, but no repair line follows although repair
        // is on.
        EXPECT_EQ(Report(), c.hasRelationship ? ""
                                              : MissingLine("First", symbol, kOtherElementRel,
                                                            static_cast<int>(c.d), kElementKind));
        EXPECT_EQ(RelatedEnds(symbol, kOtherElementRel),
                  c.hasRelationship ? std::vector<DdId>{kThird} : std::vector<DdId>{});
    }
}

TEST_F(ConnectionsTest, ConnectionBeforeAnySymbolIsReportedAndNotChecked) {
    WriteEncyclopedia();
    OpenStore();
    SetRepairConnections(true);
    ASSERT_TRUE(RunPass(DiagramFileBuilder()
                            .Connection({4, kElementKind, 2, 5})
                            .Symbol(kSecondSymbol)
                            .End()));
    // The record is printed with index 4, a = 65535, kind 21, c = 0, d = 2 and E = 5, since there
    // is no symbol to name.
    EXPECT_EQ(Report(), "    " + Numbered(kMsgErrorLine, kMsgConnectionWithoutSymbol) +
                            " 4 65535 21 0 2 5\n");
    // The symbol that follows must not be taken for the owner of the connection, so it gets no
    // relationship even under repair.
    EXPECT_TRUE(RelatedEnds(kSecond, kOtherElementRel).empty());
}

TEST_F(ConnectionsTest, UnreadableFileEndsThePassWithFalse) {
    WriteEncyclopedia();
    OpenStore();
    // This call does not go through RunPass, so the lines of the started pass are cleared here.
    lines_.clear();
    EXPECT_FALSE(VerifyDiagramConnections(*pass_, kDiagramId, FilePath("absent.dgx").c_str()));
    EXPECT_EQ(Report(), "    " + Numbered(kMsgErrorLine, kMsgDiagramFileNotOpened) + " " +
                            FilePath("absent.dgx") + "\n");

    // Read to its last record without an end record.
    EXPECT_FALSE(RunPass(DiagramFileBuilder().Symbol(kFirstSymbol)));
    // The symbol itself reads well; the failure comes when the reader looks for another record
    // header and finds the end of the file. Only the message number is checked, not the whole
    // line.
    EXPECT_NE(Report().find(Numbered(kMsgRecordHeaderShort)), std::string::npos) << Report();
}

}  // namespace
}  // namespace diagramtest

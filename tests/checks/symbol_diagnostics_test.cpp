// Symbol tallies and their comparison after the scan: per-diagram summaries, the store-only
// error, the debugging lines and property dumps that the host's debug flags enable.
#include <cstring>
#include <string>

#include "host/settings/host_settings.h"
#include "tests/checks/relationship_fixture.h"
#include "tests/numbered_message.h"
#include "tests/verify/store_injection.h"
#include "verify/symbols/symbol_diagnostics.h"
#include "verify/symbols/symbol_tally.h"

namespace verifytest {
namespace {

constexpr int kUntypedSymbol = 1;   // Free Text: its type has no properties
constexpr DdId kDiagram = 1;
// WriteSymbols stores no entity with this id, so a tally naming it stands for a diagram that
// cannot be found.
constexpr DdId kMissingDiagram = 2;
constexpr DdId kS1 = 11;
constexpr DdId kS2 = 12;
constexpr DdId kFree = 13;

// The arguments of one TallySymbol call. In these tests a tally from the diagram file has
// fromStore 0 and names its diagram, while one from the store has fromStore 1 and diagram 0. The
// last two fields count the properties with and without a value.
struct Tally {
    DdId symbol;
    DdId diagram;
    int fromStore;
    std::uint16_t filled;
    std::uint16_t empty;
};

// Most tests here write three symbols, fill the pass's tally table by hand in place of a scan, and
// compare the lines that the comparison or the dump writes. The table belongs to the pass, so
// WriteSymbols, which starts the pass, must run before TallyAll.
class SymbolDiagnosticsTest : public StoreChecksFixture {
protected:
    // The memo goes to S1 alone. The store is left open with all repair switches off, because the
    // comparison and the dump read names and memos from it.
    void WriteSymbols(const std::string& s1Memo = "") {
        AddEntity({kMajorDiagram, kDiagramType, "D1", kDiagram});
        AddEntity({kMajorSymbol, kSymbolType, "S1", kS1, s1Memo});
        AddEntity({kMajorSymbol, kSymbolType, "S2", kS2});
        AddEntity({kMajorSymbol, kUntypedSymbol, "Free", kFree});
        WriteEncyclopedia();
        OpenForChecks();
    }

    static EntityRecord SymbolRecord(DdId ddId) {
        EntityRecord record;
        // Zeroing the whole record first gives the fields not set below a defined value.
        std::memset(&record, 0, sizeof record);
        record.ddId = ddId;
        record.majorType = kMajorSymbol;
        // Free is the one symbol whose type has no properties: id 13 gives type 1, while 11 and 12
        // give kSymbolType. This decides whether a symbol without values is worth reporting.
        record.minorType = static_cast<std::uint16_t>(ddId == kFree ? kUntypedSymbol : kSymbolType);
        record.typeNumber = record.minorType;
        return record;
    }

    void TallyAll(const std::vector<Tally>& tallies) {
        for (const Tally& t : tallies) {
            TallySymbol(*pass_, SymbolRecord(t.symbol), t.diagram, t.fromStore, t.filled, t.empty);
        }
    }

    // Takes the flags as text, as a setting would hold them. In the tests below 0x200 turns on the
    // debugging lines, 0x400 the property dumps, and 0x600 both.
    static void SetDebugFlags(const char* value) {
        kivohost::OverrideHostSetting("Design", "DebugFlags2", value);
    }

    // Lines the comparison wrote, besides any lines the fixture captured before.
    int CountAll() const { return static_cast<int>(lines_.size()); }
};

TEST_F(SymbolDiagnosticsTest, EmptyTableReportsNothing) {
    WriteSymbols();
    // Both debug outputs are on, so the silence comes from the empty table and not from the flags.
    SetDebugFlags("0x600");

    CompareSymbolProperties(*pass_);

    EXPECT_EQ(CountAll(), 0);
}

// One filling of the tally table with everything the comparison must write for it; an empty list
// of lines means that it must stay silent.
struct SummaryCase {
    const char* name;
    std::vector<Tally> tallies;
    std::vector<std::string> lines;   // every line written, in order
};

// A symbol loses values when the file holds fewer filled ones than the store: S1 with 1 in the
// file and 3 in the store counts as one symbol with fewer. More in the file is mentioned beside a
// loss but gives no line by itself. A typed symbol without values is reported, an untyped one is
// not. In "D1 1 2" the first number is the diagram's id and the second its number of tallied
// symbols; for a diagram not found, "2 1" gives the same two without type and name.
const SummaryCase kSummaryCases[] = {
    {"file holds as many or more", {{kS1, kDiagram, 0, 2, 0}, {kS1, 0, 1, 2, 0},
                                    {kS2, kDiagram, 0, 3, 0}, {kS2, 0, 1, 1, 0}}, {}},
    {"untyped symbol without values", {{kFree, kDiagram, 0, 0, 2}, {kFree, 0, 1, 0, 2}}, {}},
    {"lost values",
     {{kS1, kDiagram, 0, 1, 1}, {kS1, 0, 1, 3, 0}},
     {"    " + Numbered(kMsgErrorLine, kMsgDiagramPropertySummary) + " Data Model Diagram D1 1 1 " +
      Numbered(kMsgFewerInFileCount) + " 1 " + Numbered(kMsgLostValuesTail)}},
    {"lost values beside more in the file",
     {{kS1, kDiagram, 0, 1, 1}, {kS1, 0, 1, 3, 0}, {kS2, kDiagram, 0, 3, 0}, {kS2, 0, 1, 1, 0}},
     {"    " + Numbered(kMsgErrorLine, kMsgDiagramPropertySummary) + " Data Model Diagram D1 1 2 " +
      Numbered(kMsgFewerInFileCount) + " 1 " + Numbered(kMsgMoreInFileCount) + " 1 " +
      Numbered(kMsgLostValuesTail)}},
    {"typed symbol without values",
     {{kS2, kDiagram, 0, 0, 2}, {kFree, kDiagram, 0, 0, 0}},
     {"    " + Numbered(kMsgErrorLine, kMsgDiagramPropertySummary) + " Data Model Diagram D1 1 2 " +
      Numbered(kMsgBareTypedTail)}},
    {"both",
     {{kS1, kDiagram, 0, 1, 0}, {kS1, 0, 1, 2, 0}, {kS2, kDiagram, 0, 0, 0}},
     {"    " + Numbered(kMsgErrorLine, kMsgDiagramPropertySummary) + " Data Model Diagram D1 1 2 " +
      Numbered(kMsgFewerInFileCount) + " 1 " + Numbered(kMsgBareTypedCount) + " 1 " +
      Numbered(kMsgBareTypedTail)}},
    {"diagram not found",
     {{kS1, kMissingDiagram, 0, 0, 0}, {kS1, 0, 1, 1, 0}},
     {"    " + Numbered(kMsgErrorLine, kMsgUnknownDiagramPropertySummary) + " 2 1 " +
      Numbered(kMsgFewerInFileCount) + " 1 " + Numbered(kMsgLostValuesTail)}},
    // Every record without a diagram counts, also those without a value.
    {"store side only",
     {{kS1, 0, 1, 1, 0}, {kS2, 0, 1, 0, 1}, {kFree, 0, 1, 0, 0}},
     {"    " + Numbered(kMsgErrorLine, kMsgSymbolsWithoutDiagram) + " 3"}},
    {"each diagram once, in table order",
     {{kS1, kMissingDiagram, 0, 0, 0}, {kS2, kDiagram, 0, 0, 0}, {kFree, 0, 1, 3, 0},
      {kS1, 0, 1, 1, 0}},
     {"    " + Numbered(kMsgErrorLine, kMsgUnknownDiagramPropertySummary) + " 2 1 " +
          Numbered(kMsgFewerInFileCount) + " 1 " + Numbered(kMsgLostValuesTail),
      "    " + Numbered(kMsgErrorLine, kMsgDiagramPropertySummary) + " Data Model Diagram D1 1 1 " +
          Numbered(kMsgBareTypedTail),
      "    " + Numbered(kMsgErrorLine, kMsgSymbolsWithoutDiagram) + " 1"}},
};

TEST_F(SymbolDiagnosticsTest, DiagramSummaries) {
    WriteSymbols();
    for (const SummaryCase& c : kSummaryCases) {
        SCOPED_TRACE(c.name);
        lines_.clear();
        // All cases share one store and one pass. Setting the count to zero empties the table, so
        // that a case starts from its own tallies.
        pass_->symbolTallies->count = 0;
        TallyAll(c.tallies);

        CompareSymbolProperties(*pass_);

        EXPECT_EQ(lines_, c.lines);
        // Each entry must end up marked as reported, even in the cases that write no line.
        for (int i = 0; i < pass_->symbolTallies->count; ++i) {
            EXPECT_NE(pass_->symbolTallies->entry[i].flags & kTallyReported, 0u) << i;
        }
    }
}

struct FlagsCase {
    const char* flags;
    int debuggingLines;   // lines 51095 to 51099
    int dumpLines;
};

TEST_F(SymbolDiagnosticsTest, DebugFlagsAddLinesAndDumps) {
    // The memo gives S1 one property, so its dump is two lines: the symbol and "Fill Color". S2
    // and Free lose nothing and add no dump, which is why dumpLines is 2 and not more.
    WriteSymbols("[[[Fill Color]]]\r\nred\r\n");
    // The four debugging lines are one for the diagram and one for each of the three symbols.
    // 0x600 must give the sum of what 0x200 and 0x400 give singly, and "0" neither.
    const FlagsCase cases[] = {{"0", 0, 0}, {"0x200", 4, 0}, {"0x400", 0, 2}, {"0x600", 4, 2}};
    for (const FlagsCase& c : cases) {
        SCOPED_TRACE(c.flags);
        SetDebugFlags(c.flags);
        lines_.clear();
        pass_->symbolTallies->count = 0;
        // S1 lost a value, S2 has more in the file, Free has none.
        TallyAll({{kS1, kDiagram, 0, 0, 1}, {kS1, 0, 1, 1, 0}, {kS2, kDiagram, 0, 3, 0},
                  {kS2, 0, 1, 1, 0}, {kFree, kDiagram, 0, 0, 0}});

        CompareSymbolProperties(*pass_);

        EXPECT_EQ(CountLines("        [5109"), c.debuggingLines);
        EXPECT_EQ(CountLines("        ----------->>>>>>>> Debugging:"), c.dumpLines);
        // The summary error is independent of the flags: it appears once in each case.
        EXPECT_EQ(CountErrors(kMsgDiagramPropertySummary), 1);
        if (c.debuggingLines > 0) {
            EXPECT_EQ(CountLines("        " + Numbered(kMsgTallyDiagram) + " 1"), 1);
            // The numbers after the name are the id, the filled count in the store and the filled
            // count in the file: 11, then 1 and 0.
            EXPECT_EQ(
                CountLines("        " + Numbered(kMsgFewerValuesInFile, kMsgSymbolDescription) +
                           " Table Icon S1 11 1 0"),
                1);
            // The same order applies when the file holds more: id 12, 1 in the store, 3 in the
            // file.
            EXPECT_EQ(
                CountLines("        " + Numbered(kMsgMoreValuesInFile, kMsgSymbolDescription) +
                           " Table Icon S2 12 1 3"),
                1);
            // A symbol with an untyped minor type and no values is named by its id alone, without
            // counts.
            EXPECT_EQ(
                CountLines("        " + Numbered(kMsgUntypedSymbolBare, kMsgSymbolDescription) +
                           " Free Text Free 13"),
                1);
        }
    }
}

TEST_F(SymbolDiagnosticsTest, DumpCutsLongValuesAndLeavesOutMarkers) {
    // The two lengths sit on either side of the limit: 61 characters are cut to 60 and followed by
    // three dots, 60 are shown whole.
    const std::string longValue(61, 'x');
    const std::string fullValue(60, 'y');
    // A memo is a run of names in triple brackets, each followed by its value, with every line
    // ended by CR LF. Between the values to be shown stand the entries to be left out: the two
    // names in tildes, GUID, and a property whose value is empty.
    WriteSymbols("[[[Fill Color]]]\r\n" + longValue + "\r\n[[[Line Width]]]\r\n" + fullValue +
                 "\r\n[[[~C~]]]\r\nmarker\r\n[[[~T~]]]\r\ntext\r\n[[[GUID]]]\r\n{guid}\r\n"
                 "[[[Empty]]]\r\n\r\n[[[Short]]]\r\nz\r\n");

    DumpSymbolProperties(*pass_, kS1);

    const std::string prefix = "        ----------->>>>>>>> Debugging:       ";
    const std::vector<std::string> expected{
        prefix + "Table Icon symbol \"S1\": ddId 11 ",
        prefix + "   property \"Fill Color\" value \"" + std::string(60, 'x') + "...\"",
        prefix + "   property \"Line Width\" value \"" + fullValue + "\"",
        prefix + "   property \"Short\" value \"z\"",
    };
    // Comparing the whole list proves more than the presence of the four lines: an entry that
    // should be left out would show up as an extra one.
    EXPECT_EQ(lines_, expected);
}

TEST_F(SymbolDiagnosticsTest, MissingSymbolIsSaidSo) {
    WriteSymbols();

    // No entity has the id 99, and the store is readable, so this is a true "not found" and not a
    // failed read.
    DumpSymbolProperties(*pass_, 99);

    EXPECT_EQ(lines_, std::vector<std::string>{
                          "        ----------->>>>>>>> Debugging:       symbol with ddId 99 which "
                          "cannot be located in the encyclpedia "});
    char described[kSymbolDescriptionSize];
    // A symbol that isn't found still counts as described: the call returns true and the buffer
    // holds the message with the id.
    ASSERT_TRUE(DescribeSymbol(*pass_, 99, described));
    EXPECT_EQ(std::string(described), Numbered(kMsgSymbolNotLocated) + " 99");
    ASSERT_TRUE(DescribeSymbol(*pass_, kS2, described));
    EXPECT_EQ(std::string(described), Numbered(kMsgSymbolDescription) + " Table Icon S2 12");
}

TEST_F(SymbolDiagnosticsTest, TallyEntriesAndTheirFlags) {
    WriteSymbols();
    // Five calls make two entries, since a symbol has one entry however often it is tallied. S1
    // comes from two diagrams and then from the store; Free comes from the store first and from a
    // diagram afterwards.
    TallyAll({{kS1, kDiagram, 0, 1, 2}, {kS1, kMissingDiagram, 0, 3, 4}, {kS1, 0, 1, 5, 6},
              {kFree, 0, 1, 0, 0}, {kFree, kDiagram, 0, 1, 0}});

    const SymbolTallies& tallies = *pass_->symbolTallies;
    ASSERT_EQ(tallies.count, 2);
    const SymbolTally& s1 = tallies.entry[0];
    EXPECT_EQ(s1.symbolId, kS1);
    // The second diagram sets kTallyInTwoDiagrams but doesn't replace the first one's id.
    EXPECT_EQ(s1.diagramId, kDiagram);
    EXPECT_EQ(s1.symbolMinorType, kSymbolType);
    EXPECT_EQ(s1.flags, kTallyInFile | kTallyInStore | kTallyInTwoDiagrams |
                            kTallyTypeHasProperties);
    // Later counts from a file replace the earlier ones and are not added: the result is 3 and 4,
    // where sums would give 4 and 6.
    EXPECT_EQ(s1.fileFilled, 3);
    EXPECT_EQ(s1.fileEmpty, 4);
    EXPECT_EQ(s1.storeFilled, 5);
    EXPECT_EQ(s1.storeEmpty, 6);
    // Created from the store side, the entry keeps no diagram.
    EXPECT_EQ(tallies.entry[1].diagramId, 0u);
    // Free lacks kTallyTypeHasProperties because its type is untyped, and a single diagram doesn't
    // set the flag for two.
    EXPECT_EQ(tallies.entry[1].flags, kTallyInFile | kTallyInStore);
}

TEST_F(SymbolDiagnosticsTest, FullTableTakesNoNewSymbol) {
    WriteSymbols();
    SymbolTallies& tallies = *pass_->symbolTallies;
    // Setting the count directly leaves exactly one free slot without tallying that many symbols.
    tallies.count = SymbolTallies::kCapacity - 1;
    // S1 goes into the last used slot, at kCapacity - 2, so that the test can show a known symbol
    // being updated once the table is full.
    tallies.entry[tallies.count - 1] = SymbolTally{kS1, kDiagram, kSymbolType, 0, 0, 0, 0, 0};

    // S2 takes the free slot, Free finds none and is dropped, and S1 is found in its existing
    // entry and still takes its store count of 2.
    TallyAll({{kS2, kDiagram, 0, 1, 0}, {kFree, kDiagram, 0, 1, 0}, {kS1, 0, 1, 2, 0}});

    EXPECT_EQ(tallies.count, SymbolTallies::kCapacity);
    EXPECT_EQ(tallies.entry[tallies.count - 1].symbolId, kS2);
    EXPECT_EQ(tallies.entry[tallies.count - 2].storeFilled, 2);
}

// The scan tallies every symbol with a memo from the store side; none has a diagram file
// here, so the values count as lost for symbols without a diagram.
TEST_F(SymbolDiagnosticsTest, ScanTalliesSymbolMemos) {
    AddEntity({kMajorDiagram, kDiagramType, "D1", kDiagram});
    AddEntity({kMajorSymbol, kSymbolType, "S1", kS1, "[[[Fill Color]]]\r\nred\r\n"});
    AddEntity({kMajorSymbol, kSymbolType, "S2", kS2});
    AddRelationship(kS1, kDiagram, kRelSymbolToDiagram);
    AddRelationship(kS2, kDiagram, kRelSymbolToDiagram);
    WriteEncyclopedia();

    RunVerify(0);

    // S1 is the one symbol counted: S2 has no memo and so gets no tally. The relationships to D1
    // don't change this, as the store side records no diagram.
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgSymbolsWithoutDiagram) + " 1"), 1);
}

// A store that cannot read the diagram or the symbol that a line names: a failure with the
// store's own text, which fails the pass, never "not found"; and nothing more is read after it.
TEST_F(SymbolDiagnosticsTest, StoreThatCannotReadTheNamedEntityFailsThePass) {
    WriteSymbols("[[[Fill Color]]]\r\nred\r\n");
    // The injection works on the database file inside the folder while the fixture's own store
    // stays open.
    StoreInjection injection(folder_ + "/kivo.db");
    // Each case makes one id unreadable and sets the flags so that the comparison reaches the read
    // concerned: the diagram for its summary, then S1 for a debugging line and S1 for a dump.
    const struct {
        const char* what;
        DdId unreadable;
        const char* flags;
        std::vector<Tally> tallies;
    } cases[] = {
        // D1 lost a value; a diagram after it is not looked at.
        {"diagram summary", kDiagram, "0",
         {{kS1, kDiagram, 0, 0, 0}, {kS1, 0, 1, 1, 0}, {kS2, kMissingDiagram, 0, 0, 0},
          {kS2, 0, 1, 1, 0}}},
        {"symbol description", kS1, "0x200", {{kS1, kDiagram, 0, 0, 0}, {kS1, 0, 1, 1, 0}}},
        {"symbol dump", kS1, "0x400", {{kS1, kDiagram, 0, 0, 0}, {kS1, 0, 1, 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lines_.clear();
        // Clearing the failure mark lets each case prove that it sets the mark itself.
        pass_->storeFailed = 0;
        pass_->symbolTallies->count = 0;
        SetDebugFlags(c.flags);
        TallyAll(c.tallies);
        // Injected after the tallies are in place, the failure can strike no read but those of the
        // comparison.
        injection.Inject(FailingRead::kEntityById, c.unreadable);

        CompareSymbolProperties(*pass_);
        injection.Remove();

        const std::string failure = "    " + Numbered(kMsgErrorLine, kMsgStoreFailedEntity) + " " +
                                    std::to_string(c.unreadable) + " ";
        ASSERT_FALSE(lines_.empty());
        // The failure must be the last line, so nothing is written after it. The test is for a
        // prefix, as the store's own text follows the id.
        EXPECT_EQ(lines_.back().rfind(failure, 0), 0u) << lines_.back();
        for (const std::string& line : lines_) {
            // In the first case this also shows that diagram 2 was not reached, because its
            // summary would be exactly this line.
            EXPECT_EQ(line.find(Numbered(kMsgUnknownDiagramPropertySummary)), std::string::npos)
                << line;
            EXPECT_EQ(line.find(Numbered(kMsgSymbolNotLocated)), std::string::npos) << line;
            EXPECT_EQ(line.find("cannot be located"), std::string::npos) << line;
        }
        EXPECT_NE(pass_->storeFailed, 0);
    }
    SetDebugFlags("0");
}

}  // namespace
}  // namespace verifytest

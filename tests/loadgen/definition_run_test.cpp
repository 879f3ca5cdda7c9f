// A load run of definition sessions on the stand-in host's real edit sessions: sessions that
// contend for the same definitions, every way of closing one, the stop's last closes, and an
// encyclopedia that verification finds sound afterwards; a definition the store cannot read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_store.h"
#include "frame/kivoverify.h"
#include "host/store/encyclopedia.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/run_figures.h"
#include "loadgen/run/timer_tick.h"
#include "tests/loadgen/start_fixture.h"

namespace loadgentest {
namespace {

// Drives whole load runs by calling the timer procedure in a loop, one call for each simulated
// second, then judges them by the run log, the figures and the stored definitions. The first test
// lets a timed run end by itself, while the second sets no duration and stops the run by hand.
// Both write the store and the settings before Start, which reads them.
constexpr int kDataStoreType = 22;
constexpr int kRelTableKeptIn = 44;

struct SampleDefinition {
    int type;
    const char* name;
    DdId ddId;
    const char* guid;
};

// Three tables kept in one data store: few definitions for three sessions, so that they
// meet each other's locks.
const SampleDefinition kSample[] = {
    {kDataStoreType, "Warehouse", 401, "6b29fc40-ca47-1067-b31d-00dd010662da"},
    {kDefinitionType, "Orders", 402, "7c3a0d51-db58-4178-8c2e-11ee121773eb"},
    {kDefinitionType, "Invoices", 403, "8d4b1e62-ec69-4289-9d3f-22ff232884fc"},
    {kDefinitionType, "Parts", 404, "9e5c2f73-fd7a-439a-8e40-330034399a0d"},
};

class DefinitionRunTest : public StartFixture {
protected:
    // Each table states its data store twice, in its memo by name and in relationship rows by id.
    // Both must agree with the first row of kSample, so renaming Warehouse or changing 401 there
    // means changing them here too.
    void WriteSample() {
        std::vector<StoreEntity> entities;
        std::vector<kivohost::RawRelationship> relationships;
        for (const SampleDefinition& d : kSample) {
            std::string memo = std::string("[[[GUID]]]\r\n") + d.guid + "\r\n";
            if (d.type == kDefinitionType) {
                memo += "[[[Kept In]]]\r\nWarehouse\r\n";
                relationships.push_back({d.ddId, 401, kRelTableKeptIn, false});
                // The opposite direction has the same number with its lowest bit flipped: 44 ^ 1
                // is 45. Orders thus gets the rows 402 to 401 as 44 and 401 to 402 as 45.
                relationships.push_back({401, d.ddId, kRelTableKeptIn ^ 1, false});
            }
            entities.push_back({kMajorDefinition, d.type, d.name, d.ddId, memo});
        }
        WriteStore(entities, relationships);
    }
};

TEST_F(DefinitionRunTest, SessionsEditTheStoreAndLeaveItSound) {
    WriteSample();
    // A sound starting point means that errors found at the end come from the run.
    ASSERT_EQ(VerifyErrors(), 0) << "the sample itself";
    // Save 40 and cancel 30 leave 30 percent for renames: a draw of 1 to 40 saves, 41 to 70
    // cancels and 71 to 100 renames. The log checks below need all three to occur.
    WriteRunSettings(
        "TraceLog=4\nDuration=150\nSeed=7\n"
        "[Definition]\nSessions=3\nIntervalMin=1\nIntervalMax=3\nDurationMin=1\nDurationMax=3\n"
        "SavePercent=40\nCancelPercent=30\n");
    ASSERT_EQ(Start(), 1);
    // The clock returns to 0 when the run ends. The limit of 200 calls keeps a run that does not
    // end from hanging the test, and the assertion after the loop then reports it.
    for (int second = 0; second < 200 && run_.state.clock != 0; ++second)
        MyTimerProc(kTestWindow, 0x113, 7, 0);
    ASSERT_EQ(run_.state.clock, 0) << "the run ended";

    for (const char* line : {"] Open Definition <", "unavailable (locked)", "] Save Definition <",
                             "] Cancel Definition <", "] Rename Definition <"}) {
        EXPECT_GT(CountRunLogLines(line), 0) << line;
    }
    EXPECT_EQ(CountRunLogLines("canceled edit session"), 0) << "every end was done";
    EXPECT_EQ(CountRunLogLines("Definition Unavailable Count: 0"), 1);
    for (const SampleDefinition& d : kSample) {
        // An open gives 0 only if no session still holds the definition; a lock left behind would
        // give 1. The cancel then releases this test's own hold without saving.
        EXPECT_EQ(KivoS_OpenDefinition(d.ddId, 0, nullptr), 0) << d.name << ": the stop closed it";
        EXPECT_EQ(ExecutedIdKivoEditSession(d.ddId, 0, kEditCancel, ""), 1);
    }
    EXPECT_EQ(VerifyErrors(), 0);
}

// A definition whose memo the store lacks cannot be opened for editing: each open of it is a
// failure with the store's text, and the session goes on with its next interval.
TEST_F(DefinitionRunTest, OpenThatTheStoreFailsIsAFailureAndTheSessionGoesOn) {
    // The final true on Ledger leaves its memo out of the store, while Orders stays usable, so the
    // pool offers both outcomes.
    WriteStore({{kMajorDefinition, kDefinitionType, "Orders", 402,
                 "[[[GUID]]]\r\n7c3a0d51-db58-4178-8c2e-11ee121773eb\r\n"},
                {kMajorDefinition, kDefinitionType, "Ledger", 405, "", 0, true}});
    WriteRunSettings("TraceLog=4\nDuration=0\nSeed=7\n" +
                     OnlySessionsOf("[Definition]\nSessions=1\nIntervalMin=1\nIntervalMax=3\n"
                                    "DurationMin=1\nDurationMax=3\n"));
    ASSERT_EQ(Start(), 1);
    for (int second = 0; second < 60; ++second) MyTimerProc(kTestWindow, 0x113, 7, 0);
    LoadRunFigures figures;
    // The figures are taken while the run is still active, before the stop closes what is held.
    LGRunFigures(&figures);
    ASSERT_EQ(KivoStopLoadGeneration(kTestWindow), 1);

    const std::string failedLine =
        "[0] Open Definition <405> failed (store failed: memo 500405 of definition 405 is "
        "missing)";
    const int failed = CountRunLogLines(failedLine);
    // The parenthesis right after the id marks a successful open, since a failed one has the word
    // failed there.
    const int opened = CountRunLogLines("] Open Definition <402> (");
    EXPECT_GT(failed, 0);
    EXPECT_GT(opened, 0);
    EXPECT_EQ(CountRunLogLines("Open Definition <405> ("), 0) << "no failure counts as an open";
    EXPECT_EQ(figures.kinds[kLoadDefinitionOpen].failures, static_cast<std::uint32_t>(failed));
    // The space after the number keeps a count of 3 from matching 30.
    EXPECT_EQ(CountRunLogLines("Definition Open; Count: " + std::to_string(opened) + " "), 1);
    const std::vector<std::string> texts = RunLogTexts();
    const auto first = std::find(texts.begin(), texts.end(), failedLine);
    ASSERT_NE(first, texts.end());
    // The search starts after the first failure and accepts an open of either definition,
    // successful or not, because only a further attempt has to be shown.
    EXPECT_NE(std::find_if(first + 1, texts.end(),
                           [](const std::string& t) {
                               return t.starts_with("[0] Open Definition <");
                           }),
              texts.end())
        << "the session opens again after its failure";
    // The failure summary must be the log's last line, and its total equals the definition opens
    // because no other kind failed.
    EXPECT_EQ(texts.back(), "Failures; Count: " + std::to_string(failed) + " (Definition Open " +
                                std::to_string(failed) + ")");
}

}  // namespace
}  // namespace loadgentest

// Add-definition and delete-definition sessions on a small encyclopedia: the created
// definition's name and values, the ring of added definitions and its wrap, the lines and
// statistics, the reporting lines, the held locks that an add waits for or fails on, the
// deletes that the host refuses, and the types that leave a session idle.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_store.h"
#include "host/platform/quit_message.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/pools.h"
#include "loadgen/run/run_figures.h"
#include "loadgen/run/session_table.h"
#include "loadgen/sessions/add_delete_sessions.h"
#include "loadgen/sessions/load_gen_create_object.h"
#include "loadgen/settings/load_gen_settings.h"
#include "tests/loadgen/edit_lock_doubles.h"
#include "tests/loadgen/start_fixture.h"

namespace loadgentest {
namespace {

using Lines = std::vector<std::string>;

// Type numbers as the store knows them. The tests also spell 15 out inside setting text
// ("RestrictedTypes=15") and expected lines ("Table(15)"), so a change here has to be made there
// too.
constexpr int kTable = 15;
constexpr int kProcess = 20;
constexpr int kColumn = 105;
// Expected call texts such as "open 1001" and "open 1002" carry these ids as literals, so they
// must move together with this constant and the store's counter.
constexpr DdId kFirstNew = 1001;  // the store's identity counter stands at 1000
// A fragment without anchors or groups, so that it can be joined to a prefix or quotes. It accepts
// lower-case hex digits and no capitals.
const std::string kGuid = "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}";

// What the lock doubles record for one create that goes through: the encyclopedia lock is taken
// first, the critical region is entered (1) and left (0) inside it, and the lock is given back
// last. The order is part of what is checked, as the lists are compared whole.
const Lines kCreateCalls = {"lock 3 8648", "region 1 8647", "region 0 8647", "unlock 3 8648"};

// Each test calls StartRun before anything else, because cb_ is null and no run exists until then.
// After that a test serves single sessions by hand instead of ticking a timer, and looks at the
// run log, the store, the recorded lock calls and the run's counters.
class AddDeleteTest : public StartFixture {
protected:
    // gDoubles is a global that outlives a test, so it is set back here; otherwise calls and
    // refusals of an earlier test would show up in the next one.
    void SetUp() override {
        StartFixture::SetUp();
        gDoubles = EditLockDoubles{};
        WriteStore(kSmallStore);
    }

    // A run with its lines in the run log and these further settings, on the store the host
    // holds open.
    void StartRun(const std::string& lines) {
        // The fixed seed makes draws repeatable. The caller's lines come after the general keys,
        // so a caller may start with more general keys ("BeforeLog=1") but must put them before
        // its first [section].
        WriteRunSettings("TraceLog=4\nSeed=7\n" + lines);
        ASSERT_EQ(Start(), 1);
        // The store path is taken from the control block, so the block is fetched after the start
        // and before the store is opened.
        cb_ = KIVODBIO_GetControlBlock();
        ASSERT_EQ(Open_dB3_Databases(cb_->storePath, 0, 0, 1), 0);
    }

    // Session `index` of the kind at the second its slot names.
    void ServeAdd(int index) {
        // The clock is moved to exactly the second the slot is due. A session called at a later
        // second does nothing, as the idling tests at the end show, so a test can't simply pick a
        // large clock value.
        run_.state.clock = run_.sessions[kAddDefinitionSession][index].nextAction;
        RunAddDefinition(run_, index);
    }
    void ServeDelete(int index) {
        // The clock is shared by both kinds of session, so serving a delete may move it backwards
        // from where an add left it.
        run_.state.clock = run_.sessions[kDeleteDefinitionSession][index].nextAction;
        RunDeleteDefinition(run_, index);
    }

    // The run log's lines that contain `part`; `sessionOnly` keeps the lines of a session
    // ("[index] ..."), leaving out the run's header.
    Lines RunLogLinesWith(const std::string& part, bool sessionOnly = true) const {
        Lines found;
        for (const std::string& text : RunLogTexts()) {
            // Reporting lines start with a number ("6 Minute ..."), not with "[", so a test that
            // looks for them has to pass false for sessionOnly.
            if (sessionOnly && !text.starts_with("[")) continue;
            if (text.find(part) != std::string::npos) found.push_back(text);
        }
        return found;
    }

    // A failed lookup gives a marker text instead of stopping the test, so the comparison in the
    // caller fails and prints what was found.
    std::string EntityName(DdId ddId) {
        EntityRecord record{};
        if (KIVODBIO_FirstEntityByID(cb_, &record, ddId, 0) != 0) return "(missing)";
        return record.name;
    }

    std::string AttributeOf(DdId ddId, const char* attribute) {
        EntityRecord record{};
        char memo[kMemoBufferSize];
        // The memo read takes no ddId and works on the entity just looked up, so the lookup has to
        // come first; the || skips the read when the lookup fails.
        if (KIVODBIO_FirstEntityByID(cb_, &record, ddId, 0) != 0 ||
            KIVODBIO_ReadEntityMemo(cb_, memo, 0) != 0) {
            return "(unreadable)";
        }
        const char* value = nullptr;
        int length = 0;
        if (!bGetAttribute(memo, attribute, &value, &length)) return "(absent)";
        // The value is given as a start and a length, so the length sets the end and no terminator
        // is relied on.
        return std::string(value, static_cast<std::size_t>(length));
    }

    ControlBlock* cb_ = nullptr;
};

// The pattern must cover the whole text, not just a part of it, so extra words before or after
// make it fail. Brackets and parentheses of a log line have to be escaped in the pattern.
bool Fits(const std::string& text, const std::string& pattern) {
    return std::regex_match(text, std::regex(pattern));
}

// Conflicts and failures are read through this call, while counts and times of finished operations
// are read straight from run_.stats; an operation that was not done shows up here and not there.
LoadKindFigures KindFigures(LoadKind kind) {
    LoadRunFigures figures;
    LGRunFigures(&figures);
    return figures.kinds[kind];
}

TEST_F(AddDeleteTest, AddCreatesDefinitionNamedTypeAndGuidSavesItAndLogsIt) {
    // A restricted list of one type makes the draw certain, so the type name in the lines and in
    // the definition's name can be spelled out. The interval 30 to 90 differs from the bounds in
    // the delete test.
    StartRun("BeforeLog=1\n[AddDefinition]\nRestrictedTypes=15\nIntervalMin=30\nIntervalMax=90\n");
    ServeAdd(0);
    const SessionSlot& slot = run_.sessions[kAddDefinitionSession][0];
    // The clock still stands at the second the add was served, so the difference is the newly
    // drawn interval, the same number that the log line has to show after "next in".
    const int next = slot.nextAction - run_.state.clock;
    EXPECT_GE(next, 30);
    EXPECT_LE(next, 90);
    const Lines lines = RunLogLinesWith("Add Definition");
    // One line comes from BeforeLog=1 and one from the finished add.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[0] BEGIN Add Definition Table(15)");
    EXPECT_TRUE(Fits(lines[1], "\\[0\\] Add Definition \\([0-9]+\\.[0-9]{3}\\) Definition "
                               "<1001> \"Table\", next in " + std::to_string(next) + " secs"))
        << lines[1];
    // The log line shows the plain type name, while the stored name has the GUID appended.
    EXPECT_TRUE(Fits(EntityName(kFirstNew), "Table_" + kGuid)) << EntityName(kFirstNew);
    EXPECT_EQ(run_.pools.added.pool.ids[0], kFirstNew);
    EXPECT_EQ(run_.pools.added.addIndex, 1);
    Lines calls = kCreateCalls;
    // The create is followed by an edit session on the new ddId that is closed with "1 1" to save
    // it. A delete closes with "0 2" and a cancel with "0 0".
    calls.insert(calls.end(), {"open 1001", "edit 1001 1 1 "});
    EXPECT_EQ(gDoubles.calls, calls);
    EXPECT_EQ(run_.stats.run[kLoadAddDefinition].count, 1u);
    EXPECT_EQ(run_.stats.report[kLoadAddDefinition].count, 1u);
    EXPECT_EQ(run_.stats.log[kLoadAddDefinition].count, 1u);
    // Even a very quick add has to be entered with at least 1 ms. The one measured time goes into
    // all three statistics sets, which is why they are compared with each other below.
    EXPECT_GE(run_.stats.run[kLoadAddDefinition].timeMs, 1u);
    const std::uint32_t timeMs = run_.stats.run[kLoadAddDefinition].timeMs;
    EXPECT_EQ(run_.stats.report[kLoadAddDefinition].timeMs, timeMs);
    EXPECT_EQ(run_.stats.log[kLoadAddDefinition].timeMs, timeMs);
}

TEST_F(AddDeleteTest, CreatedAttributesGetValuesByDataType) {
    StartRun("");
    // The create function is called directly with a suffix of the test's own in place of a GUID,
    // so the full names are known: "t" gives "Table_t".
    const DdId table = LoadGenCreateObject(kMajorDefinition, kTable, "t", 1);
    const DdId process = LoadGenCreateObject(kMajorDefinition, kProcess, "p", 1);
    const DdId column = LoadGenCreateObject(kMajorDefinition, kColumn, "c", 1);
    ASSERT_NE(table, 0u);
    ASSERT_NE(process, 0u);
    ASSERT_NE(column, 0u);
    char today[64] = {};
    // The expected date comes from the same formatting function that the host offers, so the test
    // doesn't depend on a particular date format.
    GetCurrentIntntlDate(today);
    struct Case {
        DdId ddId;
        const char* attribute;
        std::string pattern;
    };
    // Patterns are matched against the whole value. "(absent)" is the marker AttributeOf returns,
    // escaped here because it is used as a pattern, and shows that the attribute was left out and
    // not written empty.
    const Case cases[] = {
        {table, "Description", kGuid},                            // text
        {table, "Row Estimate", "1"},                             // number
        {table, "Archived", "FALSE"},                             // boolean
        {table, "Created On", today},                             // date
        {table, "Kept In", "\"Data Store_" + kGuid + "\""},       // reference, quoted
        {process, "Starts At", "[0-9]{2}:[0-9]{2}:[0-9]{2}"},     // time
        {process, "Performed By", "Role_" + kGuid},               // reference to check
        {column, "Parent Name", "Table_" + kGuid},
        {column, "Length", "1"},
        {column, "Nullable", "\\(absent\\)"},                     // not marked to be filled
        {column, "Valid From", "\\(absent\\)"},
    };
    for (const Case& c : cases) {
        const std::string value = AttributeOf(c.ddId, c.attribute);
        EXPECT_TRUE(Fits(value, c.pattern)) << c.attribute << ": " << value;
    }
    EXPECT_EQ(EntityName(table), "Table_t");
    EXPECT_EQ(EntityName(process), "Process_p");
}

TEST_F(AddDeleteTest, ExistingNameCreatesNothingAndGivesTheExistingDefinition) {
    StartRun("");
    const DdId first = LoadGenCreateObject(kMajorDefinition, kTable, "same", 1);
    ASSERT_EQ(first, kFirstNew);
    EXPECT_EQ(LoadGenCreateObject(kMajorDefinition, kTable, "same", 1), first);
    // The first create took 1001. If the second had created anything it would be 1002, so that id
    // must be missing.
    EXPECT_EQ(KIVODBIO_EntityExistsByID(cb_, kFirstNew + 1, 0), kStoreMissing);
}

// An add waits while another user holds the encyclopedia lock or the critical region. One
// held for all of LockWait creates nothing: it is a failure with its line, rescheduled, and
// neither the statistics nor the ring of added definitions take it, so the deletes go on with
// what the ring holds. One given back within the wait lets the add go on as any other.
TEST_F(AddDeleteTest, AddWaitsForAHeldLockOrRegionAndFailsWhenItStaysHeld) {
    // The refusal counts say how many tries the doubles turn down before they grant one. With
    // lockWait 5 and lockRefusals 2 the add tries three times and gets the lock on the third; with
    // lockWait 0 a single refusal ends it.
    struct Case {
        const char* what;
        int lockWait;
        int lockRefusals;
        int regionRefusals;
        Lines calls;
        std::string waitingFor;
        bool added;
    };
    const Case cases[] = {
        {"lock held", 0, 1, 0, {"lock 3 8648"}, "the encyclopedia lock", false},
        {"region held", 0, 0, 1, {"lock 3 8648", "region 1 8647", "unlock 3 8648"},
         "the critical region", false},
        {"lock given back", 5, 2, 0,
         {"lock 3 8648", "lock 3 8648", "lock 3 8648", "region 1 8647", "region 0 8647",
          "unlock 3 8648", "open 1001", "edit 1001 1 1 "},
         "the encyclopedia lock", true},
        {"region given back", 5, 0, 2,
         {"lock 3 8648", "region 1 8647", "region 1 8647", "region 1 8647", "region 0 8647",
          "unlock 3 8648", "open 1002", "edit 1002 1 1 "},
         "the critical region", true},
    };
    // One run serves all cases, so ids, ring slots, counts and failures add up from case to case,
    // and the order of the cases matters: the third creates 1001 and the fourth 1002, since the
    // two failed adds take no id.
    StartRun("[AddDefinition]\nRestrictedTypes=15\n");
    // Slot 0 is filled so that the delete at the end has a target that doesn't depend on any add
    // in the loop. New adds therefore start at slot 1.
    run_.pools.added.pool.ids[0] = 301;  // an earlier add
    run_.pools.added.addIndex = 1;
    std::uint32_t adds = 0;
    std::uint32_t failures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The wait is changed in the running settings, without a new start, so that the ring and
        // the statistics carry over.
        run_.settings.general.lockWait = c.lockWait;
        gDoubles = EditLockDoubles{};
        gDoubles.lockRefusals = c.lockRefusals;
        gDoubles.regionRefusals = c.regionRefusals;
        ServeAdd(0);
        EXPECT_EQ(gDoubles.calls, c.calls);
        const int next = run_.sessions[kAddDefinitionSession][0].nextAction - run_.state.clock;
        EXPECT_GT(next, 0) << "rescheduled";
        const Lines lines = RunLogLinesWith("Add Definition");
        ASSERT_GE(lines.size(), 2u);
        // Lines of earlier cases are still in the log, so only its tail is looked at: the waiting
        // line, then the outcome. Repeated refusals write one waiting line, as the next to last
        // line is the waiting line and the calls show three tries.
        EXPECT_EQ(lines[lines.size() - 2], "[0] Add Definition waiting for " + c.waitingFor);
        if (c.added) {
            const DdId added = kFirstNew + adds;
            EXPECT_TRUE(Fits(lines.back(), ".*\\) Definition <" + std::to_string(added) +
                                               "> \"Table\", next in [0-9]+ secs"))
                << lines.back();
            EXPECT_EQ(run_.pools.added.pool.ids[1 + adds], added);
            ++adds;
        } else {
            // The text says "0 secs" because both failing cases have a lockWait of 0; a failing
            // case with another wait would need its own number here.
            EXPECT_EQ(lines.back(), "[0] Add Definition failed \"Table\" (" + c.waitingFor +
                                        " was not free within 0 secs), next in " +
                                        std::to_string(next) + " secs");
            EXPECT_EQ(run_.pools.added.pool.ids[1 + adds], 0u);
            ++failures;
        }
        EXPECT_EQ(run_.pools.added.addIndex, static_cast<int>(1 + adds));
        EXPECT_EQ(run_.stats.run[kLoadAddDefinition].count, adds);
        EXPECT_EQ(run_.stats.report[kLoadAddDefinition].count, adds);
        EXPECT_EQ(run_.stats.log[kLoadAddDefinition].count, adds);
        EXPECT_EQ(KindFigures(kLoadAddDefinition).failures, failures);
    }
    gDoubles = EditLockDoubles{};
    ServeDelete(0);
    // The delete index was still 0, so the oldest entry goes first, unaffected by the failed and
    // finished adds after it.
    EXPECT_EQ(gDoubles.calls, (Lines{"open 301", "edit 301 0 2 "}));
    EXPECT_EQ(run_.pools.added.deleteIndex, 1);
}

// The host is asked to quit while an add waits for a held lock or region: the add ends at
// once, however long LockWait is, and is neither an add nor a failure.
TEST_F(AddDeleteTest, AddThatTheHostsQuitCutsShortIsNeitherCountedNorFailed) {
    StartRun("LockWait=3600\n[AddDefinition]\nRestrictedTypes=15\n");
    for (const bool regionHeld : {false, true}) {
        SCOPED_TRACE(regionHeld ? "region held" : "lock held");
        // A million refusals can't run out during the test, so the add can end only through the
        // quit request or the long LockWait.
        gDoubles = EditLockDoubles{};
        (regionHeld ? gDoubles.regionRefusals : gDoubles.lockRefusals) = 1000000;
        // The request is posted before the add is served, so it is already there at the first
        // refusal: one try is recorded, not a series. It is withdrawn right after, or it would cut
        // short the next round and later tests.
        kivohost::PostQuitRequest();
        ServeAdd(0);
        kivohost::ForgetQuitRequest();
        // When the region is what is held, the lock has already been taken, so it must still be
        // given back on the way out.
        EXPECT_EQ(gDoubles.calls, regionHeld ? (Lines{"lock 3 8648", "region 1 8647",
                                                      "unlock 3 8648"})
                                             : Lines{"lock 3 8648"});
        EXPECT_EQ(RunLogLinesWith("Add Definition").back(),
                  "[0] Add Definition stopped before it ended: the host was asked to quit");
        EXPECT_EQ(run_.pools.added.addIndex, 0);
        EXPECT_EQ(run_.stats.run[kLoadAddDefinition].count, 0u);
        EXPECT_EQ(KindFigures(kLoadAddDefinition).failures, 0u);
    }
}

// A delete that the host's edit session refuses is not counted as a delete: another user's
// lock is a conflict, anything else a failure, each with its line; an edit session left open
// is cancelled, and the ring goes on with its next definition.
TEST_F(AddDeleteTest, DeleteThatIsNotDoneIsNotCountedAndTheRingGoesOn) {
    struct Case {
        const char* what;
        int openAnswer;
        int editAnswer;
        Lines calls;
        std::string line;  // a pattern, the store's text left open
        std::uint32_t conflicts, failures;
    };
    // The first three cases fail at the open, so no edit call follows. In the last the open
    // succeeds and the delete is refused, which leaves a session open; the closing "edit 301 0 0 "
    // is its cancel.
    const Case cases[] = {
        {"held by another user's edit session", 1, 1, {"open 301"},
         "\\[0\\] Delete Definition <301> unavailable \\(locked\\), next in [0-9]+ secs", 1, 0},
        {"gone from the store", kStoreMissing, 1, {"open 301"},
         "\\[0\\] Delete Definition <301> failed \\(missing\\), next in [0-9]+ secs", 0, 1},
        {"the store failed to open it", kStoreFailed, 1, {"open 301"},
         "\\[0\\] Delete Definition <301> failed \\(store failed(: .*)?\\), next in [0-9]+ secs",
         0, 1},
        {"not deleted", 0, 0, {"open 301", "edit 301 0 2 ", "edit 301 0 0 "},
         "\\[0\\] Delete Definition <301> failed \\(not deleted(: .*)?\\), next in [0-9]+ secs",
         0, 1},
    };
    StartRun("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Conflicts and failures are cleared for each case, so the expected values are per case
        // and not running totals.
        ClearRunFigures(run_.figures);
        gDoubles = EditLockDoubles{};
        gDoubles.openAnswer = c.openAnswer;
        gDoubles.editAnswer = c.editAnswer;
        // The index moves on by one per case, so the target is put into the slot it points to now:
        // 0 for the first case, 3 for the last.
        const int slot = run_.pools.added.deleteIndex;
        run_.pools.added.pool.ids[slot] = 301;
        ServeDelete(0);
        EXPECT_EQ(gDoubles.calls, c.calls);
        EXPECT_TRUE(Fits(RunLogLinesWith("Delete Definition").back(), c.line))
            << RunLogLinesWith("Delete Definition").back();
        EXPECT_EQ(run_.pools.added.deleteIndex, slot + 1);
        EXPECT_EQ(run_.stats.run[kLoadDeleteDefinition].count, 0u);
        EXPECT_EQ(run_.stats.log[kLoadDeleteDefinition].count, 0u);
        EXPECT_EQ(KindFigures(kLoadDeleteDefinition).conflicts, c.conflicts);
        EXPECT_EQ(KindFigures(kLoadDeleteDefinition).failures, c.failures);
    }
}

TEST_F(AddDeleteTest, RingWrapsAfterItsLastSlotForAddsAndDeletes) {
    StartRun("[AddDefinition]\nRestrictedTypes=15\n");
    // The index is set by hand to the last slot, so two adds are enough to cross the end: the
    // first fills the last slot and sets the index to 0, the second fills slot 0.
    run_.pools.added.addIndex = kAddedPoolSize - 1;
    run_.pools.added.pool.ids[0] = 555;  // an earlier definition, deleted or not
    ServeAdd(0);
    EXPECT_EQ(run_.pools.added.pool.ids[kAddedPoolSize - 1], kFirstNew);
    EXPECT_EQ(run_.pools.added.addIndex, 0);
    ServeAdd(0);
    EXPECT_EQ(run_.pools.added.pool.ids[0], kFirstNew + 1) << "slot 0 is overwritten";
    EXPECT_EQ(run_.pools.added.addIndex, 1);

    run_.pools.added.deleteIndex = kAddedPoolSize - 1;
    // The calls of the two adds are dropped, so the comparison below sees the deletes alone.
    gDoubles.calls.clear();
    ServeDelete(0);
    ServeDelete(0);
    EXPECT_EQ(gDoubles.calls,
              (Lines{"open 1001", "edit 1001 0 2 ", "open 1002", "edit 1002 0 2 "}));
    EXPECT_EQ(run_.pools.added.deleteIndex, 1);
    // A delete moves the index and leaves the id in place, so an id in a slot doesn't mean that
    // the definition still exists.
    EXPECT_EQ(run_.pools.added.pool.ids[kAddedPoolSize - 1], kFirstNew) << "a slot keeps its ddId";
    const Lines deletes = RunLogLinesWith("Delete Definition");
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_TRUE(Fits(deletes[0], "\\[0\\] Delete Definition \\([0-9]+\\.[0-9]{3}\\) "
                                 "Definition <1001>, next in [0-9]+ secs"))
        << deletes[0];
    EXPECT_EQ(run_.stats.run[kLoadDeleteDefinition].count, 2u);
    EXPECT_EQ(run_.stats.log[kLoadDeleteDefinition].count, 2u);
    EXPECT_EQ(run_.stats.report[kLoadDeleteDefinition].count, 2u);
}

TEST_F(AddDeleteTest, DeleteWithoutTargetIsRescheduledAndWritesNothing) {
    StartRun("BeforeLog=1\n[DeleteDefinition]\nIntervalMin=40\nIntervalMax=100\n");
    // No add has run, so slot 0 holds no ddId. The delete index must stay at 0, or the first
    // definition added later to that slot would be passed over. Even with BeforeLog=1 no begin
    // line is written.
    ServeDelete(0);
    const int next = run_.sessions[kDeleteDefinitionSession][0].nextAction - run_.state.clock;
    EXPECT_GE(next, 40);
    EXPECT_LE(next, 100);
    EXPECT_TRUE(RunLogLinesWith("Delete Definition").empty());
    EXPECT_TRUE(gDoubles.calls.empty());
    EXPECT_EQ(run_.stats.run[kLoadDeleteDefinition].count, 0u);
    EXPECT_EQ(run_.pools.added.deleteIndex, 0);
}

TEST_F(AddDeleteTest, DeleteWritesItsBeginLineWhenAsked) {
    StartRun("BeforeLog=1\n");
    run_.pools.added.pool.ids[0] = 301;
    ServeDelete(0);
    const Lines lines = RunLogLinesWith("Delete Definition");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[0] BEGIN Delete Definition <301>");
}

TEST_F(AddDeleteTest, ReportingLinesComeFromSessionZeroOnlyAndClearTheInterval) {
    // Both kinds need two sessions so that index 1 exists and can be shown to stay silent.
    StartRun("Reporting=360\n[AddDefinition]\nSessions=2\n[DeleteDefinition]\nSessions=2\n");
    struct Case {
        const char* kind;
        void (*run)(LoadRun&, int);
        OperationStats* stats;
    };
    const Case cases[] = {
        {"Add Definition", RunAddDefinition, &run_.stats.report[kLoadAddDefinition]},
        {"Delete Definition", RunDeleteDefinition, &run_.stats.report[kLoadDeleteDefinition]},
    };
    for (const Case& c : cases) {
        const std::string part = std::string("Minute ") + c.kind;
        *c.stats = OperationStats{2, 3500};
        // The two calls that must not report come first: session 0 at 361, which is no multiple of
        // 360, and session 1 at 360. Only then does session 0 run at 360, with the clock left as
        // it is.
        run_.state.clock = 361;
        c.run(run_, 0);
        run_.state.clock = 360;
        c.run(run_, 1);
        EXPECT_TRUE(RunLogLinesWith(part, false).empty()) << c.kind;
        c.run(run_, 0);
        // Worked from count 2 and 3500 ms over 360 seconds: 360 / 60 gives 6 minutes, 3.5 / 360
        // gives 0.972%, and 3.5 / 2 gives 1.750. The utilization is not divided by the number of
        // sessions.
        EXPECT_EQ(RunLogLinesWith(part, false),
                  Lines{std::string("6 Minute ") + c.kind +
                        "; Count: 2 Time: 3.500 Utilization: 0.972% Average: 1.750"});
        EXPECT_EQ(c.stats->count, 0u) << c.kind;
        EXPECT_EQ(c.stats->timeMs, 0u) << c.kind;
    }
}

TEST_F(AddDeleteTest, RestrictedTypeThatMayNotBeCreatedIdlesTheSession) {
    StartRun("[AddDefinition]\nRestrictedTypes=1300\n");
    // Taken before the session is served, so that the check at the end can show the slot was not
    // rescheduled. With its due second in the past, the session stays idle for the 200 seconds
    // that follow.
    const std::int32_t second = run_.sessions[kAddDefinitionSession][0].nextAction;
    ServeAdd(0);
    for (int i = 1; i <= 200; ++i) {
        run_.state.clock = second + i;
        RunAddDefinition(run_, 0);
    }
    EXPECT_EQ(run_.sessions[kAddDefinitionSession][0].nextAction, second);
    EXPECT_TRUE(RunLogLinesWith("Add Definition").empty());
    EXPECT_TRUE(gDoubles.calls.empty());
    EXPECT_EQ(run_.stats.run[kLoadAddDefinition].count, 0u);
}

TEST_F(AddDeleteTest, StoreWhereNoTypePassesEndsTheDrawWithOneLineAndIdlesTheSession) {
    StartRun("");
    // Value-initialised entries have usable set to 0, so every draw is turned down and the draw
    // runs to its bound.
    const std::vector<DefinitionTypeEntry> noneUsable(kDefinitionTypeTableSize);
    run_.state.typeTable = noneUsable.data();
    const std::int32_t second = run_.sessions[kAddDefinitionSession][0].nextAction;
    ServeAdd(0);
    for (int i = 1; i <= 200; ++i) {
        run_.state.clock = second + i;
        RunAddDefinition(run_, 0);
    }
    // The whole list is compared, so a second line from any of the 200 later calls would fail the
    // test. A restricted type that can't be created, in contrast, writes no line.
    EXPECT_EQ(RunLogLinesWith("Add Definition"),
              Lines{"[0] Add Definition found no type that may be created in 10000 draws"});
    EXPECT_EQ(run_.sessions[kAddDefinitionSession][0].nextAction, second);
    EXPECT_TRUE(gDoubles.calls.empty());
    EXPECT_EQ(run_.stats.run[kLoadAddDefinition].count, 0u);
    // The table belongs to this test's local vector, so the pointer is cleared before the vector
    // goes and the fixture's teardown can't meet a dangling one.
    run_.state.typeTable = nullptr;
}

}  // namespace
}  // namespace loadgentest

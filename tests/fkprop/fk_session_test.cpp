// FK-propagation sessions on the sample encyclopedia, with the diagram editor faked: the
// lines of one action for each way it can go, the reporting line, the empty pool, a failure
// that halts the run after its DONE line and names itself as the halt's reason, host records
// that are missing, and the failure of a session whose result the tick does not halt on.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "frame/kivoverify.h"
#include "host/platform/quit_message.h"
#include "host/store/store_database.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/run/current_run.h"
#include "loadgen/run/pools.h"
#include "loadgen/run/run_figures.h"
#include "loadgen/run/session_table.h"
#include "loadgen/sessions/fk_propagation_session.h"
#include "tests/fkprop/fake_diagram_editor.h"
#include "tests/fkprop/fk_run_fixture.h"

namespace {

// Record numbers that the host is made to lack; the host's own records otherwise.
std::set<int> gMissingRecords;

}  // namespace

KIVO_HOST_API void* Getlp(int number) {
    if (gMissingRecords.count(number) != 0) return nullptr;
    static const auto hostGetlp = reinterpret_cast<void* (*)(int)>(dlsym(RTLD_NEXT, "Getlp"));
    return hostGetlp(number);
}

namespace loadgentest {
namespace {

using Lines = std::vector<std::string>;

LoadRunFigures RunFigures() {
    LoadRunFigures figures;
    LGRunFigures(&figures);
    return figures;
}

constexpr DdId kOrderModel = 101;  // the sample's one data-model diagram

// The runs of this file meet the test's diagram editor.
class FkSessionTest : public FkRunFixture {
protected:
    void SetUp() override {
        fakeeditor::ResetEditor();
        gMissingRecords.clear();
        FkRunFixture::SetUp();
    }
    void TearDown() override {
        gMissingRecords.clear();
        FkRunFixture::TearDown();
    }
};

const std::string kOpen = "[0] FKProp Open Diagram ddId = 101";
const std::string kPropagate = "[0] FKProp Propagate Diagram ddId = 101";
const std::string kClose = "[0] FKProp Close Diagram ddId = 101";
const std::string kReorg = "[0] FKProp Reorg Database";
const std::string kVerify = "[0] FKProp Verify database";
const std::string kDone = "[0] DONE FKProp Diagram ddId = 101 (T), next in 45 secs";
const std::string kDoneNone = "[0] DONE FKProp Diagram ddId = 0 (T), next in 45 secs";
const std::string kHalted = kHaltLine;

struct ActionCase {
    const char* name;
    const char* general;
    const char* fkProp;
    void (*arrange)();
    Lines expected;
    bool diagramLeftOpen;
};

const ActionCase kActionCases[] = {
    {"PropagatesAndCloses", "", "", [] {}, {kOpen, kPropagate, kClose, kDone}, false},
    {"BeforeLogBegins", "BeforeLog=1\n", "", [] {},
     {"[0] BEGIN FKProp", kOpen, kPropagate, kClose, kDone}, false},
    {"ReorganizesAndVerifies", "", "RunReorg=Y\nRunVerify=Y\n", [] {},
     {kReorg, kOpen, kPropagate, kClose, kVerify, kDone}, false},
    // The run's control block says its store is addressed by name.
    {"NamedStoreIsNeverReorganized", "", "RunReorg=Y\n",
     [] {
         static ControlBlock named;
         LoadGenRunState& state = CurrentLoadRun().state;
         named = *state.controlBlock;
         named.namedStore = 1;
         state.controlBlock = &named;
     },
     {kOpen, kPropagate, kClose, kDone}, false},
    {"CloseFailureIsNoFailure", "", "", [] { fakeeditor::Editor().closeError = 3; },
     {kOpen, kPropagate, kClose, "[0] FKProp Close Diagram failed ddId = 101, error - 3", kDone},
     true},
    // Held by this process for all of the wait.
    {"ReorgLockRefused", "LockWait=0\n", "RunReorg=Y\n",
     [] { ASSERT_NE(bGetLockEncyclopedia(1, 3, 1), 0); },
     {kReorg, "[0] FKProp Reorg waiting for the encyclopedia lock",
      "[0] FKProp Reorg database failed, Unable to lock encyclopedia", kDoneNone, kHalted},
     false},
    {"EmptyMinorType", "", "", [] { fakeeditor::Editor().minorTexts[kOrderModel] = ""; },
     {kOpen, "[0] FKProp Open Diagram failed ddId = 101, empty minor type, error - 0", kDone,
      kHalted},
     true},
    {"UnreadableMinorType", "", "", [] { fakeeditor::Editor().fieldError = 7; },
     {kOpen, "[0] FKProp Open Diagram failed ddId = 101, empty minor type, error - 7", kDone,
      kHalted},
     true},
    // No diagram type 999 exists for the host's propagation to take.
    {"PropagationFails", "", "", [] { fakeeditor::Editor().minorTexts[kOrderModel] = "999"; },
     {kOpen, kPropagate, "[0] FKProp Propagate Diagram failed ddId = 101", kDone, kHalted}, true},
    {"VerifyLockRefused", "LockWait=0\n", "RunVerify=Y\n",
     [] { ASSERT_NE(OpenLockEncyclopediaModeId(1, 9902), 0); },
     {kOpen, kPropagate, kClose, kVerify, "[0] FKProp Verify waiting for the encyclopedia lock",
      "[0] FKProp Verify database failed, Unable to OpenLock encyclopedia", kDone, kHalted},
     false},
};

class FkActionTest : public FkSessionTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(FkActionTest, WritesItsLinesAndHaltsOnlyOnFailure) {
    const ActionCase& c = GetParam();
    StartRun(c.general, c.fkProp);
    c.arrange();
    TickToAction();
    EXPECT_EQ(ActionLines(), c.expected);
    EXPECT_EQ(fakeeditor::Editor().open.count(kOrderModel) != 0, c.diagramLeftOpen);
    EXPECT_EQ(run_.stats.run[kLoadFkPropagation].count, 1u) << "failures are counted too";
    const bool halted = c.expected.back() == kHalted;
    EXPECT_EQ(run_.state.clock == 0, halted);
    const LoadRunFigures figures = RunFigures();
    EXPECT_EQ(figures.kinds[kLoadFkPropagation].failures, halted ? 1u : 0u);
    if (halted) {
        // The failure's own line, the one before DONE.
        EXPECT_EQ(figures.phase, kLoadRunHalted);
        EXPECT_EQ(figures.haltReason, c.expected[c.expected.size() - 3]);
        EXPECT_EQ(RunLogTexts().back(), "Failures; Count: 1 (FKProp 1)");
    } else {
        EXPECT_STREQ(figures.haltReason, "");
        EXPECT_EQ(run_.sessions[kFkPropSession][0].nextAction,
                  run_.state.clock + 45);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FkActionTest, ::testing::ValuesIn(kActionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FkSessionTest, PropagatedKeysLeaveTheEncyclopediaSound) {
    StartRun("", "RunVerify=Y\n");
    TickToAction();
    EXPECT_EQ(ActionLines(), (Lines{kOpen, kPropagate, kClose, kVerify, kDone}));
    // Orders is placed by Customers: it receives the customer's key.
    EXPECT_NE(MemoOf(201).find("[[[Foreign Keys]]]\r\nCustomers.Customer Id\r\n"),
              std::string::npos);
}

// Without the host's record 65 or 69 the action cannot run: a line says which is missing, and
// the run halts for it.
TEST_F(FkSessionTest, MissingHostRecordsAreNamedAndHaltTheRun) {
    struct Case {
        const char* what;
        std::set<int> missing;
        Lines lines;
    };
    const std::string k65 = "[0] FKProp failed, the host gives no record 65";
    const std::string k69 = "[0] FKProp failed, the host gives no record 69";
    const Case cases[] = {
        {"record 65", {65}, {k65, kDoneNone, kHalted}},
        {"record 69", {69}, {k69, kDoneNone, kHalted}},
        {"both", {65, 69}, {k65, k69, kDoneNone, kHalted}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(logFolder_ + "run1.LOG");
        gMissingRecords.clear();
        StartRun("", "");
        gMissingRecords = c.missing;
        TickToAction();
        EXPECT_EQ(ActionLines(), c.lines);
        EXPECT_EQ(run_.state.clock, 0);
        const LoadRunFigures figures = RunFigures();
        EXPECT_EQ(figures.phase, kLoadRunHalted);
        EXPECT_EQ(figures.haltReason, c.lines.front());
        EXPECT_EQ(figures.kinds[kLoadFkPropagation].failures, 1u);
    }
}

// The tick halts on its last FK-propagation call only: an earlier session's failure is
// counted, and the run goes on and ends as any other.
TEST_F(FkSessionTest, FailureOfAnEarlierSessionIsCountedAndTheRunGoesOn) {
    StartRun("", "", 2);
    fakeeditor::Editor().minorTexts[kOrderModel] = "999";
    run_.sessions[kFkPropSession][1].nextAction = run_.sessions[kFkPropSession][0].nextAction + 1;
    TickToAction();
    EXPECT_NE(run_.state.clock, 0);
    LoadRunFigures figures = RunFigures();
    EXPECT_EQ(figures.kinds[kLoadFkPropagation].failures, 1u);
    EXPECT_EQ(figures.phase, kLoadRunRunning);
    EXPECT_STREQ(figures.haltReason, "");
    ASSERT_EQ(KivoStopLoadGeneration(kTestWindow), 1);
    figures = RunFigures();
    EXPECT_EQ(figures.phase, kLoadRunEnded);
    EXPECT_EQ(RunLogTexts().back(), "Failures; Count: 1 (FKProp 1)");
}

TEST_F(FkSessionTest, TenLockedDiagramsStillCountAndReschedule) {
    StartRun("", "");
    fakeeditor::Editor().locked.insert(kOrderModel);
    TickToAction();
    Lines expected;
    for (int i = 0; i < 10; ++i) {
        expected.push_back(kOpen);
        expected.push_back("[0] FKProp Open Diagram failed ddId = 101, unavailable (locked?)");
    }
    expected.push_back(kDone);
    EXPECT_EQ(ActionLines(), expected);
    EXPECT_NE(run_.state.clock, 0);
    EXPECT_EQ(run_.stats.run[kLoadFkPropagation].count, 1u);
    // Each diagram that another user held is a lock conflict, as the report counts them.
    EXPECT_EQ(RunFigures().kinds[kLoadFkPropagation].conflicts, 10u);
}

TEST_F(FkSessionTest, ReorganizationErrorNamesTheStoresError) {
    StartRun("", "RunReorg=Y\n");
    std::ofstream(storeFolder_ + "/kivo.db", std::ios::trunc) << "not a database";
    TickToAction();
    EXPECT_EQ(ActionLines(),
              (Lines{kReorg,
                     "[0] FKProp Reorg database failed, Error " +
                         std::to_string(kivohost::store::kOpenDamaged),
                     kDoneNone, kHalted}));
}

TEST_F(FkSessionTest, VerificationFindingAnErrorHaltsTheRun) {
    StartRun("", "RunVerify=Y\n");
    // One record of a relationship pair goes missing.
    ControlBlock* cb = KIVODBIO_GetControlBlock();
    ASSERT_EQ(Open_dB3_Databases(cb->storePath, 0, 0, 0), 0);
    ASSERT_EQ(KIVODBIO_DeleteRelationship(cb, 241, 232, 49, 0), 0);
    Close_dB3_Databases(0);
    TickToAction();
    EXPECT_EQ(ActionLines(), (Lines{kOpen, kPropagate, kClose, kVerify,
                                    "[0] FKProp Verify database failed, Error 1", kDone,
                                    kHalted}));
}

// The host is asked to quit while the action waits for a lock another user holds or while
// its verification runs: the action ends at once, however long LockWait is, is neither
// counted nor failed, and the run is not halted for it.
TEST_F(FkSessionTest, ActionThatTheHostsQuitCutsShortIsNeitherCountedNorHalted) {
    const std::string kStopped = "[0] FKProp stopped before it ended: the host was asked to quit";
    struct Case {
        const char* what;
        const char* fkProp;
        void (*hold)(int take);  // another user's lock, taken (1) and given back (0)
        Lines lines;
    };
    const Case cases[] = {
        {"waiting to reorganize", "RunReorg=Y\n",
         [](int take) { ASSERT_NE(bGetLockEncyclopedia(take, 3, 1), 0); },
         {kReorg, "[0] FKProp Reorg waiting for the encyclopedia lock", kStopped}},
        {"waiting to verify", "RunVerify=Y\n",
         [](int take) {
             if (take != 0) {
                 ASSERT_NE(OpenLockEncyclopediaModeId(1, 9902), 0);
             } else {
                 CloseUnlockEncyclopediaModeId(1, 9902);
             }
         },
         {kOpen, kPropagate, kClose, kVerify, "[0] FKProp Verify waiting for the encyclopedia lock",
          kStopped}},
        {"verifying", "RunVerify=Y\n", [](int) {}, {kOpen, kPropagate, kClose, kVerify, kStopped}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(logFolder_ + "run1.LOG");
        StartRun("LockWait=3600\n", c.fkProp);
        c.hold(1);
        kivohost::PostQuitRequest();
        TickToAction();
        kivohost::ForgetQuitRequest();
        c.hold(0);
        EXPECT_EQ(ActionLines(), c.lines);
        EXPECT_NE(run_.state.clock, 0) << "not halted";
        const LoadRunFigures figures = RunFigures();
        EXPECT_EQ(figures.phase, kLoadRunRunning);
        EXPECT_EQ(figures.kinds[kLoadFkPropagation].failures, 0u);
        EXPECT_EQ(run_.stats.run[kLoadFkPropagation].count, 0u);
        ASSERT_EQ(KivoStopLoadGeneration(kTestWindow), 1);
    }
}

TEST_F(FkSessionTest, OnlySessionZeroWritesTheReportingLineAndClearsIt) {
    StartRun("Reporting=60\n", "", 2);
    run_.stats.report[kLoadFkPropagation] = {2, 41 + 61};
    run_.state.clock = 120;  // a reporting second that is neither session's action
    EXPECT_EQ(RunFkPropagation(run_, 1), 1);
    EXPECT_EQ(run_.stats.report[kLoadFkPropagation].count, 2u);
    EXPECT_EQ(RunFkPropagation(run_, 0), 1);
    EXPECT_EQ(run_.stats.report[kLoadFkPropagation].count, 0u);
    EXPECT_EQ(run_.stats.report[kLoadFkPropagation].timeMs, 0u);
    Lines reporting;
    for (const std::string& text : RunLogTexts()) {
        if (text.find("Minute FKProp") != std::string::npos) reporting.push_back(text);
    }
    EXPECT_EQ(reporting, (Lines{"1 Minute FKProp; Count: 2 Time: 0.102 Utilization: 0.170% "
                                "Average: 0.051"}));
}

TEST_F(FkSessionTest, EmptyPoolWarnsOnceAndStaysIdle) {
    StartRun("", "");
    run_.pools.fkProps.count = 0;
    const std::int32_t action = run_.sessions[kFkPropSession][0].nextAction;
    for (run_.state.clock = action; run_.state.clock < action + 3; ++run_.state.clock) {
        EXPECT_EQ(RunFkPropagation(run_, 0), 1);
    }
    EXPECT_EQ(ActionLines(), Lines{"[0] Warning no diagrams were found for FKProp"});
    EXPECT_EQ(run_.sessions[kFkPropSession][0].nextAction, action);
    EXPECT_EQ(run_.stats.run[kLoadFkPropagation].count, 0u);
}

}  // namespace
}  // namespace loadgentest

// FK-propagation sessions with every service the host's own, the diagram editor included: an
// action that reorganizes, propagates and verifies on the sample leaves it sound, and one whose
// diagram another process holds open finds it locked at every attempt and goes on.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/run/load_gen_state.h"
#include "tests/fkprop/fk_run_fixture.h"

namespace loadgentest {
namespace {

using Lines = std::vector<std::string>;

// These numbers and names come from the sample model: diagram 101 is the one the sessions work on,
// and Orders is the table that receives a key.
constexpr DdId kOrderModel = 101;
constexpr DdId kOrders = 201;

TEST_F(FkRunFixture, ReorganizedPropagatedAndVerifiedByTheHostsOwnServices) {
    StartRun("", "RunReorg=Y\nRunVerify=Y\n");
    TickToAction();
    EXPECT_EQ(ActionLines(), (Lines{"[0] FKProp Reorg Database",
                                    "[0] FKProp Open Diagram ddId = 101",
                                    "[0] FKProp Propagate Diagram ddId = 101",
                                    "[0] FKProp Close Diagram ddId = 101",
                                    "[0] FKProp Verify database",
                                    "[0] DONE FKProp Diagram ddId = 101 (T), next in 45 secs"}));
    // The keys are looked for in the stored memo, so the propagation has to have reached the store
    // and not only the log.
    EXPECT_NE(MemoOf(kOrders).find("[[[Foreign Keys]]]\r\nCustomers.Customer Id\r\n"),
              std::string::npos);
    EXPECT_EQ(hFindWindowById(kOrderModel), 0u) << "the diagram was closed";
    // A halt sets the clock to 0, so any other value means that the run still goes on.
    EXPECT_NE(run_.state.clock, 0);
}

TEST_F(FkRunFixture, DiagramHeldOpenByAnotherProcessIsLockedAtEveryAttempt) {
    StartRun("", "");
    // One byte on "ready" tells the test that the other process has tried to open the diagram; one
    // on "done" lets that process end. Without the first the tick could come too early.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The open's result becomes the exit status, so the parent can tell a real hold (0) from a
        // failed open.
        const int opened = KivoS_OpenDiagram(kOrderModel, 0, 0);
        (void)!::write(ready[1], "r", 1);
        char c;
        (void)!::read(done[0], &c, 1);
        ::_exit(opened);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    TickToAction();
    (void)!::write(done[1], "g", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other process had the diagram open";
    Lines expected;
    // The action tries ten times, and each try draws diagram 101: twenty lines, then DONE.
    for (int i = 0; i < 10; ++i) {
        expected.push_back("[0] FKProp Open Diagram ddId = 101");
        expected.push_back("[0] FKProp Open Diagram failed ddId = 101, unavailable (locked?)");
    }
    expected.push_back("[0] DONE FKProp Diagram ddId = 101 (T), next in 45 secs");
    EXPECT_EQ(ActionLines(), expected);
    EXPECT_NE(run_.state.clock, 0) << "the run goes on";
    // Ten refusals still make one action.
    EXPECT_EQ(run_.stats.run[kLoadFkPropagation].count, 1u);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

}  // namespace
}  // namespace loadgentest

/*
 * Imports the sample model into the test's store, starts a load run in which only FK-propagation
 * sessions act, and moves that run by calling the timer procedure directly. The order is fixed:
 * the import and attach come first, then the start, which schedules the sessions, and then the
 * tick, which relies on that schedule. Results are read back from the run log and from the stored
 * memos.
 */
#include "tests/fkprop/fk_run_fixture.h"

#include <cstdlib>
#include <regex>

#include "frame/host/kivo_store.h"
#include "host/store/encyclopedia.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/session_table.h"
#include "loadgen/run/timer_tick.h"
#include "loadgen/sessions/fk_propagation_session.h"

namespace loadgentest {
namespace {

std::string BuildDir() {
    const char* dir = std::getenv("KIVO_BUILD_DIR");
    return dir != nullptr ? dir : ".";
}

}  // namespace

void FkRunFixture::SetUp() {
    StartFixture::SetUp();
    // Clearing the table first leaves FK propagation as the one kind of session with an operation
    // to call.
    run_.operations = {};
    run_.operations[kFkPropSession] = {RunFkPropagation, nullptr};
    const std::string command = BuildDir() + "/kivo import " + storeFolder_ + " " +
                                KIVO_SOURCE_DIR "/examples/sample-model.json >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string error;
    ASSERT_TRUE(kivohost::AttachEncyclopedia({false, storeFolder_}, &error)) << error;
}

void FkRunFixture::StartRun(const std::string& general, const std::string& fkProp,
                            int sessions) {
    WriteRunSettings("TraceLog=4\nSeed=7\n" + general +
                     "[Diagram]\nSessions=0\n[Definition]\nSessions=0\n[Browser]\n"
                     "Sessions=0\n[Refresh]\nSessions=0\n[AddDefinition]\nSessions=0\n"
                     "[DeleteDefinition]\nSessions=0\n[FKProp]\nSessions=" +
                     std::to_string(sessions) + "\nIntervalMin=45\nIntervalMax=45\n" + fkProp);
    ASSERT_EQ(Start(), 1);
}

void FkRunFixture::TickToAction() {
    // The tick moves the clock on by one second: for an action due at 50 the clock is set to 49.
    run_.state.clock = run_.sessions[kFkPropSession][0].nextAction - 1;
    MyTimerProc(kTestWindow, 0x113, 7, 0);
}

std::vector<std::string> FkRunFixture::ActionLines() const {
    // Times differ between runs, so "(0.102)" becomes "(T)".
    static const std::regex elapsed(R"(\(\d+\.\d{3}\))");
    std::vector<std::string> found;
    for (const std::string& text : RunLogTexts()) {
        if (text.starts_with("[0] ") || text == kHaltLine) {
            found.push_back(std::regex_replace(text, elapsed, "(T)"));
        }
    }
    return found;
}

std::string FkRunFixture::MemoOf(DdId ddId) {
    ControlBlock* cb = KIVODBIO_GetControlBlock();
    EXPECT_EQ(Open_dB3_Databases(cb->storePath, 0, 0, 0), 0);
    EntityRecord record{};
    std::string memo(kMemoBufferSize, '\0');
    EXPECT_EQ(KIVODBIO_FirstEntityByID(cb, &record, ddId, 0), 0);
    EXPECT_EQ(KIVODBIO_ReadEntityMemo(cb, memo.data(), 0), 0);
    Close_dB3_Databases(0);
    // Going through c_str() cuts the full-size buffer at the memo's terminating zero.
    return memo.c_str();
}

}  // namespace loadgentest

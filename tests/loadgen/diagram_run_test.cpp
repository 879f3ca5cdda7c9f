// Diagram sessions of a real run on the sample encyclopedia, through the host's own diagram
// editor, while another process holds two of its three diagrams open.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "loadgen/load_gen_stop.h"
#include "loadgen/timer_tick.h"
#include "tests/platform/child_process.h"
#include "tests/editors/editor_fixture.h"
#include "tests/loadgen/start_fixture.h"

namespace loadgentest {
namespace {

using Lines = std::vector<std::string>;

class DiagramRunTest : public StartFixture {
protected:
    Lines RunLogLinesWith(const std::string& part) const {
        Lines found;
        for (const std::string& text : RunLogTexts()) {
            if (text.find(part) != std::string::npos) found.push_back(text);
        }
        return found;
    }
};

TEST_F(DiagramRunTest, SessionsChangeTheFreeDiagramMeetTheLockedOnesAndLeaveItSound) {
    editortest::WriteModelEncyclopedia(editortest::SampleModel(), storeFolder_);
    // Another user holds the first two diagrams open for the whole run.
    testprocess::ChildProcess other([] {
        return KivoS_OpenDiagram(101, 0, 0) == kDiagramOpened &&
                       KivoS_OpenDiagram(102, 0, 0) == kDiagramOpened
                   ? 0
                   : 1;
    });
    ASSERT_TRUE(other.started());
    other.WaitReady();
    WriteRunSettings(
        "TraceLog=4\nSeed=7\nDuration=0\n"
        "[Diagram]\nSessions=2\nIntervalMin=1\nIntervalMax=3\nDurationMin=1\nDurationMax=4\n"
        "SymbolMin=1\nSymbolMax=3\nSymbolMemo=50\n"
        "[Definition]\nSessions=0\n[Browser]\nSessions=0\n[Refresh]\nSessions=0\n"
        "[AddDefinition]\nSessions=0\n[DeleteDefinition]\nSessions=0\n[FKProp]\nSessions=0\n");
    ASSERT_EQ(Start(), 1);
    for (int second = 0; second < 60; ++second) MyTimerProc(kTestWindow, 0x113, 7, 0);
    ASSERT_EQ(KivoStopLoadGeneration(kTestWindow), 1);
    EXPECT_EQ(other.Finish(), 0);

    const Lines opens = RunLogLinesWith("Open Diagram <");
    const Lines closes = RunLogLinesWith("Close Diagram <");
    int locked = 0;
    int opened = 0;
    for (const std::string& line : opens) {
        if (line.ends_with("unavailable (locked)")) {
            ++locked;
        } else {
            ++opened;
            EXPECT_NE(line.find("Open Diagram <103> ("), std::string::npos) << line;
        }
    }
    EXPECT_GT(locked, 0);
    EXPECT_GT(opened, 1);
    // Every open is closed, the last ones by the stop; the diagram has two symbols.
    ASSERT_EQ(static_cast<int>(closes.size()), opened);
    for (const std::string& line : closes)
        EXPECT_NE(line.find("Close Diagram <103> (") , std::string::npos) << line;
    EXPECT_NE(closes[0].find(", Symbols 2 Dirty "), std::string::npos) << closes[0];
    EXPECT_EQ(RunLogLinesWith("Error Close Diagram").size(), 0u);

    std::ifstream file(storeFolder_ + "/USECASE.DGX", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(bytes.find("[[[Revision]]]"), std::string::npos) << "changed memos were saved";
    EXPECT_EQ(editortest::VerifyEncyclopedia(storeFolder_), 0);
}

}  // namespace
}  // namespace loadgentest

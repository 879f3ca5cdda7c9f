// Diagram sessions of a real run through the host's own diagram editor: on the sample
// encyclopedia while another process holds two of its three diagrams open, and on one whose
// diagrams the editor partly cannot open.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "frame/kivoverify.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/run_figures.h"
#include "loadgen/run/timer_tick.h"
#include "tests/editors/editor_fixture.h"
#include "tests/loadgen/start_fixture.h"
#include "tests/platform/child_process.h"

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

// Of four diagrams one opens; one names a file that is not there, one a memo the store lacks,
// and one is deleted after the start found it. The opens of the other three are failures,
// said and counted as such, and the sessions go on opening.
TEST_F(DiagramRunTest, OpensThatFailAreFailuresAndTheSessionsGoOn) {
    WriteStore({{kMajorDiagram, kPlainDiagramType, "Opens", 101},
                {kMajorDiagram, kPlainDiagramType, "No file", 102,
                 "[[[DGX File Name]]]\r\nGONE.DGX\r\n"},
                {kMajorDiagram, kPlainDiagramType, "No memo", 103, "", 0, true},
                {kMajorDiagram, kPlainDiagramType, "Deleted", 104}});
    WriteRunSettings("TraceLog=4\nSeed=7\nDuration=0\n" +
                     OnlySessionsOf("[Diagram]\nSessions=2\nIntervalMin=1\nIntervalMax=3\n"
                                    "DurationMin=1\nDurationMax=2\n"));
    ASSERT_EQ(Start(), 1);
    ControlBlock* cb = KIVODBIO_GetControlBlock();
    ASSERT_EQ(Open_dB3_Databases(cb->storePath, 0, 0, 1), 0);
    ASSERT_EQ(KIVODBIO_DeleteEntity(cb, 104, 0), 0);
    Close_dB3_Databases(0);
    for (int second = 0; second < 60; ++second) MyTimerProc(kTestWindow, 0x113, 7, 0);
    LoadRunFigures figures;
    LGRunFigures(&figures);
    ASSERT_EQ(KivoStopLoadGeneration(kTestWindow), 1);

    const Lines failed = RunLogLinesWith("> failed (");
    for (const char* reason : {"] Open Diagram <102> failed (unreadable",
                               "] Open Diagram <103> failed (unreadable",
                               "] Open Diagram <104> failed (missing)"}) {
        EXPECT_NE(std::count_if(failed.begin(), failed.end(),
                                [&](const std::string& line) {
                                    return line.find(reason) != std::string::npos;
                                }),
                  0)
            << reason;
    }
    const int opened = static_cast<int>(RunLogLinesWith("] Open Diagram <101> (").size());
    EXPECT_GT(opened, 0);
    EXPECT_EQ(figures.kinds[kLoadDiagramOpen].failures, failed.size());
    EXPECT_EQ(figures.kinds[kLoadDiagramOpen].count, static_cast<std::uint32_t>(opened));
    const Lines totals = RunLogLinesWith("Diagram Open; Count: ");
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_TRUE(totals[0].starts_with("Diagram Open; Count: " + std::to_string(opened) + " "))
        << totals[0];
    EXPECT_EQ(RunLogTexts().back(), "Failures; Count: " + std::to_string(failed.size()) +
                                        " (Diagram Open " + std::to_string(failed.size()) + ")");
    // Each session opens again after its first failure.
    for (const std::string session : {"[0] ", "[1] "}) {
        const Lines texts = RunLogTexts();
        const auto first = std::find_if(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.starts_with(session) && t.find("> failed (") != std::string::npos;
        });
        ASSERT_NE(first, texts.end()) << session;
        EXPECT_NE(std::find_if(first + 1, texts.end(),
                               [&](const std::string& t) {
                                   return t.starts_with(session + "Open Diagram <");
                               }),
                  texts.end())
            << session;
    }
}

}  // namespace
}  // namespace loadgentest

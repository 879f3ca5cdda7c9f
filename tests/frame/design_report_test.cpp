// The report window and the status line of the host's design library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "host/design/report_window.h"
#include "host/design/status_line.h"

namespace {

// The sink captures this and appends to lines_, so TearDown must clear it before the fixture is
// destroyed.
class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        kivohost::SetReportSink([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override { kivohost::SetReportSink({}); }

    std::vector<std::string> lines_;
};

TEST_F(ReportWindowTest, TitleIsTheFirstLineAndEndKeepsTheFlag) {
    EXPECT_NE(bStartDisplayReportExt("Verification", nullptr, 1, 0, 0), 0);
    EXPECT_TRUE(kivohost::ReportWindowOpen());
    LocalReportLineFar("    Error: one");
    // A null line is reported as an empty one, not dropped; it is the third entry expected below.
    LocalReportLineFar(nullptr);
    // The second argument is what LastEndReportFlag returns afterwards: 1 here, 0 after the second
    // report.
    EndDisplayReport(0, 1);

    EXPECT_EQ(lines_, (std::vector<std::string>{"Verification", "    Error: one", ""}));
    EXPECT_FALSE(kivohost::ReportWindowOpen());
    EXPECT_EQ(kivohost::LastEndReportFlag(), 1);

    EXPECT_NE(bStartDisplayReportExt(nullptr, nullptr, 1, 0, 0), 0);
    EndDisplayReport(0, 0);
    EXPECT_EQ(lines_.back(), "");
    EXPECT_EQ(kivohost::LastEndReportFlag(), 0);
}

TEST_F(ReportWindowTest, AFailingSinkDoesNotEscape) {
    // This replaces the fixture's sink. The exception thrown for the title turns into a return
    // value of 0, while LocalReportLineFar has no result to check: the test passes if nothing is
    // thrown out of it.
    kivohost::SetReportSink([](const std::string&) { throw std::runtime_error("full"); });
    EXPECT_EQ(bStartDisplayReportExt("Title", nullptr, 1, 0, 0), 0);
    LocalReportLineFar("lost");
}

TEST(ReportWindowOutputTest, WithoutSinkLinesGoToStandardOutput) {
    // Standard output is used when no sink is set, so any sink is cleared before the capture
    // begins.
    kivohost::SetReportSink({});
    ::testing::internal::CaptureStdout();
    bStartDisplayReportExt("Title", nullptr, 1, 0, 0);
    LocalReportLineFar("line");
    EndDisplayReport(0, 0);
    // Each line gets one newline, and ending the report adds no text.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Title\nline\n");
}

TEST(StatusLineTest, SinkReceivesEveryTextAndTheClearing) {
    std::vector<std::string> texts;
    // The sink refers to the local texts, so it is cleared again before the test returns.
    kivohost::SetStatusSink([&texts](const std::string& text) { texts.push_back(text); });
    SetKivoStatline("Relationships checked: 10");
    SetKivoStatline("");
    // Null reaches the sink as an empty text, just like the explicit clearing before it.
    SetKivoStatline(nullptr);
    kivohost::SetStatusSink({});
    EXPECT_EQ(texts, (std::vector<std::string>{"Relationships checked: 10", "", ""}));
}

TEST(StatusLineTest, SilentWhenStandardErrorIsNoTerminal) {
    kivohost::SetStatusSink({});
    ::testing::internal::CaptureStderr();  // a file: no terminal
    SetKivoStatline("progress");
    // Clearing must be silent too, so that no control characters end up in redirected output.
    SetKivoStatline("");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace

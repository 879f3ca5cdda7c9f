// A fresh load run for each test, as a freshly loaded module has it: KIVOLOADGN.INI in a
// temporary settings folder, a log folder in it, the numbered string table, and the report
// window's lines captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/kivoverify.h"
#include "loadgen/run/load_run.h"
#include "tests/platform/temp_folder.h"

namespace loadgentest {

class LoadGenFixture : public ::testing::Test {
protected:
    // A run of the test's own, which the test hands to what it calls.
    LoadGenFixture();
    // The run that the module's exports serve, made anew: for tests that go through them.
    explicit LoadGenFixture(LoadRun& moduleRun);

    void SetUp() override;
    void TearDown() override;

    // Writes KIVOLOADGN.INI anew with this content.
    void WriteSettings(const std::string& content);
    // Points the log folder at a folder of the temporary folder (created) and names the run.
    void UseLogFolder(const std::string& name, const std::string& runName);
    // The log folder's file, whole; "" when it is missing.
    std::string ReadLog(const std::string& name) const;

    TempFolder folder_;
    std::string logFolder_;  // with its separator
    std::vector<std::string> reportLines_;
    std::unique_ptr<LoadRun> ownRun_;
    LoadRun& run_;
};

// The figures of the run as LGRunFigures hands them to the host.
LoadRunFigures FiguresOf(const LoadRun& run);

// The lines of a text ended by CR LF, without their line ends.
std::vector<std::string> SplitCrLfLines(const std::string& text);

}  // namespace loadgentest

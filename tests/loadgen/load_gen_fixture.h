// A fresh load-generation state for each test: the settings and the run's state as a freshly
// loaded module has them, KIVOLOADGN.INI in a temporary settings folder, a log folder in it,
// the numbered string table, and the report window's lines captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/temp_folder.h"

namespace loadgentest {

class LoadGenFixture : public ::testing::Test {
protected:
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
};

// The lines of a text ended by CR LF, without their line ends.
std::vector<std::string> SplitCrLfLines(const std::string& text);

}  // namespace loadgentest

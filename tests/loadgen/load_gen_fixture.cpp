/*
 * Gives each load generator test a new run and points the host's settings folder, string table and
 * report output at test-owned places. SetUp connects these and TearDown undoes them, so a derived
 * fixture calls SetUp first and TearDown last. The helpers place log files inside the temporary
 * folder and read back what the run wrote.
 */
#include "tests/loadgen/load_gen_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "host/design/report_window.h"
#include "host/platform/quit_message.h"
#include "host/settings/host_settings.h"
#include "host/strings/string_table.h"
#include "loadgen/output/run_log.h"

namespace loadgentest {
namespace {

std::string BuildDir() {
    const char* dir = std::getenv("KIVO_BUILD_DIR");
    return dir != nullptr ? dir : ".";
}

}  // namespace

LoadGenFixture::LoadGenFixture() : ownRun_(std::make_unique<LoadRun>()), run_(*ownRun_) {}

// ownRun_ stays empty here, and the module's own run is overwritten with a new one, so values left
// by an earlier test do not carry over.
LoadGenFixture::LoadGenFixture(LoadRun& moduleRun) : run_(moduleRun) { run_ = LoadRun{}; }

void LoadGenFixture::SetUp() {
    ASSERT_FALSE(folder_.path().empty());
    ASSERT_TRUE(kivohost::SetStringTableFile(BuildDir() + "/numbered.strings"));
    kivohost::SetSettingsFolder(folder_.path());
    // The sink holds this fixture's address, so TearDown must remove it before the fixture is
    // destroyed.
    kivohost::SetReportSink([this](const std::string& line) { reportLines_.push_back(line); });
}

void LoadGenFixture::TearDown() {
    // A quit that a test posted ends with the test.
    kivohost::ForgetQuitRequest();
    CloseRunLog(run_.state);
    CloseStatisticsFile(run_.state);
    kivohost::SetReportSink({});
    kivohost::SetSettingsFolder("");
}

void LoadGenFixture::WriteSettings(const std::string& content) {
    folder_.Write("KIVOLOADGN.INI", content);
}

void LoadGenFixture::UseLogFolder(const std::string& name, const std::string& runName) {
    std::filesystem::create_directories(folder_.Path(name));
    logFolder_ = folder_.Path(name) + "/";
    char (&folder)[kLogFolderSize] = run_.settings.general.logFolder;
    // Strictly less, to leave room for the terminating zero, which std::string::copy does not
    // write and the code sets itself.
    ASSERT_LT(logFolder_.size(), sizeof folder);
    logFolder_.copy(folder, logFolder_.size());
    folder[logFolder_.size()] = '\0';
    ASSERT_LT(runName.size(), sizeof run_.state.runName);
    runName.copy(run_.state.runName, runName.size());
    run_.state.runName[runName.size()] = '\0';
}

std::string LoadGenFixture::ReadLog(const std::string& name) const {
    // Binary mode keeps CR LF as written, so tests can compare line ends.
    std::ifstream file(logFolder_ + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

LoadRunFigures FiguresOf(const LoadRun& run) {
    LoadRunFigures figures;
    FillLoadRunFigures(run.figures, run.state.clock, run.settings.general.duration, &figures);
    return figures;
}

std::vector<std::string> SplitCrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // Text after the last CR LF counts as a line: "a\r\nb" gives "a" and "b", while "a\r\n" gives
    // just "a".
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace loadgentest

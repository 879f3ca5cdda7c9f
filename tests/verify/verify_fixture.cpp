/*
 * Builds a small encyclopedia on disk, runs verification on it in this process or through a shell,
 * and collects what was reported. Entities, relationships, counters and files gather in memory
 * until WriteEncyclopedia stores and attaches them, so a test adds content first and runs
 * afterwards. The report sink set in SetUp appends each line to lines_, which the counting methods
 * search by prefix. The string table, settings file, overrides and sink belong to the host, not to
 * the fixture; TearDown resets the last three.
 */
#include "tests/verify/verify_fixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frame/kivoverify.h"
#include "host/design/report_window.h"
#include "host/settings/host_settings.h"
#include "host/store/encyclopedia.h"
#include "host/strings/string_table.h"
#include "tests/numbered_message.h"

namespace verifytest {

std::string BuildDir() {
    const char* dir = std::getenv("KIVO_BUILD_DIR");
    return dir != nullptr ? dir : ".";
}

CommandOutcome RunShellCommand(const std::string& command) {
    CommandOutcome outcome{-1, ""};
    // popen captures standard output only; the redirection brings error text into the same pipe.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return outcome;
    char buffer[512];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, count);
    const int status = pclose(pipe);
    // pclose gives a wait status, not an exit code. Exit code 2 comes out as 2, while a process
    // ended by a signal gives -1.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

void VerifyFixture::SetUp() {
    // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
    // array.
    char pattern[] = "/tmp/kivo-verify-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    workFolder_ = pattern;
    folder_ = workFolder_ + "/ency";
    ASSERT_TRUE(kivohost::SetStringTableFile(BuildDir() + "/numbered.strings"));
    const std::string settings = workFolder_ + "/kivo.ini";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the host is pointed at it.
    std::ofstream(settings) << "[Verify]\n";
    kivohost::SetHostSettingsFile(settings);
    kivohost::ClearHostSettingOverrides();
    kivohost::SetReportSink([this](const std::string& line) { lines_.push_back(line); });
    tableA_.resize(kHostTableASize);
    tableB_.resize(kHostTableBSize);
    // The two tables repeat with different periods, 251 and 7, so restoring one from the other, or
    // leaving ones behind, shows in a comparison.
    for (std::size_t i = 0; i < tableA_.size(); ++i) tableA_[i] = static_cast<unsigned char>(i % 251);
    for (std::size_t i = 0; i < tableB_.size(); ++i) tableB_[i] = static_cast<unsigned char>(i % 7);
}

void VerifyFixture::TearDown() {
    // The pass goes first, while the options it refers to and the store's folder still exist.
    pass_.reset();
    // The sink holds a pointer to this fixture and must not outlive it.
    kivohost::SetReportSink({});
    kivohost::ClearHostSettingOverrides();
    kivohost::SetHostSettingsFile("");
    std::error_code ignored;
    std::filesystem::remove_all(workFolder_, ignored);
}

void VerifyFixture::AddRelationship(DdId from, DdId to, int type) {
    relationships_.push_back({from, to, type});
    // Flipping the lowest bit pairs the two directions: type 4 gets 5 as its reverse, and 5 gets
    // 4.
    relationships_.push_back({to, from, type ^ 1});
}

void VerifyFixture::AddSymbolOn(DdId symbol, const std::string& name,
                                const std::vector<DdId>& diagrams) {
    AddEntity({kMajorSymbol, kSymbolType, name, symbol});
    for (DdId diagram : diagrams) AddRelationship(symbol, diagram, kRelSymbolToDiagram);
}

void VerifyFixture::SetCounters(std::uint32_t first, std::uint32_t second) {
    counter0_ = first;
    counter1_ = second;
}

// The store is created, filled through one writer, committed, and only then attached. A failed
// assertion leaves this method but not the test that called it.
void VerifyFixture::WriteEncyclopedia() {
    const kivohost::EncyclopediaLocation where{false, folder_};
    std::string error;
    ASSERT_TRUE(kivohost::CreateEncyclopedia(where, filesInStore_, &error)) << error;
    kivohost::EncyclopediaWriter writer;
    ASSERT_TRUE(writer.Begin(where, &error)) << error;
    ASSERT_TRUE(writer.WriteCounters(counter0_, counter1_, &error)) << error;
    for (const TestEntity& entity : entities_) {
        // A fatal failure inside the helper returns from the helper only; this wrapper ends the
        // writing as well.
        ASSERT_NO_FATAL_FAILURE(kivotest::WriteTestEntity(writer, entity));
    }
    for (const Relationship& rel : relationships_) {
        ASSERT_TRUE(writer.WriteRelationship({rel.from, rel.to, rel.type, false}, &error)) << error;
    }
    for (const auto& [name, bytes] : storeFiles_) {
        ASSERT_TRUE(writer.WriteFile(name, bytes, &error)) << error;
    }
    ASSERT_TRUE(writer.Commit(&error)) << error;
    ASSERT_TRUE(kivohost::AttachEncyclopedia(where, &error)) << error;
}

void VerifyFixture::SetSetting(const std::string& key, const std::string& value) {
    kivohost::OverrideHostSetting("Verify", key, value);
}

VerifyPass& VerifyFixture::StartPass() {
    pass_.reset();
    pass_ = std::make_unique<VerifyPass>(options_);
    // The method returns a reference, so a fatal assertion, which needs a void function, cannot be
    // used.
    EXPECT_TRUE(pass_->AllocateWorkTables());
    return *pass_;
}

int VerifyFixture::RunVerify(int repair, const char* title, int logToFile, const char* logName,
                             int endReportFlag) {
    std::memset(path_, 0, sizeof path_);
    // Copying at most the size less 2 keeps two zero bytes at the end: room for the separator that
    // KivoVerify appends, and the terminator.
    std::strncpy(path_, folder_.c_str(), sizeof path_ - 2);
    return KivoVerify(path_, repair, title, endReportFlag, logToFile, logName, tableA_.data(),
                      tableB_.data());
}

int VerifyFixture::CountLines(const std::string& prefix) const {
    int count = 0;
    for (const std::string& line : lines_) {
        if (line.rfind(prefix, 0) == 0) ++count;
    }
    return count;
}

int VerifyFixture::CountErrors(int number) const {
    return CountLines("    " + Numbered(kMsgErrorLine, number));
}

int VerifyFixture::CountWarnings(int number) const {
    return CountLines("    " + Numbered(kMsgWarningLine, number));
}

std::string VerifyFixture::FirstLine(const std::string& prefix) const {
    for (const std::string& line : lines_) {
        if (line.rfind(prefix, 0) == 0) return line;
    }
    return "";
}

// Reads the store again from disk, so after a repair it gives the names as stored then.
std::vector<std::string> VerifyFixture::DiagramNames(int type) const {
    kivohost::EncyclopediaContent content;
    std::string error;
    std::vector<std::string> names;
    EXPECT_TRUE(kivohost::ReadEncyclopedia({false, folder_}, &content, &error)) << error;
    for (const kivohost::RawEntity& entity : content.entities) {
        if (entity.record.majorType == kMajorDiagram && entity.record.typeNumber == type) {
            names.emplace_back(entity.record.name);
        }
    }
    return names;
}

// A file that cannot be opened gives an empty string, not a failure.
std::string VerifyFixture::ReadFileBytes(const std::string& path) const {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace verifytest

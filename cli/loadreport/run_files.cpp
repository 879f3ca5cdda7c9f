/*
 * Builds the paths of a run's files and finds which run names have files in a folder, trying the
 * name itself before its numbered forms.
 */
#include "cli/loadreport/run_files.h"

#include <filesystem>

namespace kivocli::loadreport {
namespace {

// The numbered runs of one multi-user start; more would not be one start.
constexpr unsigned kMostUsers = 1000;

bool HasRunFiles(const std::string& folder, const std::string& run) {
    // With the error code is_regular_file returns false instead of throwing, so a missing or
    // inaccessible folder counts as no files.
    std::error_code ignored;
    return std::filesystem::is_regular_file(RunFilePath(folder, run, ".CSV"), ignored) ||
           std::filesystem::is_regular_file(RunFilePath(folder, run, ".LOG"), ignored);
}

}  // namespace

std::string RunFilePath(const std::string& folder, const std::string& run, const char* extension) {
    return (std::filesystem::path(folder) / (run + extension)).string();
}

std::vector<std::string> FindRuns(const std::string& folder, const std::string& name) {
    if (HasRunFiles(folder, name)) return {name};
    std::vector<std::string> runs;
    for (unsigned user = 1; user <= kMostUsers; ++user) {
        const std::string run = name + "-" + std::to_string(user);
        // A gap ends the search: with NAME-1 and NAME-3 only NAME-1 is reported.
        if (!HasRunFiles(folder, run)) break;
        runs.push_back(run);
    }
    return runs;
}

}  // namespace kivocli::loadreport

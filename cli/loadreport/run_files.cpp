#include "cli/loadreport/run_files.h"

#include <filesystem>

namespace kivocli::loadreport {
namespace {

// Room for the longest run name that the module accepts with a short folder, and far below
// any file system's limit for one name with ".CSV".
constexpr std::size_t kLongestRunName = 200;

// The numbered runs of one multi-user start; more would not be one start.
constexpr unsigned kMostUsers = 1000;

bool HasRunFiles(const std::string& folder, const std::string& run) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(RunFilePath(folder, run, ".CSV"), ignored) ||
           std::filesystem::is_regular_file(RunFilePath(folder, run, ".LOG"), ignored);
}

}  // namespace

bool IsPlainRunName(const std::string& name) {
    if (name.empty() || name.size() > kLongestRunName || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

std::string RunFilePath(const std::string& folder, const std::string& run, const char* extension) {
    return (std::filesystem::path(folder) / (run + extension)).string();
}

std::vector<std::string> FindRuns(const std::string& folder, const std::string& name) {
    if (HasRunFiles(folder, name)) return {name};
    std::vector<std::string> runs;
    for (unsigned user = 1; user <= kMostUsers; ++user) {
        const std::string run = name + "-" + std::to_string(user);
        if (!HasRunFiles(folder, run)) break;
        runs.push_back(run);
    }
    return runs;
}

}  // namespace kivocli::loadreport

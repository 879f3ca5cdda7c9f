/*
 * Backs a test's settings with a real file: the content is written first and the path handed to
 * the host afterwards, at construction and at each rewrite, so the host finds the new text in
 * place.
 */
#include "tests/frame/temp_settings_file.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "host/settings/host_settings.h"

namespace {

std::string FreshPath() {
    // The process id separates test programs running at once, the counter the files within one.
    static std::atomic<int> counter{0};
    const std::string name = "kivo_frame_" + std::to_string(getpid()) + "_" +
                             std::to_string(counter++) + ".ini";
    return (std::filesystem::temp_directory_path() / name).string();
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

}  // namespace

TempSettingsFile::TempSettingsFile(const std::string& content) : path_(FreshPath()) {
    WriteFile(path_, content);
    kivohost::SetHostSettingsFile(path_);
}

TempSettingsFile::~TempSettingsFile() {
    kivohost::SetHostSettingsFile("");
    // With an error_code, remove reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void TempSettingsFile::Rewrite(const std::string& content) {
    WriteFile(path_, content);
    kivohost::SetHostSettingsFile(path_);
}

// A host settings file for one test: written to a fresh temporary path and made the host's
// settings file; removed, and the host's choice cleared, when the test ends.
#pragma once

#include <string>

class TempSettingsFile {
public:
    explicit TempSettingsFile(const std::string& content);
    ~TempSettingsFile();
    TempSettingsFile(const TempSettingsFile&) = delete;
    TempSettingsFile& operator=(const TempSettingsFile&) = delete;

    // Writes new content to the same file and makes the host read it again.
    void Rewrite(const std::string& content);

private:
    std::string path_;
};

// Runs the built kivo command as a child process (found through KIVO_BUILD_DIR) and gives
// back its exit status and what it wrote; each test works in a temporary folder of its own
// with its own host settings file.
#pragma once

#include <string>
#include <vector>

namespace kivotest {

struct KivoResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class KivoSandbox {
public:
    KivoSandbox();
    ~KivoSandbox();
    KivoSandbox(const KivoSandbox&) = delete;
    KivoSandbox& operator=(const KivoSandbox&) = delete;

    // kivo --settings <sandbox>/kivo.ini ARGS...
    KivoResult Run(const std::vector<std::string>& args) const;
    // kivo ARGS... exactly as given.
    KivoResult RunBare(const std::vector<std::string>& args) const;

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    std::string WriteFile(const std::string& name, const std::string& bytes) const;
    std::string SettingsFile() const { return Path("kivo.ini"); }

private:
    std::string folder_;
};

std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
std::string SampleModelPath();

}  // namespace kivotest

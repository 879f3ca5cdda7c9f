// Runs the built kivo command as a child process (found through KIVO_BUILD_DIR) and gives
// back its exit status and what it wrote; each test works in a temporary folder of its own
// with its own host settings file.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace kivotest {

struct KivoResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A kivo process running in the background.
class KivoChild {
public:
    KivoChild(int pid, std::string outPath, std::string errPath);
    ~KivoChild();  // kills the process if it was never waited for
    KivoChild(const KivoChild&) = delete;
    KivoChild& operator=(const KivoChild&) = delete;

    void Signal(int signal) const;
    // Waits for the process to end; one that is still running after giveUp is killed, so that
    // a fault fails the test instead of hanging it (its status is then 128 + SIGKILL).
    KivoResult Wait(std::chrono::seconds giveUp = std::chrono::hours(1));

private:
    int pid_;
    std::string outPath_;
    std::string errPath_;
    bool waited_ = false;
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
    // kivo --settings <sandbox>/kivo.ini ARGS..., not waited for.
    std::unique_ptr<KivoChild> Start(const std::vector<std::string>& args) const;

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    std::string WriteFile(const std::string& name, const std::string& bytes) const;
    std::string SettingsFile() const { return Path("kivo.ini"); }

private:
    std::unique_ptr<KivoChild> Spawn(const std::vector<std::string>& args) const;

    std::string folder_;
    mutable int children_ = 0;  // names each child's output files
};

std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
std::string SampleModelPath();

}  // namespace kivotest

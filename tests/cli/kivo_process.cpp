/*
 * Starts the kivo program with posix_spawn, sends its standard output and error to files in a
 * temporary folder, and reads them back once the process has ended. Run, RunBare and Start all go
 * through Spawn; the first two wait at once, while Start hands the running child to the caller.
 * The KivoChild owns the process: Wait reaps it and builds the result, and the destructor kills
 * one that was not waited for. Call Wait while the sandbox still exists, because its destructor
 * deletes the output files.
 */
#include "tests/cli/kivo_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace kivotest {

namespace {

std::string BuildDir() {
    const char* dir = std::getenv("KIVO_BUILD_DIR");
    if (dir == nullptr) throw std::runtime_error("KIVO_BUILD_DIR is not set");
    return dir;
}

}  // namespace

KivoSandbox::KivoSandbox() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, which
    // afterwards holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "kivo-cli-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
}

KivoSandbox::~KivoSandbox() {
    // With an error_code, a failed removal is dropped instead of thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

KivoResult KivoSandbox::Run(const std::vector<std::string>& args) const {
    std::vector<std::string> full = {"--settings", SettingsFile()};
    full.insert(full.end(), args.begin(), args.end());
    return RunBare(full);
}

KivoResult KivoSandbox::RunBare(const std::vector<std::string>& args) const {
    return Spawn(args)->Wait();
}

std::unique_ptr<KivoChild> KivoSandbox::Start(const std::vector<std::string>& args) const {
    std::vector<std::string> full = {"--settings", SettingsFile()};
    full.insert(full.end(), args.begin(), args.end());
    return Spawn(full);
}

std::unique_ptr<KivoChild> KivoSandbox::Spawn(const std::vector<std::string>& args) const {
    const std::string program = BuildDir() + "/kivo";
    // The pointers refer to the strings in program and args, which must stay unchanged until
    // posix_spawn returns; the null pointer marks the end of the list.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Counting up first gives the first child .stdout1 and .stderr1, so children running side by
    // side in one sandbox keep their output apart.
    const std::string number = std::to_string(++children_);
    const std::string outPath = Path(".stdout" + number);
    const std::string errPath = Path(".stderr" + number);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + program);
    return std::make_unique<KivoChild>(child, outPath, errPath);
}

KivoChild::KivoChild(int pid, std::string outPath, std::string errPath)
    : pid_(pid), outPath_(std::move(outPath)), errPath_(std::move(errPath)) {}

KivoChild::~KivoChild() {
    // After Wait the pid has been reaped and may belong to another process, so it must not be
    // signalled again.
    if (waited_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

void KivoChild::Signal(int signal) const { kill(pid_, signal); }

KivoResult KivoChild::Wait(std::chrono::seconds giveUp) {
    const auto deadline = std::chrono::steady_clock::now() + giveUp;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            // This second wait blocks until the killed child is reaped and puts the signal in
            // status.
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    waited_ = true;
    KivoResult result;
    // An exit with 3 gives 3; an end by SIGTERM, signal 15, gives 143.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(outPath_);
    result.err = ReadFile(errPath_);
    return result;
}

std::string KivoSandbox::WriteFile(const std::string& name, const std::string& bytes) const {
    const std::string path = Path(name);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string, which lets callers poll for a file that
    // is not there yet.
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool Exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

std::string SampleModelPath() { return std::string(KIVO_SOURCE_DIR) + "/examples/sample-model.json"; }

}  // namespace kivotest

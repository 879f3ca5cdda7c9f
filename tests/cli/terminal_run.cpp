/*
 * Runs kivo in a child process on a pseudo-terminal, gathers what it writes there until the
 * terminal closes, and then collects its exit code. Both output streams arrive mixed in one
 * string.
 */
#include "tests/cli/terminal_run.h"

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kivotest {

TerminalRun RunOnTerminal(const KivoSandbox& sandbox, const std::vector<std::string>& args) {
    const std::string kivo = std::string(std::getenv("KIVO_BUILD_DIR")) + "/kivo";
    std::vector<std::string> full = {kivo, "--settings", sandbox.SettingsFile()};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into full, which must not change from here on.
    for (std::string& word : full) argv.push_back(word.data());
    argv.push_back(nullptr);

    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        execv(kivo.c_str(), argv.data());
        _exit(127);
    }
    TerminalRun run;
    if (pid < 0) return run;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got > 0) {
            run.output.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // the child has closed the terminal (EIO) or ended
        }
    }
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1; one that could not start kivo gives 127.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace kivotest

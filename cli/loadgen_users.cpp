#include "cli/loadgen_users.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>

#include "cli/stop_request.h"
#include "host/settings/host_settings.h"

extern char** environ;

namespace kivocli {
namespace {

// Names the pipe on which a user's process says that its start has returned.
constexpr char kStartedFdVariable[] = "KIVO_LOADGEN_STARTED_FD";

struct User {
    std::string runName;
    std::uint32_t seed = 0;
    pid_t pid = -1;
    bool ended = false;
    int status = 0;
};

std::string OwnExecutable() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    return std::string(path, static_cast<std::size_t>(length));
}

// Seeds for the users, drawn from the given one: the same seed gives the same users' runs.
std::vector<std::uint32_t> DrawSeeds(std::uint32_t seed, unsigned users) {
    std::mt19937 draw(seed);
    std::vector<std::uint32_t> seeds;
    // 0 would mean "the current time" to a run; keep the seeds positive 31-bit numbers.
    for (unsigned i = 0; i < users; ++i) seeds.push_back(1 + draw() % 0x7ffffffeu);
    return seeds;
}

// Starts one user in a process group of its own, so that a Ctrl-C at the terminal reaches the
// users once, through this process, and not twice.
bool SpawnUser(const std::string& program, const UserRuns& runs, User* user, int startedFd,
               std::string* error) {
    std::vector<std::string> args = {program, "--settings", kivohost::HostSettingsFile(),
                                     "loadgen"};
    args.insert(args.end(), runs.childArgs.begin(), runs.childArgs.end());
    args.insert(args.end(), {"--run", user->runName, "--seed", std::to_string(user->seed)});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, kStartedFdVariable, sizeof kStartedFdVariable - 1) != 0) {
            environment.emplace_back(*entry);
        }
    }
    environment.push_back(std::string(kStartedFdVariable) + "=" + std::to_string(startedFd));
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int failed =
        ::posix_spawn(&user->pid, program.c_str(), nullptr, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        *error = "cannot start " + program + ": " + std::strerror(failed);
        return false;
    }
    return true;
}

// Waits until the user's start has returned (a byte on the pipe) or its process has ended
// (the pipe closes); a stop request ends the wait early.
void AwaitStart(int startedFd) {
    char byte = 0;
    while (::read(startedFd, &byte, 1) < 0 && errno == EINTR && !StopRequested()) {
    }
}

void ForwardStop(std::vector<User>* users) {
    for (User& user : *users) {
        if (user.pid > 0 && !user.ended) ::kill(user.pid, SIGINT);
    }
}

// Waits for every started user; forwards a stop request once.
void AwaitUsers(std::vector<User>* users) {
    bool forwarded = false;
    for (User& user : *users) {
        while (user.pid > 0 && !user.ended) {
            if (StopRequested() && !forwarded) {
                ForwardStop(users);
                forwarded = true;
            }
            const pid_t ended = ::waitpid(user.pid, &user.status, 0);
            if (ended == user.pid) {
                user.ended = true;
            } else if (ended < 0 && errno != EINTR) {
                user.ended = true;
                user.status = -1;
            }
        }
    }
}

}  // namespace

int RunUsers(const Command& self, const UserRuns& runs) {
    const std::string program = OwnExecutable();
    if (program.empty())
        return ReportFailure(self, "cannot find the kivo executable to start users");
    const std::vector<std::uint32_t> seeds = DrawSeeds(runs.seed, runs.users);
    std::vector<User> users(runs.users);
    for (unsigned i = 0; i < runs.users; ++i) {
        users[i].runName = runs.runName + "-" + std::to_string(i + 1);
        users[i].seed = seeds[i];
    }
    std::cout << "loadgen: " << runs.users << " users, runs " << users.front().runName << " to "
              << users.back().runName << ", seeds drawn from " << runs.seed << std::endl;

    CatchStopRequests();
    bool allStarted = true;
    for (User& user : users) {
        if (StopRequested()) break;
        int pipeFds[2];
        std::string error;
        if (::pipe(pipeFds) != 0) {
            std::cerr << "kivo loadgen: cannot start " << user.runName << ": "
                      << std::strerror(errno) << '\n';
            allStarted = false;
            break;
        }
        ::fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
        std::cout << "loadgen: starting " << user.runName << " (seed " << user.seed << ")"
                  << std::endl;
        const bool spawned = SpawnUser(program, runs, &user, pipeFds[1], &error);
        ::close(pipeFds[1]);
        if (spawned) AwaitStart(pipeFds[0]);
        ::close(pipeFds[0]);
        if (!spawned) {
            std::cerr << "kivo loadgen: " << error << '\n';
            allStarted = false;
            break;
        }
    }
    AwaitUsers(&users);

    bool anyFailed = !allStarted;
    for (const User& user : users) {
        if (user.pid <= 0) {
            std::cout << "loadgen: " << user.runName << " not started\n";
            anyFailed = true;
            continue;
        }
        const bool exited = user.status >= 0 && WIFEXITED(user.status);
        const int code = exited ? WEXITSTATUS(user.status) : -1;
        if (exited) {
            std::cout << "loadgen: " << user.runName << " ended with status " << code << '\n';
        } else {
            std::cout << "loadgen: " << user.runName << " was ended by a signal\n";
        }
        anyFailed = anyFailed || code != 0;
    }
    return anyFailed ? kExitFailure : kExitOk;
}

void TellParentStartReturned() {
    const char* text = std::getenv(kStartedFdVariable);
    if (text == nullptr) return;
    int fd = -1;
    const char* end = text + std::strlen(text);
    const auto parsed = std::from_chars(text, end, fd, 10);
    ::unsetenv(kStartedFdVariable);
    // Outside text: only a plain descriptor number beyond the standard three, and only a pipe,
    // so that a stray value cannot put a byte into one of this process's files.
    struct stat status;
    if (parsed.ec != std::errc() || parsed.ptr != end || fd <= 2 || ::fstat(fd, &status) != 0 ||
        !S_ISFIFO(status.st_mode)) {
        return;
    }
    const char byte = 1;
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(fd);
}

}  // namespace kivocli

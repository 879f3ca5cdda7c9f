#include "cli/loadgen/loadgen_users.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>

#include "cli/loadgen/loadgen_progress.h"
#include "cli/loadgen/loadgen_progress_line.h"
#include "cli/loadgen/loadgen_summary.h"
#include "cli/loadgen/loadgen_user_pipe.h"
#include "cli/loadgen/stop_request.h"
#include "host/settings/host_settings.h"

extern char** environ;

namespace kivocli {
namespace {

// How long the watch waits for a user's records before it looks at the users again.
constexpr int kWatchPeriodMs = 100;

struct User {
    std::string runName;
    std::uint32_t seed = 0;
    pid_t pid = -1;
    bool ended = false;
    int status = 0;
    int pipeFd = -1;  // the user's records; -1 before the start and once the pipe closed
    std::string pending;
    UserReport report;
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
bool SpawnUser(const std::string& program, const UserRuns& runs, User* user, int pipeFd,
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
        if (std::strncmp(*entry, kUserPipeVariable, sizeof kUserPipeVariable - 1) != 0) {
            environment.emplace_back(*entry);
        }
    }
    environment.push_back(std::string(kUserPipeVariable) + "=" + std::to_string(pipeFd));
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

// The started users as this process watches them: what each sends on its pipe, whether its
// process has ended, and one progress line for all of them.
class Team {
public:
    Team(std::vector<User>* users, LoadProgressLine* line) : users_(*users), line_(*line) {}

    // Serves until done() holds: reads the users' records, notes the users that ended,
    // passes a stop request on to every user once, and redraws the line.
    void WatchUntil(const std::function<bool()>& done) {
        while (!done()) {
            if (StopRequested() && !forwarded_) ForwardStop();
            ReadPipes();
            Reap();
            if (line_.Due()) line_.Draw(TeamProgressText(Progresses(), WallSeconds()));
        }
    }

private:
    void ForwardStop() {
        for (User& user : users_) {
            if (user.pid > 0 && !user.ended) ::kill(user.pid, SIGINT);
        }
        forwarded_ = true;
    }

    // Waits for records up to one period; a signal ends the wait early.
    void ReadPipes() {
        std::vector<pollfd> watched;
        std::vector<User*> owners;
        for (User& user : users_) {
            if (user.pipeFd < 0) continue;
            watched.push_back({user.pipeFd, POLLIN, 0});
            owners.push_back(&user);
        }
        if (::poll(watched.data(), watched.size(), kWatchPeriodMs) <= 0) return;
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (watched[i].revents == 0) continue;
            User& user = *owners[i];
            char bytes[4096];
            const ssize_t got = ::read(user.pipeFd, bytes, sizeof bytes);
            if (got > 0) {
                ReadUserRecords(std::string_view(bytes, static_cast<std::size_t>(got)),
                                &user.pending, &user.report);
            } else if (got == 0 || errno != EINTR) {
                ::close(user.pipeFd);
                user.pipeFd = -1;
            }
            if (user.report.hasProgress && user.report.progress.phase == kLoadRunRunning &&
                !anyRunning_) {
                anyRunning_ = true;
                firstRunning_ = std::chrono::steady_clock::now();
            }
        }
    }

    void Reap() {
        for (User& user : users_) {
            if (user.pid <= 0 || user.ended) continue;
            const pid_t ended = ::waitpid(user.pid, &user.status, WNOHANG);
            if (ended == user.pid) {
                user.ended = true;
            } else if (ended < 0 && errno != EINTR) {
                user.ended = true;
                user.status = -1;
            }
        }
    }

    // The started users' progress; one whose process has ended counts as ended whatever it
    // said last.
    std::vector<LoadProgress> Progresses() const {
        std::vector<LoadProgress> progresses;
        for (const User& user : users_) {
            if (user.pid <= 0) continue;
            LoadProgress progress = user.report.progress;
            if (user.ended && progress.phase != kLoadRunHalted) progress.phase = kLoadRunEnded;
            progresses.push_back(progress);
        }
        return progresses;
    }

    double WallSeconds() const {
        if (!anyRunning_) return 0.0;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - firstRunning_)
            .count();
    }

    std::vector<User>& users_;
    LoadProgressLine& line_;
    bool forwarded_ = false;
    bool anyRunning_ = false;
    std::chrono::steady_clock::time_point firstRunning_;
};

// Starts the users one after the other, each once the previous one's start has returned (its
// "started" record, or its pipe closing when it ended before). False when one could not be
// started; the users started so far go on.
bool StartUsers(const std::string& program, const UserRuns& runs, std::vector<User>* users,
                Team* team, LoadProgressLine* line) {
    for (User& user : *users) {
        if (StopRequested()) return true;
        int pipeFds[2];
        std::string error;
        if (::pipe(pipeFds) != 0) {
            line->Hide();
            std::cerr << "kivo loadgen: cannot start " << user.runName << ": "
                      << std::strerror(errno) << '\n';
            return false;
        }
        ::fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
        line->Hide();
        std::cout << "loadgen: starting " << user.runName << " (seed " << user.seed << ")"
                  << std::endl;
        const bool spawned = SpawnUser(program, runs, &user, pipeFds[1], &error);
        ::close(pipeFds[1]);
        if (!spawned) {
            ::close(pipeFds[0]);
            line->Hide();
            std::cerr << "kivo loadgen: " << error << '\n';
            return false;
        }
        user.pipeFd = pipeFds[0];
        team->WatchUntil([&user] {
            return user.report.started || user.pipeFd < 0 || user.ended || StopRequested();
        });
    }
    return true;
}

// Each user's end, then those that halted or failed and the command that reports them all.
// Returns the users that halted or failed, as "NAME (why)".
std::vector<std::string> ReportUsersEnd(const std::vector<User>& users,
                                        const std::string& teamName) {
    std::vector<std::string> halted;
    std::vector<std::string> failed;
    std::vector<std::string> troubles;
    std::string logFolder;
    for (const User& user : users) {
        if (logFolder.empty()) logFolder = user.report.logFolder;
        if (user.pid <= 0) {
            std::cout << "loadgen: " << user.runName << " not started\n";
            failed.push_back(user.runName);
            troubles.push_back(user.runName + " (not started)");
            continue;
        }
        const bool exited = user.status >= 0 && WIFEXITED(user.status);
        const int code = exited ? WEXITSTATUS(user.status) : -1;
        if (exited) {
            std::cout << "loadgen: " << user.runName << " ended with status " << code << '\n';
        } else {
            std::cout << "loadgen: " << user.runName << " was ended by a signal\n";
        }
        if (code == 0) continue;
        if (user.report.progress.phase == kLoadRunHalted) {
            halted.push_back(user.runName);
            troubles.push_back(user.runName + " (halted)");
        } else {
            failed.push_back(user.runName);
            troubles.push_back(user.runName +
                               (exited ? " (status " + std::to_string(code) + ")" : " (signal)"));
        }
    }
    const auto list = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
        return text;
    };
    if (!halted.empty()) std::cout << "loadgen: halted: " << list(halted) << '\n';
    if (!failed.empty()) std::cout << "loadgen: failed: " << list(failed) << '\n';
    if (troubles.empty()) std::cout << "loadgen: no user halted or failed\n";
    if (!logFolder.empty()) {
        std::cout << "loadgen: report: " << LoadReportCommand(logFolder, teamName) << '\n';
    }
    std::cout.flush();
    return troubles;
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
    LoadProgressLine line(runs.showProgress);
    Team team(&users, &line);
    const bool allStarted = StartUsers(program, runs, &users, &team, &line);
    team.WatchUntil([&users] {
        for (const User& user : users) {
            if (user.pid > 0 && !user.ended) return false;
        }
        return true;
    });
    for (User& user : users) {
        if (user.pipeFd >= 0) ::close(user.pipeFd);
    }
    line.Hide();

    std::vector<std::string> troubles = ReportUsersEnd(users, runs.runName);
    if (!allStarted && troubles.empty()) troubles.push_back("not every user could be started");
    if (troubles.empty()) return kExitOk;
    std::string text;
    for (const std::string& trouble : troubles) text += (text.empty() ? "" : ", ") + trouble;
    return ReportFailure(self, std::to_string(troubles.size()) + " of " +
                                   std::to_string(runs.users) + " users halted or failed: " +
                                   text);
}

}  // namespace kivocli

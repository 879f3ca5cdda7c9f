// A child process for tests of what other processes see: it runs `body` at once, says it is
// ready, and ends with body's result when the parent finishes it. The child ends with _exit,
// so nothing of the parent's state is torn down twice.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testprocess {

class ChildProcess {
public:
    explicit ChildProcess(const std::function<int()>& body) {
        if (::pipe(toChild_) != 0 || ::pipe(toParent_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            char c;
            const int result = body();
            (void)!::write(toParent_[1], "r", 1);
            (void)!::read(toChild_[0], &c, 1);
            ::_exit(result);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    void WaitReady() {
        char c;
        (void)!::read(toParent_[0], &c, 1);
    }
    // The child's result; -1 when it did not end normally.
    int Finish() {
        (void)!::write(toChild_[1], "g", 1);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        for (int fd : {toChild_[0], toChild_[1], toParent_[0], toParent_[1]}) ::close(fd);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    int toChild_[2] = {-1, -1};
    int toParent_[2] = {-1, -1};
    pid_t pid_ = -1;
};

}  // namespace testprocess

#include "tools/testsupport/namespace_holder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

namespace {

void close_pair(int fds[2]) {
    close(fds[0]);
    close(fds[1]);
}

}  // namespace

namespace_holder::namespace_holder(const std::function<std::string()>& enter) {
    // Both pipes close on exec, so no program the test starts later keeps
    // the child waiting or the report open.
    int report[2], hold[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    if (pipe2(hold, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        close_pair(report);
        return;
    }
    pid_ = fork();
    if (pid_ < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        close_pair(report);
        close_pair(hold);
        return;
    }
    if (pid_ == 0) {
        close(report[0]);
        close(hold[1]);
        // "+" when entered, else "-" and why not.
        const std::string why = enter();
        const std::string said = why.empty() ? "+" : "-" + why;
        if (write(report[1], said.data(), said.size()) < 0) _exit(2);
        close(report[1]);
        char c;
        while (read(hold[0], &c, 1) < 0 && errno == EINTR) {
        }
        _exit(0);
    }
    close(report[1]);
    close(hold[0]);
    hold_ = hold[1];
    // The report ends when the child has entered and closed its end.
    std::string said;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(report[0], buffer, sizeof buffer);
        if (n > 0) {
            said.append(buffer, size_t(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(report[0]);
    if (said.empty())
        error_ = "the holding process ended before it entered";
    else if (said[0] == '-')
        error_ = said.substr(1);
}

void namespace_holder::end() {
    if (hold_ >= 0) {
        close(hold_);
        hold_ = -1;
    }
    if (pid_ > 0) {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
}

}  // namespace testsupport

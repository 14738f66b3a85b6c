/*
 * Starts a child process and hands its standard output to a callback line by line. The parent
 * forks, the child rewires its descriptors and execs, and the parent drains the pipe until end of
 * file before it reaps the child. Reading comes first because a child blocked on a full pipe would
 * never exit, so waiting first could hang.
 */
#include "files/mounter/run_program.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void become(const char* const* argv, int output) {
    int null = open("/dev/null", O_RDWR);
    if (null < 0) _exit(127);
    if (dup2(null, 0) < 0 || dup2(null, 2) < 0 || dup2(output >= 0 ? output : null, 1) < 0) _exit(127);
    // Nothing the program holds (screen, console, disks) reaches the child.
    if (close_range(3, ~0U, 0) != 0) {
        long last = sysconf(_SC_OPEN_MAX);
        for (int fd = 3; fd < (last > 0 ? last : 1024); ++fd) close(fd);
    }
    execv(argv[0], const_cast<char* const*>(argv));
    // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would run
    // and flush a second time.
    _exit(127);
}

void read_lines(int fd, program_line_fn callback, void* context) {
    std::string pending;
    char chunk[4096];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(chunk, std::size_t(n));
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = pending.substr(start, end - start);
            callback(line.c_str(), context);
        }
        // Keeps the unfinished tail: after "ab\ncd" the callback has had "ab", and "cd" waits for
        // the next chunk.
        pending.erase(0, start);
    }
}

}  // namespace

int run_program(const char* const* argv, program_line_fn callback, void* context) {
    int pipe_ends[2] = {-1, -1};
    if (callback) {
        std::signal(SIGPIPE, SIG_IGN);
        if (pipe2(pipe_ends, O_CLOEXEC) != 0) return -1;
    }
    pid_t child = fork();
    if (child == 0) {
        if (pipe_ends[0] >= 0) close(pipe_ends[0]);
        become(argv, pipe_ends[1]);
    }
    // While the parent holds a write end, read would never see end of file.
    if (pipe_ends[1] >= 0) close(pipe_ends[1]);
    if (child < 0) {
        if (pipe_ends[0] >= 0) close(pipe_ends[0]);
        return -1;
    }
    if (callback) {
        read_lines(pipe_ends[0], callback, context);
        close(pipe_ends[0]);
    }
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    return waited == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#pragma once
// A peer tool run as a child process: its wall time and the bytes it read
// and wrote (rchar and wchar of /proc/PID/io, read while the finished child
// waits to be reaped).
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

struct child_figures {
    double seconds = 0;
    uint64_t read = 0;
    uint64_t written = 0;
    int status = -1;  // exit status; -1 when it did not exit normally
    bool ok() const { return status == 0; }
};

// Waits for the child to finish, takes its counters, then reaps it.
inline child_figures reap_child(pid_t pid, std::chrono::steady_clock::time_point t0) {
    child_figures f;
    siginfo_t info{};
    waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string key; io >> key;) {
        uint64_t value = 0;
        io >> value;
        if (key == "rchar:")
            f.read = value;
        else if (key == "wchar:")
            f.written = value;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return f;
}

// Runs the program (looked up in PATH) with its output discarded.
inline child_figures run_child(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    return reap_child(pid, t0);
}

}  // namespace bench

#pragma once
// A peer tool run as a child process, timed, with the bytes it read and
// wrote (rchar and wchar of /proc/PID/io, read while it waits to be reaped).
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bench/rate.h"

namespace bench_ntfs {

struct ChildRun {
    double seconds = 0;
    uint64_t read_bytes = 0;
    uint64_t written_bytes = 0;
    bool ok = false;  // exited with status 0
};

inline ChildRun run_child(const std::vector<std::string>& argv)
{
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ChildRun run;
    const bench::child_figures f = bench::reap_child(pid, t0);
    run.seconds = f.seconds;
    run.read_bytes = f.read;
    run.written_bytes = f.written;
    run.ok = f.status == 0;
    return run;
}

} // namespace bench_ntfs

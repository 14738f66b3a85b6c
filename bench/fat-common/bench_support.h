#pragma once
// What the FAT benchmarks share: a peer tool's run, timed and counted, and
// the median of repeated samples.
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bench/rate.h"

namespace fatbench {

struct Sample {
    double seconds;
    uint64_t bytes;
};

inline Sample median(std::vector<Sample> v)
{
    std::sort(v.begin(), v.end(), [](const Sample& a, const Sample& b) { return a.seconds < b.seconds; });
    return v[v.size() / 2];
}

// Runs a benchmark body; a failure is printed and exits with 1.
inline int guarded(int (*body)())
{
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

// A peer tool's wall time and the bytes it read and wrote, taken from
// /proc/PID/io while the finished child waits to be reaped.
struct PeerRun {
    double seconds = 0;
    uint64_t read = 0, written = 0;  // rchar and wchar
    int status = -1;
};

inline PeerRun run_peer(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    PeerRun run;
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    const bench::child_figures f = bench::reap_child(pid, t0);
    run.seconds = f.seconds;
    run.read = f.read;
    run.written = f.written;
    run.status = f.status;
    return run;
}

}  // namespace fatbench

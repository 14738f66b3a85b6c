// One move of a half-full FAT32 partition on a 2 GiB image (make-machine:
// 1 GiB up by 512 MiB, 512 MiB of files) by bootstep-sim, started by the
// session-manager harness as at boot, and by dactl on the image file; beside
// them dd bs=16k and dd bs=4M over the partition's range, moved up by the
// same 512 MiB in a copy of the image. Each run starts on a fresh copy and
// ends with sync; the median of three runs is printed with the requests the
// disk saw (bootstep-sim: the snapshot driver's transfer requests;
// dactl: its pread/pwrite calls, counted by strace in a run of its own)
// and, from one run of each under callgrind, the instructions of the
// request path (the disk class's io and all it calls) per MiB transferred.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/callgrind.h"
#include "bench/support/guarded_main.h"
#include "bench/support/median.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"

namespace {

constexpr unsigned long long kStart = 2048;
constexpr unsigned long long kSize = 2097152;
constexpr unsigned long long kNewStart = 1050624;

std::string g_bin;
const std::string g_machine = BENCH_BOOTSTEP_DIR "/make-machine";
const std::string g_smss = BOOTSTEP_TOOLS "/smss";

struct requests {
    unsigned long long count = 0;
    unsigned long long sectors = 0;
};

struct sample {
    double seconds = 0;
    requests seen;
};

std::string shell_out(const std::string& command) {
    auto r = testsupport::run_command({"bash", "-c", command});
    if (r.status != 0) throw std::runtime_error("bench-bootstep: failed: " + command);
    return r.out;
}

double timed(const std::string& command, int expected_status = 0) {
    auto t0 = std::chrono::steady_clock::now();
    auto r = testsupport::run_command({"bash", "-c", command + " >/dev/null 2>&1; s=$?; sync; exit $s"});
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (r.status != expected_status)
        throw std::runtime_error("bench-bootstep: exit " + std::to_string(r.status) + ": " + command);
    return s;
}

// A fresh machine in `run` from the prepared one in `base`.
void fresh_copy(const std::string& base, const std::string& run) {
    shell_out("rm -rf '" + run + "' && mkdir -p '" + run + "' && cp --sparse=always '" + base + "'/* '" + run +
              "'/ && sync");
}

// The snapshot driver's transfer requests (102 read, 103 write, 10 read
// through a snapshot) and their sectors.
requests driver_requests(const std::string& log) {
    std::ifstream in(log);
    requests r;
    std::string line;
    while (std::getline(in, line)) {
        unsigned number = 0, function = 0, id = 0, count = 0;
        unsigned long long sector = 0;
        if (std::sscanf(line.c_str(), "#%u %u id=%u sector=%llu count=%u", &number, &function, &id, &sector,
                        &count) == 5 &&
            (function == 102 || function == 103 || function == 10)) {
            ++r.count;
            r.sectors += count;
        }
    }
    return r;
}

// pread64/pwrite64 calls on the image and the bytes they moved, from an
// strace log.
requests traced_requests(const std::string& log) {
    std::ifstream in(log);
    requests r;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("pread64(") == std::string::npos && line.find("pwrite64(") == std::string::npos) continue;
        auto eq = line.rfind("= ");
        if (eq == std::string::npos) continue;
        long long done = std::atoll(line.c_str() + eq + 2);
        if (done <= 0) continue;
        ++r.count;
        r.sectors += static_cast<unsigned long long>(done) / 512;
    }
    return r;
}

std::string sim_command(const std::string& run, const std::string& program) {
    return "TOOLS_DIR='" + g_bin + "' BOOTSTEP_SIM='" + program + "' '" + g_smss + "' --once '" + run + "'";
}

std::string dactl_command(const std::string& run) {
    return "'" + g_bin + "/dactl' --quiet --disk '" + run + "/disk1.img' '" + run + "/move.txt'";
}

std::string dd_command(const std::string& run, const char* block) {
    return "dd if='" + run + "/disk1.img' of='" + run + "/disk1.img' bs=" + block +
           " conv=notrunc status=none iflag=count_bytes,skip_bytes oflag=seek_bytes skip=" +
           std::to_string(kStart * 512) + " seek=" + std::to_string(kNewStart * 512) +
           " count=" + std::to_string(kSize * 512);
}

void report(const char* name, const std::vector<sample>& runs, unsigned long long instructions) {
    const sample m = bench::median(runs);
    std::printf("%-30s %8.2f s", name, m.seconds);
    if (m.seen.count) {
        const double mib = double(m.seen.sectors) * 512 / (1 << 20);
        std::printf("  %9llu requests  %8.1f MiB", m.seen.count, mib);
        if (instructions) std::printf("  %10.0f instr/MiB", double(instructions) / mib);
    }
    std::printf("\n");
}

int run() {
    testsupport::temp_dir dir;
    const std::string base = dir.file("machine"), work = dir.file("run");
    shell_out("'" + g_machine + "' '" + base + "'");

    std::vector<sample> sim, dactl, dd16k, dd4m;
    requests dactl_seen;
    for (int i = 0; i < 3; ++i) {
        fresh_copy(base, work);
        sample s;
        // The first start moves the partition and reboots (exit 10).
        s.seconds = timed(sim_command(work, g_bin + "/bootstep-sim"), 10);
        s.seen = driver_requests(work + "/kortvel.log");
        sim.push_back(s);

        fresh_copy(base, work);
        dactl.push_back({timed(dactl_command(work)), {}});

        fresh_copy(base, work);
        dd16k.push_back({timed(dd_command(work, "16k")), {}});
        fresh_copy(base, work);
        dd4m.push_back({timed(dd_command(work, "4M")), {}});
    }

    fresh_copy(base, work);
    shell_out("strace -f -e trace=pread64,pwrite64 -o '" + work + "/strace.log' " + dactl_command(work) +
              " >/dev/null 2>&1");
    dactl_seen = traced_requests(work + "/strace.log");
    for (sample& s : dactl) s.seen = dactl_seen;

    // The request path under callgrind: bootstep-sim through a wrapper that
    // the harness starts in its place.
    fresh_copy(base, work);
    const std::string wrapper = dir.file("callgrind-sim");
    std::ofstream(wrapper) << "#!/bin/sh\nexec valgrind --tool=callgrind --collect-atstart=no "
                              "--toggle-collect='disk_w::io*' --callgrind-out-file='"
                           << dir.file("sim.callgrind") << "' --log-file='" << dir.file("sim.callgrind.log")
                           << "' '" << g_bin << "/bootstep-sim' \"$@\"\n";
    shell_out("chmod +x '" + wrapper + "'");
    unsigned long long sim_instructions = 0;
    if (testsupport::run_command({"bash", "-c", sim_command(work, wrapper) + " >/dev/null 2>&1"}).status == 10)
        sim_instructions = bench::callgrind_total(dir.file("sim.callgrind"));

    fresh_copy(base, work);
    unsigned long long dactl_instructions = bench::callgrind_instructions(
        {"--collect-atstart=no", "--toggle-collect=image_disk::io*", g_bin + "/dactl", "--quiet", "--disk",
         work + "/disk1.img", work + "/move.txt"},
        dir.file("dactl.callgrind"));

    report("bootstep-sim move (smss)", sim, sim_instructions);
    report("dactl move", dactl, dactl_instructions);
    report("dd bs=16k of the range", dd16k, 0);
    report("dd bs=4M of the range", dd4m, 0);
    return 0;
}

}  // namespace

int main() {
    // The tools beside this program; the harness runs from other folders.
    std::error_code error;
    g_bin = std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
    if (error) {
        std::fprintf(stderr, "bench-bootstep: cannot find its own folder\n");
        return 1;
    }
    return bench::guarded(run);
}

// Wipe passes of wipectl beside dd and shred on one 1 GiB loop device over
// a file in a memory file system, so that the medium costs little and the
// request shapes show: our zero pass beside dd with the same 64 KiB
// synchronous requests, dd with 4 MiB direct requests and shred's zero
// pass; our 512-byte random pattern beside shred's random pass; our zero
// pass with its verify beside shred's zero pass followed by cmp. The
// device's buffers are flushed before every run; each figure is the median
// of three runs (wall time, MB/s of the device's size, user and system CPU
// of the child), followed by the system calls of one run under strace -c.
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/median.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/loop_device.h"

namespace {

constexpr uint64_t kBytes = 1ull << 30;
const char* const kMemoryDir = "/dev/shm";

using clock_type = std::chrono::steady_clock;

struct sample {
    double seconds = 0, user = 0, system = 0;
};

double seconds_of(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

int shell(const std::string& script) { return testsupport::run_command({"sh", "-c", script}).status; }

sample timed(const std::string& command, const std::string& device) {
    if (shell("blockdev --flushbufs " + device) != 0)
        throw std::runtime_error("bench-wipe: blockdev --flushbufs failed");
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    auto t0 = clock_type::now();
    if (shell(command + " >/dev/null 2>&1") != 0) throw std::runtime_error("bench-wipe: failed: " + command);
    sample s;
    s.seconds = std::chrono::duration<double>(clock_type::now() - t0).count();
    getrusage(RUSAGE_CHILDREN, &after);
    s.user = seconds_of(after.ru_utime) - seconds_of(before.ru_utime);
    s.system = seconds_of(after.ru_stime) - seconds_of(before.ru_stime);
    return s;
}

// The calls of one run, from strace -c: "name count" for the calls that
// move or flush data.
std::string call_counts(const std::string& command, const std::string& summary) {
    if (shell("strace -f -c -o " + summary + " sh -c '" + command + "' >/dev/null 2>&1") != 0)
        return "(strace failed)";
    std::ifstream in(summary);
    std::string line, out;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        // % time, seconds, usecs/call, calls, [errors,] syscall
        if (w.size() < 5 || w[0] == "%" || w[0].find('-') == 0 || w.back() == "total") continue;
        const std::string& name = w.back();
        for (const char* wanted :
             {"read", "pread64", "write", "pwrite64", "fsync", "fdatasync", "ioctl", "openat"})
            if (name == wanted) out += (out.empty() ? "" : ", ") + name + " " + w[3];
    }
    return out;
}

void run_case(const char* name, const std::string& command, const std::string& device,
              const std::string& dir) {
    std::vector<sample> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(timed(command, device));
    const sample m = bench::median(runs);
    std::printf("%-34s %7.2f s %8.1f MB/s  user %6.2f s  sys %6.2f s\n", name, m.seconds,
                double(kBytes) / 1e6 / m.seconds, m.user, m.system);
    std::printf("%-34s   calls: %s\n", "", call_counts(command, dir + "/strace.txt").c_str());
}

int run(const std::string& bin) {
    std::string why = testsupport::loop_device::unavailable_reason();
    if (!why.empty()) {
        std::printf("bench-wipe: skipped: %s\n", why.c_str());
        return 0;
    }
    std::string dir = std::string(kMemoryDir) + "/bench-wipe." + std::to_string(getpid());
    if (shell("mkdir -p " + dir) != 0) throw std::runtime_error("bench-wipe: cannot make " + dir);
    struct cleanup {
        std::string dir;
        ~cleanup() { shell("rm -rf " + dir); }
    } remove_dir{dir};
    std::string image = dir + "/disk.img";
    if (shell("truncate -s " + std::to_string(kBytes) + " " + image) != 0)
        throw std::runtime_error("bench-wipe: cannot make " + image);
    std::ofstream(dir + "/zero.ini", std::ios::binary) << "[zero]\r\nwrite=0x00\r\n";
    std::ofstream(dir + "/random.ini", std::ios::binary) << "[random]\r\nwrite=random,512\r\n";
    std::ofstream(dir + "/verify.ini", std::ios::binary)
        << "[zero, verified]\r\nwrite=0x00\r\nverify=previous\r\n";

    testsupport::loop_device loop(image);
    const std::string dev = loop.path();
    const std::string wipectl = bin + "/wipectl";
    const std::string count = std::to_string(kBytes);
    std::printf("1 GiB loop device over %s; median of three runs\n", kMemoryDir);
    std::printf(
        "Note: the model opens block devices with O_SYNC, so each of our 64 KiB writes waits\n"
        "for the device; our random pass repeats one 512-byte block of random bytes.\n");
    run_case("wipectl zero pass", wipectl + " --algorithms " + dir + "/zero.ini --method 1 " + dev, dev, dir);
    run_case("dd bs=64K oflag=sync", "dd if=/dev/zero of=" + dev + " bs=64K count=16384 oflag=sync", dev,
             dir);
    run_case("dd bs=4M oflag=direct", "dd if=/dev/zero of=" + dev + " bs=4M count=256 oflag=direct", dev,
             dir);
    run_case("shred -n0 -z", "shred -n0 -z " + dev, dev, dir);
    run_case("wipectl random,512", wipectl + " --algorithms " + dir + "/random.ini --method 1 " + dev, dev,
             dir);
    run_case("shred -n1", "shred -n1 " + dev, dev, dir);
    run_case("wipectl zero pass + verify", wipectl + " --algorithms " + dir + "/verify.ini --method 1 " + dev,
             dev, dir);
    run_case("shred -n0 -z + cmp /dev/zero",
             "shred -n0 -z " + dev + " && cmp -n " + count + " " + dev + " /dev/zero", dev, dir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    (void)argc;
    try {
        std::string self = argv[0];
        std::string bin = self.substr(0, self.rfind('/'));
        if (bin == self) bin = ".";
        return run(bin);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

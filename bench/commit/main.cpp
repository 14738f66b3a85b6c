// Commits on a 1 GiB loop device (over a sparse file of its own) beside dd
// doing the same sector work: clearing the disk with one pass of zeros
// beside dd from /dev/zero in 256 KiB runs, and moving a 512 MiB partition
// without a file system by 64 MiB beside dd copying the same range in
// 4 MiB runs. The disk opens its device synchronously, so dd writes with
// oflag=sync to match. Wall time of each commit (planning excluded) and
// MB/s (10^6 bytes), the median of three runs. Needs root for the loop
// device; without it the bench says why and passes.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/guarded_main.h"
#include "bench/support/median.h"
#include "bench/support/rate.h"
#include "diskmodel/api/api.h"
#include "diskmodel/api/commit_run.h"
#include "diskmodel/linux/device_discovery.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"

namespace {

constexpr uint64_t device_mib = 1024;
constexpr uint32_t part_start = 2048;
constexpr uint32_t part_sectors = 512u * 2048;
constexpr uint32_t shift_sectors = 64u * 2048;
constexpr int runs = 3;

using bench::clock_type;

double seconds_since(clock_type::time_point t0) {
    return std::chrono::duration<double>(clock_type::now() - t0).count();
}

void lay_out(const std::string& device) {
    const std::string script = "label: dos\nstart=" + std::to_string(part_start) +
                               ",size=" + std::to_string(part_sectors) + ",type=83\n";
    if (testsupport::run_command({"sfdisk", "-q", "--no-reread", "--no-tell-kernel", device}, script)
            .status != 0)
        throw std::runtime_error("bench-commit: sfdisk could not lay out " + device);
}

// Starts the model on the device, plans with the calls and times the
// commit alone.
double timed_commit(const std::string& device, const std::function<void()>& plan) {
    device_discovery s;
    s.disks = {device};
    set_device_discovery(s);
    da_start(start_record);
    plan();
    if (uint32_t e = uint32_t(da_get(api_error)))
        throw std::runtime_error("bench-commit: planning failed with error " + std::to_string(e));
    auto t0 = clock_type::now();
    da_commit();
    double s_taken = seconds_since(t0);
    uint32_t e = uint32_t(da_get(api_error));
    da_stop();
    if (e) throw std::runtime_error("bench-commit: the commit failed with error " + std::to_string(e));
    return s_taken;
}

double timed(const std::vector<std::string>& argv) {
    auto t0 = clock_type::now();
    if (testsupport::run_command(argv).status != 0)
        throw std::runtime_error("bench-commit: " + argv[0] + " failed");
    return seconds_since(t0);
}

void report(const char* what, uint64_t bytes, const std::vector<double>& ours,
            const std::vector<double>& dd) {
    double a = bench::median(ours), b = bench::median(dd);
    std::printf("%-44s %8.2f s %8.1f MB/s\n", what, a, double(bytes) / 1e6 / a);
    std::printf("%-44s %8.2f s %8.1f MB/s\n", "  dd", b, double(bytes) / 1e6 / b);
}

int run() {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) {
        std::printf("skipped: %s\n", why.c_str());
        return 0;
    }
    testsupport::temp_dir dir;
    const uint64_t sectors = device_mib * 2048;
    testsupport::image_disk::create(dir.file("backing.img"), sectors);
    testsupport::loop_device loop(dir.file("backing.img"));
    const std::string& dev = loop.path();
    da_init();

    std::vector<double> clear, clear_dd, move, move_dd;
    for (int i = 0; i < runs; ++i) {
        lay_out(dev);
        clear.push_back(timed_commit(dev, [] {
            da_set(api_disk_num, 1);
            da_set(api_clear_disk, 1);
        }));
        clear_dd.push_back(timed({"dd", "if=/dev/zero", "of=" + dev, "bs=256K",
                                  "count=" + std::to_string(device_mib * 4), "oflag=sync", "status=none"}));

        lay_out(dev);
        move.push_back(timed_commit(dev, [] {
            da_set(api_disk_num, 1);
            da_set(api_current, 1);
            da_set(api_begin, part_start + shift_sectors);
            da_set(api_flush, 0);
        }));
        move_dd.push_back(timed(
            {"dd", "if=" + dev, "of=" + dev, "bs=4M", "skip=" + std::to_string(uint64_t(part_start) * 512),
             "seek=" + std::to_string(uint64_t(part_start + shift_sectors) * 512),
             "count=" + std::to_string(uint64_t(part_sectors) * 512), "iflag=skip_bytes,count_bytes",
             "oflag=sync,seek_bytes", "conv=notrunc", "status=none"}));
    }
    std::printf("1 GiB loop device, median of %d runs        wall time      rate\n", runs);
    report("clear_disk 1 + commit (1 GiB of zeros)", sectors * 512, clear, clear_dd);
    report("move 512 MiB partition by 64 MiB + commit", uint64_t(part_sectors) * 512, move, move_dd);
    return 0;
}

}  // namespace

int main() { return bench::guarded(run); }

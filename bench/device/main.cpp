// A block device through the block-device disk beside dd on the same
// device: a 256 MiB loop device (over a sparse file of its own) is written
// and then read in 256 KiB runs; rates in MB/s (10^6 bytes). The disk opens
// its device synchronously, so dd writes with oflag=sync to match. Needs
// root for the loop device; without it the bench says why and passes.
#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/guarded_main.h"
#include "bench/support/rate.h"
#include "diskmodel/linux/device_discovery.h"
#include "diskmodel/linux/device_enumeration.h"
#include "diskmodel/disks/local_computer.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"

namespace {

constexpr uint64_t device_mib = 256;
constexpr uint32_t run_kib = 256;

using bench::clock_type;
using bench::mb_per_s;
using bench::timed_command;

int run() {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) {
        std::printf("skipped: %s\n", why.c_str());
        return 0;
    }
    testsupport::temp_dir dir;
    const uint64_t sectors = device_mib * 2048;
    const uint64_t bytes = sectors * 512;
    testsupport::image_disk::create(dir.file("backing.img"), sectors);
    testsupport::loop_device loop(dir.file("backing.img"));

    // Nothing of the machine is enumerated: the one disk is opened by hand.
    set_device_discovery(device_discovery{});
    local_computer* computer = local_computer::get_or_create(0);
    stddisk* disk = create_linux_disk(loop.path());
    if (!computer || !disk) throw std::runtime_error("bench-device: cannot open " + loop.path());

    const uint32_t per_run = run_kib * 2;
    std::vector<uint8_t> buf(size_t(per_run) * 512);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = uint8_t(i * 7 + 1);
    uint32_t done = 0;
    auto t0 = clock_type::now();
    for (uint64_t lba = 0; lba < sectors; lba += per_run)
        if (!disk->transfer(disk_write, uint32_t(lba), buf.data(), per_run, done))
            throw std::runtime_error("bench-device: write failed");
    double write_rate = mb_per_s(bytes, t0);
    t0 = clock_type::now();
    for (uint64_t lba = 0; lba < sectors; lba += per_run)
        if (!disk->transfer(disk_read, uint32_t(lba), buf.data(), per_run, done))
            throw std::runtime_error("bench-device: read failed");
    double read_rate = mb_per_s(bytes, t0);
    destroy_local_computer();

    const std::string count = "count=" + std::to_string(device_mib * 1024 / run_kib);
    const std::string bs = "bs=" + std::to_string(run_kib) + "K";
    double dd_write = timed_command(
        {"dd", "if=/dev/zero", "of=" + loop.path(), bs, count, "oflag=sync", "conv=notrunc", "status=none"},
        bytes);
    double dd_read =
        timed_command({"dd", "if=" + loop.path(), "of=/dev/null", bs, count, "status=none"}, bytes);

    std::printf("%llu MiB loop device in %u KiB runs  write MB/s   read MB/s\n",
                (unsigned long long)device_mib, run_kib);
    std::printf("block-device disk              %10.1f  %10.1f\n", write_rate, read_rate);
    std::printf("dd %-27s %10.1f  %10.1f\n", (bs + " oflag=sync").c_str(), dd_write, dd_read);
    return 0;
}

}  // namespace

int main() { return bench::guarded(run); }

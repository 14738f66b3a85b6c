// Sector transfer through the disk layer beside dd on the same file: a
// 256 MiB sparse image is written and then read in 256 KiB runs, and the
// rates are printed in MB/s (10^6 bytes). Both writers start from a fresh
// sparse file and include the final data sync; both readers read from the
// page cache after the write.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/guarded_main.h"
#include "bench/support/rate.h"
#include "diskmodel/disks/disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace {

constexpr uint64_t image_mib = 256;
constexpr uint32_t run_kib = 256;

void fresh_sparse_file(const std::string& path, uint64_t bytes) {
    std::filesystem::remove(path);
    std::ofstream(path).close();
    std::filesystem::resize_file(path, bytes);
}

int run() {
    testsupport::temp_dir dir;
    const std::string path = dir.file("bench.img");
    const uint64_t sectors = image_mib * 2048;
    const uint64_t bytes = sectors * 512;
    const uint32_t per_run = run_kib * 2;
    std::vector<uint8_t> buf(size_t(per_run) * 512);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = uint8_t(i * 7 + 1);
    uint32_t done = 0;

    double write_rate, read_rate;
    {
        auto disk = testsupport::image_disk::create(path, sectors);
        auto t0 = bench::clock_type::now();
        for (uint64_t lba = 0; lba < sectors; lba += per_run)
            if (!disk->transfer(disk_write, uint32_t(lba), buf.data(), per_run, done)) return 1;
        disk->transfer(disk_flush, 0, nullptr, 1, done);
        write_rate = bench::mb_per_s(bytes, t0);
        t0 = bench::clock_type::now();
        for (uint64_t lba = 0; lba < sectors; lba += per_run)
            if (!disk->transfer(disk_read, uint32_t(lba), buf.data(), per_run, done)) return 1;
        read_rate = bench::mb_per_s(bytes, t0);
    }

    const std::string count = std::to_string(image_mib * 1024 / run_kib);
    const std::string bs = "bs=" + std::to_string(run_kib) + "K";
    fresh_sparse_file(path, bytes);
    double dd_write = bench::timed_command(
        {"dd", "if=/dev/zero", "of=" + path, bs, "count=" + count, "conv=notrunc,fdatasync", "status=none"},
        bytes);
    double dd_read = bench::timed_command({"dd", "if=" + path, "of=/dev/null", bs, "status=none"}, bytes);

    std::printf("%llu MiB in %u KiB runs     write MB/s   read MB/s\n", (unsigned long long)image_mib,
                run_kib);
    std::printf("transfer                  %10.1f  %10.1f\n", write_rate, read_rate);
    std::printf("dd %-22s %10.1f  %10.1f\n", bs.c_str(), dd_write, dd_read);
    return 0;
}

}  // namespace

int main() { return bench::guarded(run); }

#pragma once
// The volume the copy and resize benchmarks work on: a sparse 4 GiB disk
// image with one FAT32 partition at 1 MiB, about half full: many small files
// in directories and a few large ones, written by mcopy. FAT_BENCH_FILES
// overrides the number of small files.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/engine_copy.h"
#include "bench/support/pattern_file.h"
#include "bench/fat-common/bench_support.h"
#include "resizer/fat/fs_fat16.h"
#include "resizer/fat/fs_fat32.h"
#include "resizer/generic/iface.h"
#include "resizer/processors.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace fatbench {

constexpr uint64_t kDiskBytes = 4ull << 30;
constexpr uint32_t kBegin = 2048;
constexpr uint32_t kPartitionSectors = static_cast<uint32_t>((kDiskBytes >> 9) - kBegin - 2048);

inline void run_ok(const std::vector<std::string>& argv, const std::string& input = "") {
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    if (testsupport::run_command(argv, input).status != 0)
        throw std::runtime_error("bench: " + argv[0] + " failed");
}

inline std::string make_half_full_disk(const testsupport::temp_dir& dir) {
    const char* env = std::getenv("FAT_BENCH_FILES");
    const int files = env ? std::atoi(env) : 20000;
    const std::string disk = dir.file("disk.img");
    { std::ofstream create(disk, std::ios::binary); }
    std::filesystem::resize_file(disk, kDiskBytes);
    run_ok({"sfdisk", "-q", disk}, "label: dos\nstart=" + std::to_string(kBegin) +
                                       ", size=" + std::to_string(kPartitionSectors) + ", type=c\n");
    run_ok({"mkfs.fat", "-F", "32", "--offset", std::to_string(kBegin), disk,
            std::to_string(kPartitionSectors / 2)});
    const std::string tree = dir.file("tree");
    for (int i = 0; i < files; ++i) {
        const std::string sub = tree + "/dir" + std::to_string(i % 100);
        std::filesystem::create_directories(sub);
        bench::write_pattern_file(sub + "/file" + std::to_string(i) + ".dat",
                                  static_cast<uint64_t>(i * 7919 % 60000), i);
    }
    for (int i = 0; i < 4; ++i)
        bench::write_pattern_file(tree + "/large" + std::to_string(i) + ".bin", 400ull << 20,
                                  static_cast<uint32_t>(i));
    std::vector<std::string> copy = {"mcopy", "-s", "-i", disk + "@@" + std::to_string(kBegin * 512ull)};
    for (const auto& e : std::filesystem::directory_iterator(tree)) copy.push_back(e.path().string());
    copy.push_back("::");
    run_ok(copy);
    std::filesystem::remove_all(tree);
    return disk;
}

// Registers the processors and makes the volume, saying so first.
inline std::string prepare(const testsupport::temp_dir& dir) {
    resizer::RegisterAllProcessors();
    std::printf("making a 4 GiB disk image with a half-full FAT32 partition...\n");
    std::fflush(stdout);
    return make_half_full_disk(dir);
}

inline std::string fresh_copy(const testsupport::temp_dir& dir, const std::string& disk) {
    const std::string copy = dir.file("work.img");
    std::filesystem::remove(copy);
    run_ok({"cp", "--sparse=always", disk, copy});
    // Written back now, so that the run does not pay for the copy's writes.
    run_ok({"sync", copy});
    return copy;
}

struct EngineRun {
    double seconds;
    uint64_t read, written;  // bytes, summed over the disks
};

// The engine's copy of [begin, begin + size) of `src` to the range of `dst`.
inline EngineRun engine_copy(const std::string& src, uint32_t begin, uint32_t size, const std::string& dst,
                             uint32_t dst_begin, uint32_t dst_size) {
    const bench::engine_figures f =
        bench::engine_copy(src, begin, size, dst, dst_begin, dst_size, resizer::kKindFAT32);
    return {f.seconds, f.read, f.written};
}

inline void report(const char* name, double seconds, uint64_t read, uint64_t written) {
    std::printf("%-34s %8.2f s  %9.1f MB read  %9.1f MB written\n", name, seconds, double(read) / 1e6,
                double(written) / 1e6);
    std::fflush(stdout);
}

}  // namespace fatbench

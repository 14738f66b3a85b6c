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

#include "bench/fat-common/bench_support.h"
#include "resizer/fat/fs_fat16.h"
#include "resizer/fat/fs_fat32.h"
#include "resizer/fsnone/fs_none.h"
#include "resizer/generic/iface.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace fatbench {

constexpr uint64_t kDiskBytes = 4ull << 30;
constexpr uint32_t kBegin = 2048;
constexpr uint32_t kPartitionSectors = static_cast<uint32_t>((kDiskBytes >> 9) - kBegin - 2048);

inline void run_ok(const std::vector<std::string>& argv, const std::string& input = "")
{
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    if (testsupport::run_command(argv, input).status != 0)
        throw std::runtime_error("bench: " + argv[0] + " failed");
}

inline void write_file(const std::string& path, uint64_t size, uint32_t seed)
{
    std::ofstream out(path, std::ios::binary);
    std::string chunk(1 << 20, '\0');
    for (uint64_t done = 0; done < size;) {
        for (size_t i = 0; i < chunk.size(); i += 64)
            chunk[i] = static_cast<char>((done + i) * 13 + seed);
        size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - done));
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        done += n;
    }
}

inline std::string make_half_full_disk(const testsupport::temp_dir& dir)
{
    const char* env = std::getenv("FAT_BENCH_FILES");
    const int files = env ? std::atoi(env) : 20000;
    const std::string disk = dir.file("disk.img");
    { std::ofstream create(disk, std::ios::binary); }
    std::filesystem::resize_file(disk, kDiskBytes);
    run_ok({"sfdisk", "-q", disk},
           "label: dos\nstart=" + std::to_string(kBegin) + ", size=" + std::to_string(kPartitionSectors) + ", type=c\n");
    run_ok({"mkfs.fat", "-F", "32", "--offset", std::to_string(kBegin), disk, std::to_string(kPartitionSectors / 2)});
    const std::string tree = dir.file("tree");
    for (int i = 0; i < files; ++i) {
        const std::string sub = tree + "/dir" + std::to_string(i % 100);
        std::filesystem::create_directories(sub);
        write_file(sub + "/file" + std::to_string(i) + ".dat", static_cast<uint64_t>(i * 7919 % 60000), i);
    }
    for (int i = 0; i < 4; ++i)
        write_file(tree + "/large" + std::to_string(i) + ".bin", 400ull << 20, static_cast<uint32_t>(i));
    std::vector<std::string> copy = {"mcopy", "-s", "-i", disk + "@@" + std::to_string(kBegin * 512ull)};
    for (const auto& e : std::filesystem::directory_iterator(tree))
        copy.push_back(e.path().string());
    copy.push_back("::");
    run_ok(copy);
    std::filesystem::remove_all(tree);
    return disk;
}

// Registers the FAT processors and makes the volume, saying so first.
inline std::string prepare(const testsupport::temp_dir& dir)
{
    resizer::RegisterNoFSProcessor();
    resizer::RegisterFAT16Processor();
    resizer::RegisterFAT32Processor();
    std::printf("making a 4 GiB disk image with a half-full FAT32 partition...\n");
    std::fflush(stdout);
    return make_half_full_disk(dir);
}

inline std::string fresh_copy(const testsupport::temp_dir& dir, const std::string& disk)
{
    const std::string copy = dir.file("work.img");
    std::filesystem::remove(copy);
    run_ok({"cp", "--sparse=always", disk, copy});
    return copy;
}

struct EngineRun {
    double seconds;
    uint64_t read, written;  // bytes, summed over the disks
};

// The engine's copy of [begin, begin + size) of `src` to the range of `dst`.
inline EngineRun engine_copy(const std::string& src, uint32_t begin, uint32_t size, const std::string& dst,
                             uint32_t dst_begin, uint32_t dst_size)
{
    auto source_disk = testsupport::image_disk::open(src);
    std::unique_ptr<testsupport::image_disk> other;
    simpledisk* target = source_disk.get();
    if (dst != src) {
        other = testsupport::image_disk::open(dst);
        target = other.get();
    }
    resizer::PartitionDescriptor s, d;
    s.drive = source_disk.get();
    s.sector_size = 512;
    s.begin = begin;
    s.size = size;
    s.fs = resizer::kKindFAT32;
    d.drive = target;
    d.sector_size = 512;
    d.begin = dst_begin;
    d.size = dst_size;
    resizer::FormatParameters p;
    p.kind = resizer::kKindFAT32;
    p.block128 = 1;
    auto t0 = std::chrono::steady_clock::now();
    if (const resizer::EngineMessage* m = resizer::CopyPartition(&d, &s, &p, nullptr))
        throw std::runtime_error(std::string("bench: engine: ") + m->text);
    EngineRun r{std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 0, 0};
    r.read = uint64_t{source_disk->read_counter} * 512 + (other ? uint64_t{other->read_counter} * 512 : 0);
    r.written = uint64_t{source_disk->write_counter} * 512 + (other ? uint64_t{other->write_counter} * 512 : 0);
    return r;
}

inline void report(const char* name, double seconds, uint64_t read, uint64_t written)
{
    std::printf("%-34s %8.2f s  %9.1f MB read  %9.1f MB written\n", name, seconds, double(read) / 1e6,
                double(written) / 1e6);
    std::fflush(stdout);
}

}  // namespace fatbench

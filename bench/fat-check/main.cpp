// The engine's full check of a FAT32 volume beside fsck.fat -n on the same
// image: an 8 GiB sparse volume holding 50,000 files in 500 directories and a
// few large files, written by mcopy. Both run with a warm page cache; the
// median of three runs is printed with the bytes each read (the engine's
// disk counters, /proc/PID/io of fsck.fat).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/fat-common/bench_support.h"
#include "resizer/fat/fs_fat16.h"
#include "resizer/fat/fs_fat32.h"
#include "resizer/generic/iface.h"
#include "resizer/processors.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using clock_type = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kDirectories = 500;
constexpr int kFilesPerDirectory = 100;
constexpr int kLargeFiles = 3;
// 64 MiB apiece, so the three large files fill 192 MiB of the 8 GiB volume.
constexpr uint64_t kLargeBytes = 64ull << 20;

// Turns a tool's nonzero exit status into an exception, so a half-made volume is never measured.
void run_ok(const std::vector<std::string>& argv) {
    if (testsupport::run_command(argv).status != 0)
        throw std::runtime_error("bench-fat-check: " + argv[0] + " failed");
}

// Fills the file with a pattern that depends only on offset and seed, so repeated runs build the
// same contents. Size 0 skips the loop and leaves an empty file, as happens for d = 0, f = 0.
void write_file(const std::string& path, uint64_t size, uint32_t seed) {
    std::ofstream out(path, std::ios::binary);
    std::string chunk(65536, '\0');
    for (uint64_t done = 0; done < size;) {
        for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>((done + i) * 13 + seed);
        // The last chunk is cut to what remains: 70,000 bytes go out as 65,536 and then 4,464.
        size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - done));
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        done += n;
    }
}

std::string make_volume(const testsupport::temp_dir& dir) {
    std::string image = dir.file("fat32.img");
    // mkfs.fat counts in 1024-byte blocks, so 8 << 20 of them make 8 GiB; -C makes it create the
    // image file itself.
    run_ok({"mkfs.fat", "-F", "32", "-C", image, std::to_string(8ull << 20)});
    std::string tree = dir.file("tree");
    for (int d = 0; d < kDirectories; ++d) {
        std::string sub = tree + "/dir" + std::to_string(d);
        fs::create_directories(sub);
        // Sizes run from 0 to 8,999 bytes: d = 1, f = 99 gives (37 + 9999) % 9000 = 1036.
        for (int f = 0; f < kFilesPerDirectory; ++f)
            write_file(sub + "/file" + std::to_string(f) + ".dat",
                       static_cast<uint64_t>((d * 37 + f * 101) % 9000), static_cast<uint32_t>(d + f));
    }
    for (int i = 0; i < kLargeFiles; ++i)
        write_file(tree + "/large" + std::to_string(i) + ".bin", kLargeBytes, static_cast<uint32_t>(i));
    std::vector<std::string> copy = {"mcopy", "-s", "-i", image};
    // The entries are passed one by one because naming the tree itself would put everything one
    // directory deeper in the volume.
    for (const auto& e : fs::directory_iterator(tree)) copy.push_back(e.path().string());
    copy.push_back("::");
    // Must be set before mcopy starts, which inherits it and then skips its own sanity checks of
    // the volume.
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    run_ok(copy);
    fs::remove_all(tree);
    return image;
}

using fatbench::Sample;

Sample engine_check(const std::string& image) {
    auto disk = testsupport::image_disk::open(image, 512, true);
    resizer::PartitionDescriptor d;
    d.drive = disk.get();
    // 8 GiB is 16,777,216 sectors of 512 bytes, well within 32 bits.
    d.size = static_cast<uint32_t>(disk->sectors());
    d.fs = resizer::kKindFAT32;
    auto t0 = clock_type::now();
    // A null message means success; otherwise its text goes into the exception. The clock starts
    // after the image is opened, so opening is not timed.
    if (const resizer::EngineMessage* m = resizer::RepairPartition(&d))
        throw std::runtime_error(std::string("bench-fat-check: engine: ") + m->text);
    double s = std::chrono::duration<double>(clock_type::now() - t0).count();
    // Guards against timing a check that missed part of the tree: 500 * 100 + 3 = 50,003 files,
    // directories not included.
    if (d.files != kDirectories * kFilesPerDirectory + kLargeFiles)
        throw std::runtime_error("bench-fat-check: the engine counted " + std::to_string(d.files) + " files");
    // The counter is in sectors and is widened first, so the product is computed in 64 bits.
    return {s, uint64_t{disk->read_counter} * 512};
}

Sample fsck_check(const std::string& image) {
    bench::child_figures run = bench::run_child({"fsck.fat", "-n", image});
    if (run.status != 0) throw std::runtime_error("bench-fat-check: fsck.fat -n did not pass the volume");
    return {run.seconds, run.read};
}

void report(const char* name, const Sample& s) {
    std::printf("%-14s %8.3f s  %10.1f MB read\n", name, s.seconds, double(s.bytes) / 1e6);
}

int run() {
    resizer::RegisterAllProcessors();
    testsupport::temp_dir dir;
    std::printf("making an 8 GiB FAT32 volume with %d files in %d directories...\n",
                kDirectories * kFilesPerDirectory + kLargeFiles, kDirectories);
    std::fflush(stdout);
    std::string image = make_volume(dir);
    // Warm the page cache for both.
    engine_check(image);
    // Both warm-up results are dropped, but a failure here still ends the benchmark.
    fsck_check(image);
    std::vector<Sample> engine, fsck;
    // The two checks alternate, so a slow spell of the machine is less likely to fall on just one
    // of them.
    for (int i = 0; i < 3; ++i) {
        engine.push_back(engine_check(image));
        fsck.push_back(fsck_check(image));
    }
    report("engine check", bench::median(engine));
    report("fsck.fat -n", bench::median(fsck));
    return 0;
}

}  // namespace

int main() { return bench::guarded(run); }

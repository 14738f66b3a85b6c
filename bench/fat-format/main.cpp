// A new FAT16 volume on a sparse 2 GiB image and a new FAT32 volume on a
// sparse 32 GiB image: the engine's format beside mkfs.fat, each on a fresh
// image, median of three runs: wall time and bytes written (the engine's
// disk counter, /proc/PID/io of mkfs.fat).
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
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using fatbench::Sample;

// Each call reuses the one name, so the image of the previous call is gone afterwards and must no
// longer be in use.
std::string fresh_image(const testsupport::temp_dir& dir, uint64_t bytes) {
    std::string image = dir.file("v.img");
    // A missing file is no error for remove, which the very first call relies on.
    std::filesystem::remove(image);
    { std::ofstream create(image, std::ios::binary); }
    // Needs an existing file, hence the empty one made just before. Growing it leaves a hole that
    // reads as zeros, so neither formatter finds traces of an earlier volume.
    std::filesystem::resize_file(image, bytes);
    return image;
}

// Formats the whole image as one volume, without a partition table. Only FormatPartition lies
// between the two clock readings; opening the image and filling in the descriptor do not count.
Sample engine_format(const std::string& image, resizer::FileSystemKind kind) {
    auto disk = testsupport::image_disk::open(image);
    resizer::PartitionDescriptor d;
    d.drive = disk.get();
    d.sector_size = 512;
    // The larger case, 32 GiB, is 67,108,864 sectors, so the cast loses nothing.
    d.size = static_cast<uint32_t>(disk->sectors());
    resizer::FormatParameters p;
    p.kind = kind;
    // Set for the FAT32 case only; FAT16 passes false.
    p.block128 = kind == resizer::kKindFAT32;
    auto t0 = std::chrono::steady_clock::now();
    if (const resizer::EngineMessage* m = resizer::FormatPartition(&d, &p))
        throw std::runtime_error(std::string("bench-fat-format: engine: ") + m->text);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return {s, uint64_t{disk->write_counter} * 512};
}

Sample peer_format(const std::string& image, int bits) {
    // No block count is given, so mkfs.fat takes the volume's size from the image file, the same
    // size the engine gets.
    bench::child_figures run = bench::run_child({"mkfs.fat", "-F", std::to_string(bits), image});
    if (run.status != 0) throw std::runtime_error("bench-fat-format: mkfs.fat failed");
    return {run.seconds, run.written};
}

void report(const char* name, const Sample& s) {
    std::printf("%-22s %8.3f s  %10.2f MB written\n", name, s.seconds, double(s.bytes) / 1e6);
}

int run() {
    resizer::RegisterAllProcessors();
    testsupport::temp_dir dir;
    // In each row kind and bits must name the same FAT type, since the engine reads one and
    // mkfs.fat the other.
    const struct {
        const char* engine;
        const char* peer;
        uint64_t bytes;
        resizer::FileSystemKind kind;
        int bits;
    } cases[] = {
        {"engine FAT16 2 GiB", "mkfs.fat -F 16 2 GiB", 2ull << 30, resizer::kKindFAT16, 16},
        {"engine FAT32 32 GiB", "mkfs.fat -F 32 32 GiB", 32ull << 30, resizer::kKindFAT32, 32},
    };
    for (const auto& c : cases) {
        std::vector<Sample> engine, peer;
        for (int i = 0; i < 3; ++i) {
            // The image is made before engine_format is entered, so its creation is in neither the
            // time nor the byte count.
            engine.push_back(engine_format(fresh_image(dir, c.bytes), c.kind));
            peer.push_back(peer_format(fresh_image(dir, c.bytes), c.bits));
        }
        report(c.engine, bench::median(engine));
        report(c.peer, bench::median(peer));
    }
    return 0;
}

}  // namespace

int main() { return bench::guarded(run); }

// Copying and moving a half-full FAT32 partition of a sparse 4 GiB disk
// image: the engine's copy to a second image beside dd of the partition's
// range, and its move by 64 MiB beside dd of the range (dd has no notion of
// the files, so it copies every sector). Each run on a fresh copy, warm cache.
#include "bench/fat-common/fat_volume.h"

namespace {

using namespace fatbench;

int run() {
    testsupport::temp_dir dir;
    const std::string disk = prepare(dir);
    const std::string range_skip = "skip=" + std::to_string(kBegin / 8);
    const std::string range_count = "count=" + std::to_string(kPartitionSectors / 8);

    {
        const std::string work = fresh_copy(dir, disk);
        const std::string second = dir.file("second.img");
        std::filesystem::remove(second);
        { std::ofstream create(second, std::ios::binary); }
        std::filesystem::resize_file(second, uint64_t{kPartitionSectors} * 512);
        EngineRun e = engine_copy(work, kBegin, kPartitionSectors, second, 0, kPartitionSectors);
        report("engine copy to a second image", e.seconds, e.read, e.written);
        std::filesystem::remove(second);
        bench::child_figures dd = bench::run_child(
            {"dd", "if=" + work, "of=" + second, "bs=4096", range_skip, range_count, "status=none"});
        report("dd of the range", dd.seconds, dd.read, dd.written);
    }
    {
        const std::string work = fresh_copy(dir, disk);
        const uint32_t shift = 64 * 2048;
        EngineRun e =
            engine_copy(work, kBegin, kPartitionSectors, work, kBegin + shift, kPartitionSectors - shift);
        report("engine move right by 64 MiB", e.seconds, e.read, e.written);
        bench::child_figures dd =
            bench::run_child({"dd", "if=" + work, "of=" + work, "bs=4096", range_skip, range_count,
                              "seek=" + std::to_string((kBegin + shift) / 8), "conv=notrunc", "status=none"});
        report("dd of the range (no file system)", dd.seconds, dd.read, dd.written);
    }
    return 0;
}

}  // namespace

int main() { return bench::guarded(run); }

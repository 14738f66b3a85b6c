// A new NTFS volume made by the engine beside "mkntfs -F -Q", on sparse
// 8 GiB and 64 GiB images, each run on a fresh image. Prints the median of
// three runs: wall time and the bytes written (the engine's disk counters,
// wchar of /proc/PID/io for mkntfs).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/guarded_main.h"
#include "bench/support/child_run.h"
#include "bench/support/median.h"
#include "resizer/generic/iface.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/processors.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Times two formatters on equal blank images and compares the medians. For each size, run
// alternates the engine and the tool, calling fresh_image before each so that neither meets the
// other's output. Both paths return a Sample, and a failure in any step throws, which ends the
// whole benchmark without a partial figure for that size.
struct Sample {
    double seconds;
    uint64_t bytes;
};

void fresh_image(const std::string& image, uint64_t bytes) {
    // Path and size travel as $1 and $2, so the shell never parses them as script text. Removing
    // the file first makes truncate create a wholly sparse one, with no blocks left from the
    // previous run.
    if (testsupport::run_command(
            {"bash", "-c", "rm -f \"$1\" && truncate -s \"$2\" \"$1\"", "-", image, std::to_string(bytes)})
            .status != 0)
        throw std::runtime_error("bench-ntfs-format: cannot make " + image);
}

Sample engine_format(const std::string& image) {
    auto disk = testsupport::image_disk::open(image);
    // The wrapper refers to the opened disk and counts what the engine writes, so disk has to
    // outlive it.
    testsupport::fault_disk counted(*disk);
    resizer::PartitionDescriptor out;
    out.drive = &counted;
    out.sector_size = 512;
    // The size is a 32-bit sector count. 64 GiB gives 134217728 sectors and fits; without the
    // limit, 2 TiB would wrap to 0.
    out.size = static_cast<uint32_t>(std::min<uint64_t>(disk->sectors(), 0xFFFFFFFFu));
    resizer::FormatParameters params;
    params.kind = resizer::kKindNTFS;
    auto t0 = clock_type::now();
    // A null message means success.
    if (const resizer::EngineMessage* m = resizer::FormatPartition(&out, &params))
        throw std::runtime_error(std::string("bench-ntfs-format: engine: ") + m->text);
    double s = std::chrono::duration<double>(clock_type::now() - t0).count();
    // Widened before multiplying, so the byte count is computed in 64 bits.
    return {s, uint64_t{counted.write_counter} * 512};
}

Sample tool_format(const std::string& image) {
    const bench::child_figures run = bench::run_child({"mkntfs", "-F", "-Q", image});
    if (!run.ok()) throw std::runtime_error("bench-ntfs-format: mkntfs failed");
    return {run.seconds, run.written};
}

int run() {
    resizer::RegisterAllProcessors();
    testsupport::temp_dir dir;
    const std::string image = dir.file("ntfs.img");
    // gib is 64 bits wide because of the shift below: 8 << 30 is 8589934592, which would be 0 in
    // 32 bits.
    for (uint64_t gib : {8u, 64u}) {
        std::vector<Sample> engine, tool;
        for (int i = 0; i < 3; ++i) {
            fresh_image(image, gib << 30);
            engine.push_back(engine_format(image));
            fresh_image(image, gib << 30);
            tool.push_back(tool_format(image));
        }
        const Sample e = bench::median(engine), t = bench::median(tool);
        std::printf("%3llu GiB  %-14s %8.3f s  %10.1f MB written\n", static_cast<unsigned long long>(gib),
                    "fsctl format", e.seconds, double(e.bytes) / 1e6);
        std::printf("%3llu GiB  %-14s %8.3f s  %10.1f MB written\n", static_cast<unsigned long long>(gib),
                    "mkntfs -F -Q", t.seconds, double(t.bytes) / 1e6);
    }
    // Swaps the last formatted image for an empty file, which releases its blocks.
    fresh_image(image, 0);
    return 0;
}

}  // namespace

int main() { return bench::guarded(run); }

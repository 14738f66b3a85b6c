// The engine's full check of an NTFS volume beside "ntfsls -R -l", which
// also reads every file record, on a 4 GiB sparse volume of 100,000 files
// written through an ntfs-3g mount. Both run with a warm page cache; the
// median of three runs is printed with the bytes each read (the engine's
// disk counters, /proc/PID/io of ntfsls) and the engine's transfer count.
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
#include "bench/ntfs-common/files_volume.h"
#include "resizer/generic/iface.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/processors.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using clock_type = std::chrono::steady_clock;

using bench_ntfs::kDirectories;
using bench_ntfs::kFilesPerDirectory;

struct Sample {
    double seconds;
    uint64_t bytes;
    uint64_t transfers;
};

Sample engine_check(const std::string& image) {
    auto disk = testsupport::image_disk::open(image, 512, true);
    testsupport::fault_disk counted(*disk);
    resizer::PartitionDescriptor d;
    d.drive = &counted;
    d.size = static_cast<uint32_t>(disk->sectors());
    d.fs = resizer::kKindNTFS;
    auto t0 = clock_type::now();
    if (const resizer::EngineMessage* m = resizer::RepairPartition(&d))
        throw std::runtime_error(std::string("bench-ntfs-check: engine: ") + m->text);
    double s = std::chrono::duration<double>(clock_type::now() - t0).count();
    // mkntfs adds $Quota, $ObjId and $Reparse to the files.
    if (d.files != kDirectories * kFilesPerDirectory + 3)
        throw std::runtime_error("bench-ntfs-check: the engine counted " + std::to_string(d.files) +
                                 " files");
    return {s, uint64_t{counted.read_counter} * 512, counted.log().size()};
}

Sample tool_listing(const std::string& image) {
    const bench::child_figures run = bench::run_child({"ntfsls", "-R", "-l", image});
    if (!run.ok()) throw std::runtime_error("bench-ntfs-check: ntfsls -R -l failed");
    return {run.seconds, run.read, 0};
}

int run() {
    if (geteuid() != 0) throw std::runtime_error("bench-ntfs-check: needs root for the ntfs-3g mount");
    resizer::RegisterAllProcessors();
    testsupport::temp_dir dir;
    const std::string image = dir.file("ntfs.img");
    std::printf("making a 4 GiB NTFS volume with %d files in %d directories...\n",
                kDirectories * kFilesPerDirectory, kDirectories);
    std::fflush(stdout);
    if (!bench_ntfs::make_files_volume(image, dir.file("mnt")))
        throw std::runtime_error("bench-ntfs-check: the volume could not be made");
    // Warm the page cache for both.
    engine_check(image);
    tool_listing(image);
    std::vector<Sample> engine, tool;
    for (int i = 0; i < 3; ++i) {
        engine.push_back(engine_check(image));
        tool.push_back(tool_listing(image));
    }
    const Sample e = bench::median(engine);
    const Sample t = bench::median(tool);
    std::printf("%-14s %8.3f s  %10.1f MB read  %8llu transfers\n", "engine check", e.seconds,
                double(e.bytes) / 1e6, static_cast<unsigned long long>(e.transfers));
    std::printf("%-14s %8.3f s  %10.1f MB read\n", "ntfsls -R -l", t.seconds, double(t.bytes) / 1e6);
    return 0;
}

}  // namespace

int main() { return bench::guarded(run); }

// The check of a mounted NTFS volume through a snapshot drive, in the drive
// order that reports nothing and in a random one, beside the full check and
// "ntfsls -R -l", on the 4 GiB volume of 100,000 files. Wall time and bytes
// read are those of the programs run with a warm page cache (fsctl and
// ntfsls, median of three); the engine's read calls and sectors are counted
// in this process over the same image.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/child_run.h"
#include "bench/support/median.h"
#include "bench/ntfs-common/files_volume.h"
#include "resizer/generic/iface.h"
#include "resizer/generic/ordered_snapshot_source.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/processors.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace {

struct Reads {
    uint64_t calls = 0;
    uint64_t bytes = 0;
};

// The engine's reads for one way of checking, counted below the drive.
Reads engine_reads(const std::string& image, const char* order) {
    auto disk = testsupport::image_disk::open(image, 512, true);
    testsupport::fault_disk counted(*disk);
    resizer::PartitionDescriptor d;
    d.sector_size = 512;
    d.size = static_cast<uint32_t>(disk->sectors());
    d.fs = resizer::kKindNTFS;
    const resizer::EngineMessage* m = nullptr;
    resizer::OrderedSnapshotSource source(counted);
    if (order == nullptr) {
        d.drive = &counted;
        m = resizer::RepairPartition(&d);
    } else {
        source.SetOrder(*resizer::ParseSnapshotOrder(order));
        d.drive = &source;
        m = resizer::process_guarded(resizer::kOpenSource | resizer::kFullCheck | resizer::kSnapshot, nullptr,
                                     &d, &d, nullptr);
    }
    if (m) throw std::runtime_error(std::string("bench-ntfs-snapshot: engine: ") + m->text);
    if (d.files != bench_ntfs::kDirectories * bench_ntfs::kFilesPerDirectory + 3)
        throw std::runtime_error("bench-ntfs-snapshot: the engine counted " + std::to_string(d.files) +
                                 " files");
    return {counted.log().size(), uint64_t{counted.read_counter} * 512};
}

bench::child_figures median_run(const std::vector<std::string>& argv) {
    bench::run_child(argv);  // warms the page cache
    std::vector<bench::child_figures> runs;
    for (int i = 0; i < 3; ++i) {
        runs.push_back(bench::run_child(argv));
        if (!runs.back().ok()) throw std::runtime_error("bench-ntfs-snapshot: " + argv[0] + " failed");
    }
    return bench::median(runs);
}

std::string fsctl_path(const char* argv0) {
    std::string self = argv0;
    const size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/fsctl";
}

int run(const char* argv0) {
    if (geteuid() != 0) throw std::runtime_error("bench-ntfs-snapshot: needs root for the ntfs-3g mount");
    resizer::RegisterAllProcessors();
    const std::string fsctl = fsctl_path(argv0);
    if (access(fsctl.c_str(), X_OK) != 0)
        throw std::runtime_error("bench-ntfs-snapshot: no fsctl beside this program");
    testsupport::temp_dir dir;
    const std::string image = dir.file("ntfs.img");
    std::printf("making a 4 GiB NTFS volume with %d files in %d directories...\n",
                bench_ntfs::kDirectories * bench_ntfs::kFilesPerDirectory, bench_ntfs::kDirectories);
    std::fflush(stdout);
    if (!bench_ntfs::make_files_volume(image, dir.file("mnt")))
        throw std::runtime_error("bench-ntfs-snapshot: the volume could not be made");

    struct Row {
        const char* name;
        std::vector<std::string> argv;
        const char* order;  // the engine's way of checking; "" for the peer tool
    } rows[] = {
        {"fsctl check", {fsctl, "check", image}, nullptr},
        {"--snapshot=none", {fsctl, "check", "--snapshot=none", image}, "none"},
        {"--snapshot=random:1", {fsctl, "check", "--snapshot=random:1", image}, "random:1"},
        {"ntfsls -R -l", {"ntfsls", "-R", "-l", image}, ""},
    };
    std::printf("%-20s %9s %12s %12s %14s\n", "", "wall s", "MB read", "read calls", "engine MB");
    for (const Row& row : rows) {
        const bench::child_figures r = median_run(row.argv);
        if (row.order && *row.order == '\0') {
            std::printf("%-20s %9.3f %12.1f %12s %14s\n", row.name, r.seconds, double(r.read) / 1e6, "-",
                        "-");
            continue;
        }
        const Reads e = engine_reads(image, row.order);
        std::printf("%-20s %9.3f %12.1f %12llu %14.1f\n", row.name, r.seconds, double(r.read) / 1e6,
                    static_cast<unsigned long long>(e.calls), double(e.bytes) / 1e6);
    }
    return 0;
}

}  // namespace

int main(int, char** argv) {
    try {
        return run(argv[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

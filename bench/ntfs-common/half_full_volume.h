#pragma once
// The volume the NTFS copy and resize benchmarks work on: a sparse 4 GiB
// mkntfs image about half full, written through an ntfs-3g mount: 20,000
// files of up to 60 kB in 100 directories and three files of 450 MiB.
// NTFS_BENCH_FILES overrides the number of small files, NTFS_BENCH_RUNS the
// number of runs of which the median is printed (3).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/engine_copy.h"
#include "bench/support/pattern_file.h"
#include "bench/support/child_run.h"
#include "bench/support/median.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/processors.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/mount_release.h"
#include "tools/testsupport/temp_dir.h"

namespace bench_ntfs {

inline constexpr uint64_t kVolumeBytes = 4ull << 30;
inline constexpr uint32_t kVolumeSectors = static_cast<uint32_t>(kVolumeBytes >> 9);

inline int env_number(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

// The files, written into the mounted volume at `root` (the benchmark runs
// itself with --fill ROOT inside the mount script).
inline int fill_tree(const std::string& root) {
    const int files = env_number("NTFS_BENCH_FILES", 20000);
    for (int i = 0; i < files; ++i) {
        const std::string sub = root + "/dir" + std::to_string(i % 100);
        std::filesystem::create_directories(sub);
        bench::write_pattern_file(sub + "/file" + std::to_string(i) + ".dat",
                                  static_cast<uint64_t>(i) * 7919 % 60000, i);
    }
    for (int i = 0; i < 3; ++i)
        bench::write_pattern_file(root + "/large" + std::to_string(i) + ".bin", 450ull << 20,
                                  static_cast<uint32_t>(i));
    return 0;
}

inline constexpr const char* kMakeScript = R"script(
set -eu
img=$1; mnt=$2; self=$3
truncate -s 4G "$img"
mkntfs -F -Q -q "$img" >/dev/null 2>&1
mkdir -p "$mnt"
ntfs-3g -o no_detach "$img" "$mnt" >/dev/null 2>&1 &
daemon=$!
trap 'release_mount "$mnt" $daemon' EXIT
wait_mounted "$mnt" $daemon
"$self" --fill "$mnt"
)script";

// Makes the volume in `dir`, saying so first; answers the image's path.
inline std::string make_half_full_volume(const testsupport::temp_dir& dir, const std::string& self) {
    resizer::RegisterAllProcessors();
    std::printf("making a 4 GiB NTFS volume, about half full...\n");
    std::fflush(stdout);
    const std::string image = dir.file("ntfs.img");
    if (testsupport::run_command(
            {"bash", "-c", testsupport::with_release_mount(kMakeScript), "-", image, dir.file("mnt"), self})
            .status != 0)
        throw std::runtime_error("bench: the volume could not be made");
    return image;
}

// A fresh copy of the volume, `bytes` long (sparse).
inline std::string fresh_copy(const testsupport::temp_dir& dir, const std::string& image, uint64_t bytes) {
    const std::string copy = dir.file("work.img");
    std::filesystem::remove(copy);
    if (testsupport::run_command({"cp", "--sparse=always", image, copy}).status != 0)
        throw std::runtime_error("bench: cannot copy the volume");
    std::filesystem::resize_file(copy, std::max<uint64_t>(bytes, std::filesystem::file_size(copy)));
    // Written back now, so that the run does not pay for the copy's writes.
    if (testsupport::run_command({"sync", copy}).status != 0) throw std::runtime_error("bench: cannot sync the copy");
    return copy;
}

struct Sample {
    double seconds = 0;
    uint64_t read = 0, written = 0;  // bytes
};

// The engine's copy of sectors [begin, begin + size) of `src` to the range
// of `dst` (which may be `src`), the source's check included.
inline Sample engine_copy(const std::string& src, uint32_t begin, uint32_t size, const std::string& dst,
                          uint32_t dst_begin, uint32_t dst_size) {
    const bench::engine_figures f =
        bench::engine_copy(src, begin, size, dst, dst_begin, dst_size, resizer::kKindNone);
    return {f.seconds, f.read, f.written};
}

inline Sample peer_run(const std::vector<std::string>& argv) {
    const bench::child_figures run = bench::run_child(argv);
    if (!run.ok()) throw std::runtime_error("bench: " + argv[0] + " failed");
    return {run.seconds, run.read, run.written};
}

inline void report(const char* name, const Sample& s) {
    std::printf("%-34s %8.2f s  %9.1f MB read  %9.1f MB written\n", name, s.seconds, double(s.read) / 1e6,
                double(s.written) / 1e6);
    std::fflush(stdout);
}

// One operation of a benchmark: the engine and its peer, each on its own
// fresh copy of the volume `bytes` long, the median of the runs printed.
struct Case {
    const char* engine_name;
    const char* peer_name;
    uint64_t bytes;
    Sample (*engine)(const testsupport::temp_dir&, const std::string& work);
    Sample (*peer)(const testsupport::temp_dir&, const std::string& work);
};

inline void run_cases(const testsupport::temp_dir& dir, const std::string& image,
                      const std::vector<Case>& cases) {
    const int runs = env_number("NTFS_BENCH_RUNS", 3);
    for (const Case& c : cases) {
        std::vector<Sample> engine, peer;
        for (int i = 0; i < runs; ++i) {
            engine.push_back(c.engine(dir, fresh_copy(dir, image, c.bytes)));
            peer.push_back(c.peer(dir, fresh_copy(dir, image, c.bytes)));
        }
        report(c.engine_name, bench::median(engine));
        report(c.peer_name, bench::median(peer));
    }
}

// The benchmark's main: --fill ROOT writes the files; otherwise the volume
// is made and the cases run. A failure is printed and exits with 1.
inline int bench_main(int argc, char** argv, const std::vector<Case>& cases) {
    try {
        if (argc == 3 && std::string(argv[1]) == "--fill") return fill_tree(argv[2]);
        testsupport::temp_dir dir;
        const std::string image =
            make_half_full_volume(dir, std::filesystem::canonical("/proc/self/exe").string());
        run_cases(dir, image, cases);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

}  // namespace bench_ntfs

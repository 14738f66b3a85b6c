// Making new ext2 and ext3 volumes beside the file system's own mke2fs with
// the same layout choices (128-byte inodes, no reserved descriptor blocks, no
// hashed directories), each on a fresh sparse image of 4 GiB and 32 GiB.
// Prints the wall time of each and the bytes it wrote (the engine's sector
// counter, and the kernel's count of bytes written through system calls).
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/ext2-common/bench_timing.h"
#include "tools/testsupport/temp_dir.h"

using namespace ext2bench;

int main() {
    try {
        const std::string fsctl = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fsctl";
        testsupport::temp_dir dir;
        const std::string image = dir.file("vol.img");
        std::printf("%-34s %10s %16s %16s\n", "", "wall s", "engine bytes", "syscall written");
        for (const char* size : {"4G", "32G"}) {
            for (const bool journal : {false, true}) {
                const std::string kind = journal ? "ext3" : "ext2";
                const std::string fresh = "rm -f " + image + " && truncate -s " + size + " " + image + " && ";
                const Run ours = timed(fresh + fsctl + " format " + image + " --kind " + kind);
                const Run theirs = timed(fresh + "mke2fs -q -F -t ext2 -I 128 -O ^resize_inode,^dir_index" +
                                         (journal ? " -j " : " ") + image);
                const std::string what = std::string(size) + " " + kind;
                std::printf("%-34s %10.3f %16llu %16llu\n", (what + " fsctl format").c_str(), ours.seconds,
                            figure(ours.out, "written") * 512, ours.syscall_written);
                std::printf("%-34s %10.3f %16s %16llu\n", (what + " mke2fs").c_str(), theirs.seconds, "-",
                            theirs.syscall_written);
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-ext2-format: %s\n", e.what());
        return 1;
    }
}

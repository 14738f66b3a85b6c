// The full check of an ext2 volume beside the file system's own checker, on
// the same warm image: a sparse 4 GiB volume of 4 KiB blocks holding 100,000
// small files in 1,000 directories and a few large files. Prints the median
// wall time of three runs and the bytes each read (the engine's sector
// counters, and the kernel's count of bytes read through system calls).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ext2-common/bench_timing.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using ext2bench::median_of_three;
using ext2bench::must;
using ext2bench::Run;

const char* kFill = R"(import os, sys
root = sys.argv[1]
for d in range(1000):
    path = os.path.join(root, "dir%04d" % d)
    os.mkdir(path)
    for f in range(100):
        with open(os.path.join(path, "f%03d" % f), "wb") as out:
            out.write(os.urandom(1 + (d * 100 + f) * 37 % 12000))
for i in range(4):
    with open(os.path.join(root, "large%d" % i), "wb") as out:
        chunk = os.urandom(1 << 20)
        for _ in range(64):
            out.write(chunk)
)";

}  // namespace

int main() {
    if (const std::string why = testsupport::loop_device::unavailable_reason(); !why.empty()) {
        std::printf("bench-ext2-check: skipped (%s)\n", why.c_str());
        return 0;
    }
    try {
        const std::string fsctl = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fsctl";
        testsupport::temp_dir dir;
        const std::string image = dir.file("vol.img"), mnt = dir.file("mnt");
        must({"truncate", "-s", "4G", image});
        must({"mke2fs", "-q", "-F", "-t", "ext2", "-I", "128", "-O", "^resize_inode,^dir_index", "-b", "4096",
              image});
        std::filesystem::create_directory(mnt);
        {
            testsupport::loop_device loop(image);
            must({"mount", loop.path(), mnt});
            const auto fill = testsupport::run_command({"python3", "-c", kFill, mnt});
            testsupport::run_command({"umount", mnt});
            if (fill.status != 0) throw std::runtime_error("filling the volume failed");
        }

        const Run ours = median_of_three(fsctl + " check " + image + " --kind ext2");
        const Run theirs = median_of_three("e2fsck -fn " + image);
        unsigned long long sectors = 0;
        if (const auto at = ours.out.find("read="); at != std::string::npos)
            sectors = std::stoull(ours.out.substr(at + 5));
        unsigned long long files = 0;
        if (const auto at = ours.out.find("\nfiles="); at != std::string::npos)
            files = std::stoull(ours.out.substr(at + 7));
        std::printf("files counted by the check: %llu\n", files);
        std::printf("volume: 4 GiB sparse, 4 KiB blocks, 100,000 files in 1,000 directories, 4 x 64 MiB\n");
        std::printf("%-22s %10s %16s %16s\n", "", "wall s", "engine bytes", "syscall bytes");
        std::printf("%-22s %10.3f %16llu %16llu\n", "fsctl check", ours.seconds, sectors * 512,
                    ours.syscall_read);
        std::printf("%-22s %10.3f %16s %16llu\n", "e2fsck -fn", theirs.seconds, "-", theirs.syscall_read);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-ext2-check: %s\n", e.what());
        return 1;
    }
}

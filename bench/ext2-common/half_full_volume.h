// The volume of the relocation benchmarks: a sparse 4 GiB ext2 image of
// 4 KiB blocks, half full with 50,000 files in 500 directories and a few
// large files, filled by the kernel through a loop mount.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/ext2-common/bench_timing.h"
#include "tools/testsupport/loop_device.h"

namespace ext2bench {

inline const char* kHalfFill = R"(import os, sys
root = sys.argv[1]
chunk = os.urandom(1 << 20)
for d in range(500):
    path = os.path.join(root, "dir%03d" % d)
    os.mkdir(path)
    for f in range(100):
        with open(os.path.join(path, "f%03d" % f), "wb") as out:
            n = 1 + (d * 100 + f) * 37 % 20000
            out.write(chunk[(d * 7 + f) % 1000:][:n])
for i in range(7):
    with open(os.path.join(root, "large%d" % i), "wb") as out:
        for _ in range(256):
            out.write(chunk)
)";

inline void make_half_full_volume(const std::string& image, const std::string& mount_dir) {
    must({"truncate", "-s", "4G", image});
    must({"mke2fs", "-q", "-F", "-t", "ext2", "-I", "128", "-O", "^resize_inode,^dir_index", "-b", "4096",
          image});
    std::filesystem::create_directory(mount_dir);
    testsupport::loop_device loop(image);
    must({"mount", loop.path(), mount_dir});
    const auto fill = testsupport::run_command({"python3", "-c", kHalfFill, mount_dir});
    testsupport::run_command({"umount", mount_dir});
    if (fill.status != 0) throw std::runtime_error("filling the volume failed");
}

// A fresh copy of the volume for one run, sparse like the original, written
// back before the run so that the run does not pay for the copy's writes.
inline std::string fresh(const std::string& image, const std::string& copy) {
    return "cp --sparse=always " + image + " " + copy + " && sync " + copy + " && ";
}

}  // namespace ext2bench

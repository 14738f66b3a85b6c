// The engine's full check of a ReiserFS volume beside the format's own
// checker: a sparse 4 GiB volume holding 100,000 files in 1,000 directories,
// written by the fixture tool. Prints the median wall time of three warm
// runs and the bytes each read.
#include <cstdio>

#include "bench/reiserfs-common/reiserfs_timing.h"
#include "tools/testsupport/temp_dir.h"

using namespace reiserfs_bench;

int main() {
    try {
        testsupport::temp_dir dir;
        const std::string image = dir.file("vol.img");
        run_once("truncate -s 4G " + image + " && mkreiserfs -f -q " + image);
        run_once(
            tool("reiserfs-fixture") + " build " + image +
            " --seed 1 --files 100000 --dirs 1000 --max-size 12000 --height 4 --scatter random > /dev/null");

        const Timed ours = median(tool("fsctl") + " check " + image + " --kind reiserfs");
        const Timed theirs = median("reiserfsck --check -y -q " + image);
        std::printf(
            "volume: 4 GiB sparse, 4 KiB blocks, 100,000 names in 1,000 directories; "
            "the check counted %llu files\n",
            figure(ours.out, "\nfiles"));
        std::printf("%-28s %10s %16s %16s\n", "", "wall s", "engine bytes", "syscall bytes");
        std::printf("%-28s %10.3f %16llu %16llu\n", "fsctl check", ours.seconds,
                    figure(ours.out, "read") * 512, ours.read_bytes);
        std::printf("%-28s %10.3f %16s %16llu\n", "reiserfsck --check -y -q", theirs.seconds, "-",
                    theirs.read_bytes);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-reiserfs-check: %s\n", e.what());
        return 1;
    }
}

// Making a new ReiserFS volume: the engine's format beside the format's own
// maker, on a sparse 32 GiB image made afresh before every run. Prints the
// median wall time of three runs and the bytes each wrote.
#include <cstdio>

#include "bench/reiserfs-common/reiserfs_timing.h"
#include "tools/testsupport/temp_dir.h"

using namespace reiserfs_bench;

int main() {
    try {
        testsupport::temp_dir dir;
        const std::string image = dir.file("vol.img");
        const std::string fresh = "rm -f " + image + " && truncate -s 32G " + image;

        const Timed ours = median(tool("fsctl") + " format " + image + " --kind reiserfs", fresh);
        const Timed theirs = median("mkreiserfs -f -q " + image, fresh);
        std::printf("volume: 32 GiB sparse image, 4 KiB blocks\n");
        std::printf("%-28s %10s %16s %16s\n", "", "wall s", "engine bytes", "syscall bytes");
        std::printf("%-28s %10.3f %16llu %16llu\n", "fsctl format", ours.seconds,
                    figure(ours.out, "written") * 512, ours.written_bytes);
        std::printf("%-28s %10.3f %16s %16llu\n", "mkreiserfs -f -q", theirs.seconds, "-",
                    theirs.written_bytes);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-reiserfs-format: %s\n", e.what());
        return 1;
    }
}

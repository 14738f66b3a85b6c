// Resizing a ReiserFS volume in place: the engine beside the format's own
// resizer, each on a fresh sparse copy of one half-full 4 GiB volume. Grows
// to 6 GiB and shrinks by a quarter; prints the wall time of one run after
// the fresh copy, the engine's sector counters and the bytes the kernel
// counted.
#include <cstdio>

#include "bench/reiserfs-common/reiserfs_timing.h"
#include "tools/testsupport/temp_dir.h"

using namespace reiserfs_bench;

int main() {
    try {
        testsupport::temp_dir dir;
        const std::string base = dir.file("base.img"), work = dir.file("work.img");
        make_half_full_volume(base);
        // The copy is written back before the run, so that the run does not
        // pay for its writes.
        const std::string fresh = "cp --sparse=always " + base + " " + work + " && sync " + work;
        const std::string four = "8388608", six = "12582912", three = "6291456";  // sectors

        std::printf("volume: sparse 4 GiB, about half full, 50,000 files; warm cache\n");
        print_header();
        print_row("grow to 6 GiB: fsctl copy",
                  prepared(tool("fsctl") + " copy " + work + "@0+" + four + " " + work + "@0+" + six,
                           fresh + " && truncate -s 6G " + work),
                  true);
        print_row("grow to 6 GiB: resize_reiserfs",
                  prepared("resize_reiserfs " + work, fresh + " && truncate -s 6G " + work), false);
        // The engine checks the whole tree before it resizes: the fair
        // reference of its grow is the format's checker plus its resizer.
        print_row("grow to 6 GiB: reiserfsck --check + resize_reiserfs",
                  prepared("reiserfsck --check -q -y " + work + " && resize_reiserfs " + work,
                           fresh + " && truncate -s 6G " + work),
                  false);
        print_row(
            "shrink to 3 GiB: fsctl copy",
            prepared(tool("fsctl") + " copy " + work + "@0+" + four + " " + work + "@0+" + three, fresh),
            true);
        print_row("shrink to 3 GiB: resize_reiserfs -s",
                  prepared("echo y | resize_reiserfs -s 3G " + work, fresh), false);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-reiserfs-resize: %s\n", e.what());
        return 1;
    }
}

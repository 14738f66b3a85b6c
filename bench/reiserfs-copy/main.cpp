// Copying and moving a ReiserFS volume: the engine's packed copy to a second
// image beside dd of the whole range, and a 64 MiB move inside one image
// (dd of the range to another image as the reference; nothing else moves a
// volume). Each run starts from a fresh sparse copy of one half-full 4 GiB
// volume; prints wall times and bytes read and written.
#include <cstdio>

#include "bench/reiserfs-common/reiserfs_timing.h"
#include "tools/testsupport/temp_dir.h"

using namespace reiserfs_bench;

int main() {
    try {
        testsupport::temp_dir dir;
        const std::string base = dir.file("base.img"), work = dir.file("work.img"),
                          other = dir.file("other.img");
        make_half_full_volume(base);
        const std::string four = "8388608", moved = "131072";  // sectors
        // The source is read once before the copies so that they find it in the cache.
        const std::string fresh_other =
            "rm -f " + other + " && truncate -s 4G " + other + " && cat " + base + " >/dev/null";
        const std::string fresh_work =
            "cp --sparse=always " + base + " " + work + " && truncate -s 4160M " + work + " && sync " + work;

        std::printf("volume: sparse 4 GiB, about half full, 50,000 files; warm cache\n");
        print_header();
        print_row("copy: fsctl copy", prepared(tool("fsctl") + " copy " + base + " " + other, fresh_other),
                  true);
        print_row("copy: dd bs=4M",
                  prepared("dd if=" + base + " of=" + other + " bs=4M status=none", fresh_other), false);
        print_row(
            "move up 64 MiB: fsctl copy",
            prepared(tool("fsctl") + " copy " + work + "@0+" + four + " " + work + "@" + moved + "+" + four,
                     fresh_work),
            true);
        print_row("move up 64 MiB: dd (reference)",
                  prepared("dd if=" + work + " of=" + other + " bs=4M count=1024 status=none",
                           fresh_work + " && " + fresh_other),
                  false);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-reiserfs-copy: %s\n", e.what());
        return 1;
    }
}

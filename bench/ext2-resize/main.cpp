// Shrinking, growing and converting an ext2 volume beside the file system's
// own tools, each on a fresh sparse copy of a half-full 4 GiB volume (warm
// cache): wall time, the engine's sector counters and the kernel's byte
// counts. Also prints the smallest size of both.
#include <cstdio>
#include <filesystem>

#include "bench/ext2-common/half_full_volume.h"
#include "tools/testsupport/temp_dir.h"

using namespace ext2bench;

int main() {
    if (const std::string why = testsupport::loop_device::unavailable_reason(); !why.empty()) {
        std::printf("bench-ext2-resize: skipped (%s)\n", why.c_str());
        return 0;
    }
    try {
        const std::string fsctl = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fsctl";
        testsupport::temp_dir dir;
        const std::string image = dir.file("vol.img"), work = dir.file("work.img");
        make_half_full_volume(image, dir.file("mnt"));
        const std::string sectors = std::to_string(4ull << 30 >> 9);
        const std::string three_quarters = std::to_string((4ull << 30 >> 9) * 3 / 4);
        const std::string six = std::to_string(6ull << 30 >> 9);
        struct Pair {
            const char* what;
            std::string ours, theirs;
        } pairs[] = {
            {"shrink by a quarter",
             fsctl + " copy " + work + "@0+" + sectors + " " + work + "@0+" + three_quarters,
             "resize2fs -f " + work + " 3G"},
            {"grow to 6 GiB",
             "truncate -s 6G " + work + " && " + fsctl + " copy " + work + "@0+" + sectors + " " + work +
                 "@0+" + six,
             "truncate -s 6G " + work + " && resize2fs -f " + work + " 6G"},
            // The engine checks the whole volume before it resizes, and the
            // peer refuses to run without a recent full check: the fair
            // reference of a grow is the peer's checker plus the peer.
            {"grow, peer checks first",
             "truncate -s 6G " + work + " && " + fsctl + " copy " + work + "@0+" + sectors + " " + work +
                 "@0+" + six,
             "truncate -s 6G " + work + " && e2fsck -fn " + work + " && resize2fs -f " + work + " 6G"},
            {"ext2 to ext3", fsctl + " copy " + work + " " + work + " --kind ext3", "tune2fs -j " + work},
        };
        std::printf("%-24s %-10s %10s %14s %14s %14s %14s\n", "", "", "wall s", "engine read",
                    "engine written", "syscall read", "syscall written");
        for (const Pair& p : pairs) {
            // The fresh copy is made before the timing starts (it also warms the
            // cache): the figures are the tool's alone.
            timed(fresh(image, work) + "true");
            const Run ours = timed(p.ours);
            timed(fresh(image, work) + "true");
            const Run theirs = timed(p.theirs);
            std::printf("%-24s %-10s %10.3f %14llu %14llu %14llu %14llu\n", p.what, "fsctl", ours.seconds,
                        figure(ours.out, "read") * 512, figure(ours.out, "written") * 512, ours.syscall_read,
                        ours.syscall_written);
            std::printf("%-24s %-10s %10.3f %14s %14s %14llu %14llu\n", "", "theirs", theirs.seconds, "-",
                        "-", theirs.syscall_read, theirs.syscall_written);
        }
        const Run minimal =
            timed(fsctl + " copy " + image + " " + dir.file("plan.img") + " --minimal --size " + sectors);
        const Run theirs = timed("resize2fs -P " + image);
        std::printf("smallest volume: fsctl %llu blocks; %s", figure(minimal.out, "\nblocks"),
                    theirs.out.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-ext2-resize: %s\n", e.what());
        return 1;
    }
}

// Copying and moving an ext2 volume beside dd of its range, each on a fresh
// sparse copy of a half-full 4 GiB volume (warm cache): wall time, the
// engine's sector counters and the kernel's byte counts.
#include <cstdio>
#include <filesystem>

#include "bench/ext2-common/half_full_volume.h"
#include "tools/testsupport/temp_dir.h"

using namespace ext2bench;

int main() {
    if (const std::string why = testsupport::loop_device::unavailable_reason(); !why.empty()) {
        std::printf("bench-ext2-copy: skipped (%s)\n", why.c_str());
        return 0;
    }
    try {
        const std::string fsctl = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fsctl";
        testsupport::temp_dir dir;
        const std::string image = dir.file("vol.img"), work = dir.file("work.img"),
                          second = dir.file("second.img");
        make_half_full_volume(image, dir.file("mnt"));
        const uint64_t sectors = 4ull << 30 >> 9;
        const uint64_t half_group = 32768ull * 8 / 2;  // sectors of half a 128 MiB group
        const std::string moved = std::to_string(sectors + half_group);
        struct Pair {
            const char* what;
            std::string ours, theirs;
        } pairs[] = {
            {"copy to a second image",
             "rm -f " + second + " && " + fsctl + " copy " + work + " " + second + " --size " +
                 std::to_string(sectors),
             "rm -f " + second + " && dd if=" + work + " of=" + second + " bs=4M status=none"},
            {"move by half a group",
             "truncate -s " + std::to_string((sectors + half_group) * 512) + " " + work + " && " + fsctl +
                 " copy " + work + "@0+" + std::to_string(sectors) + " " + work + "@" +
                 std::to_string(half_group) + "+" + std::to_string(sectors),
             "dd if=" + work + " of=" + second + " bs=4M status=none && dd if=" + second + " of=" + work +
                 " bs=4M seek=" + std::to_string(half_group * 512 / (4 << 20)) + " conv=notrunc status=none"},
        };
        std::printf("%-24s %-6s %10s %14s %14s %14s %14s\n", "", "", "wall s", "engine read",
                    "engine written", "syscall read", "syscall written");
        for (const Pair& p : pairs) {
            // The fresh copy is made before the timing starts (it also warms the
            // cache): the figures are the tool's alone.
            timed(fresh(image, work) + "true");
            const Run ours = timed(p.ours);
            timed(fresh(image, work) + "true");
            const Run theirs = timed(p.theirs);
            std::printf("%-24s %-6s %10.3f %14llu %14llu %14llu %14llu\n", p.what, "fsctl", ours.seconds,
                        figure(ours.out, "read") * 512, figure(ours.out, "written") * 512, ours.syscall_read,
                        ours.syscall_written);
            std::printf("%-24s %-6s %10.3f %14s %14s %14llu %14llu\n", "", "dd", theirs.seconds, "-", "-",
                        theirs.syscall_read, theirs.syscall_written);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-ext2-copy: %s\n", e.what());
        return 1;
    }
}

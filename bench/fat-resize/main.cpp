// Shrinking a half-full FAT32 partition of a sparse 4 GiB disk image by a
// quarter and growing it to the disk's end in place: the engine beside
// fatresize (when installed) on a fresh copy each, warm cache: wall time
// and bytes read and written. The engine checks the volume before it
// resizes, so its grow is also held against fsck.fat -n followed by
// fatresize (through a loop device, which the bench needs root for).
#include "bench/fat-common/fat_volume.h"

namespace {

using namespace fatbench;

int run() {
    testsupport::temp_dir dir;
    const std::string disk = prepare(dir);
    const uint32_t quarter_less = kPartitionSectors / 4 * 3;
    const uint32_t to_end = static_cast<uint32_t>((kDiskBytes >> 9) - kBegin);
    const bool peer = testsupport::run_command({"sh", "-c", "command -v fatresize"}).status == 0;
    const struct {
        const char* engine;
        const char* peer;
        uint32_t sectors;
        bool peer_checks;  // fsck.fat -n of the partition first
    } cases[] = {
        {"engine shrink by a quarter", "fatresize shrink by a quarter", quarter_less, false},
        {"engine grow to the disk's end", "fatresize grow to the disk's end", to_end, false},
        {"engine grow to the disk's end", "fsck.fat -n + fatresize grow", to_end, true},
    };
    for (const auto& c : cases) {
        const std::string work = fresh_copy(dir, disk);
        EngineRun e = engine_copy(work, kBegin, kPartitionSectors, work, kBegin, c.sectors);
        report(c.engine, e.seconds, e.read, e.written);
        if (!peer) {
            std::printf("%-34s (not installed)\n", c.peer);
            continue;
        }
        const std::string again = fresh_copy(dir, disk);
        const std::string resize =
            "fatresize -f -n 1 -s " + std::to_string(uint64_t{c.sectors} * 512) + " " + again;
        // fsck.fat takes no offset: it reads the partition through a loop
        // device of the bench's own, detached by name.
        const std::string check =
            "l=$(losetup --find --show --offset " + std::to_string(uint64_t{kBegin} * 512) + " --sizelimit " +
            std::to_string(uint64_t{kPartitionSectors} * 512) + " " + again +
            ") && { fsck.fat -n $l >/dev/null; s=$?; losetup -d $l; [ $s -eq 0 ]; } && ";
        bench::child_figures r =
            bench::run_child({"sh", "-c", (c.peer_checks ? check : std::string()) + resize});
        report(c.peer, r.seconds, r.read, r.written);
    }
    return 0;
}

}  // namespace

int main() { return bench::guarded(run); }

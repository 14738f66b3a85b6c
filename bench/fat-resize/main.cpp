// Shrinking a half-full FAT32 partition of a sparse 4 GiB disk image by a
// quarter and growing it to the disk's end in place: the engine beside
// fatresize (when installed) on a fresh copy each, warm cache: wall time
// and bytes read and written.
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
    } cases[] = {
        {"engine shrink by a quarter", "fatresize shrink by a quarter", quarter_less},
        {"engine grow to the disk's end", "fatresize grow to the disk's end", to_end},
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
        bench::child_figures r = bench::run_child(
            {"fatresize", "-f", "-n", "1", "-s", std::to_string(uint64_t{c.sectors} * 512), again});
        report(c.peer, r.seconds, r.read, r.written);
    }
    return 0;
}

}  // namespace

int main() { return bench::guarded(run); }

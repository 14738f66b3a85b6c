// The sector editor's operations on long runs: fill, paste and both file
// copies of 256 MiB on a 1 GiB image (with --loop, a loop device over it),
// beside dd moving the same bytes 512 bytes at a time (the editor's own
// granularity: one sector per write) and 64 KiB at a time (the ceiling).
// Each is timed warm and, where /proc/sys/vm/drop_caches can be written and
// --warm is not given, after the page cache was dropped (which slows every
// other program of the machine for a moment). Rates in MB/s (10^6 bytes).
// Run by hand: bench-sve-blocks [--loop] [--warm].
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/page_cache.h"
#include "bench/support/guarded_main.h"
#include "bench/support/rate.h"
#include "diskeditor/sve_block.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_file_copy.h"
#include "diskeditor/sve_fill.h"
#include "diskeditor/sve_editor.h"
#include "diskmodel/disks/disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"

namespace {

// Times the editor and dd at two block sizes moving the same 256 MiB, for each of four operations.
// run_bench builds the image, starts the editor and puts a pattern in the first quarter; a table
// then pairs each editor call with its two dd commands, and one loop times and prints them. The
// rows share the image and one scratch file, and their order matters, because the last reads the
// file the third leaves behind. A failing operation in a row throws, which bench::guarded turns
// into status 1.
constexpr uint64_t image_mib = 1024;
constexpr uint64_t run_mib = 256;
constexpr uint32_t sector_size = 512;
constexpr uint64_t run_bytes = run_mib << 20;
// 256 MiB is 268435456 bytes, so 524288 sectors, exactly a quarter of the image; changing either
// size must keep room for four runs.
constexpr uint32_t run_sectors = uint32_t(run_bytes / sector_size);

using bench::clock_type;
using bench::mb_per_s;
using bench::timed_command;

// The bench edits only its own disk.
class bench_permissions : public sve_specimen {
public:
    bool canEdit() override { return true; }
    bool isStandalone() override { return true; }
};

// `editor` must throw when it fails, since it returns nothing; the two vectors are complete
// argument lists for timed_command.
struct row {
    const char* what;
    std::function<void()> editor;
    std::vector<std::string> dd_sector, dd_chunk;
};

int run_bench(bool on_loop, bool warm_only) {
    if (on_loop) {
        // Without loop devices the bench ends with status 0, so a skip does not count as a
        // failure.
        if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) {
            std::printf("skipped: %s\n", why.c_str());
            return 0;
        }
    }
    // Declared before the loop device and the disk, so it is destroyed after both.
    testsupport::temp_dir dir;
    const std::string image = dir.file("disk.img");
    // Shifting MiB by 11 gives 512-byte sectors: 1024 becomes 2097152.
    testsupport::image_disk::create(image, image_mib << 11);
    std::unique_ptr<testsupport::loop_device> loop;
    if (on_loop) loop = std::make_unique<testsupport::loop_device>(image);
    const std::string device = on_loop ? loop->path() : image;
    auto disk = testsupport::image_disk::open(device);
    disk->writable = true;
    const std::string file = dir.file("run.bin");

    bench_permissions permissions;
    sve_editor& editor = sve_init(nullptr, &permissions);
    sve_lists_open(editor);

    // Something to copy in the first quarter.
    std::vector<uint8_t> chunk(1 << 16);
    // The pattern repeats every 256 bytes (1, 8, 15, ...; index 256 gives 1 again), so all sectors
    // written from it are alike.
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = uint8_t(i * 7 + 1);
    uint32_t done = 0;
    // Each step writes 128 sectors, the 64 KiB chunk, so 4096 steps fill the quarter.
    for (uint32_t s = 0; s < run_sectors; s += uint32_t(chunk.size() / sector_size))
        disk->transfer(disk_write, s, chunk.data(), uint32_t(chunk.size() / sector_size), done);

    const FXWString name(icu::UnicodeString::fromUTF8(file));
    const std::string quarter = std::to_string(run_sectors);
    const std::string half = std::to_string(2 * run_sectors);
    const std::string count512 = "count=" + quarter;
    const std::string count64k = "count=" + std::to_string(run_bytes >> 16);
    // dd counts seek in blocks of bs, so one place needs two numbers: 1048576 blocks of 512 bytes
    // and 8192 of 64 KiB both mean 512 MiB.
    const std::string seek512 = "seek=" + half, seek64k = "seek=" + std::to_string((2 * run_bytes) >> 16);
    const std::string in = "if=" + device, out = "of=" + device;
    // The first quarter is the source, and fill, paste and "from file" write the second, third and
    // fourth. Without conv=notrunc dd would cut a plain image at the end of what it wrote: the
    // fill would leave 512 MiB of 1024.
    const std::vector<row> rows = {
        {"fill",
         [&] {
             // The end of the range is inclusive: sector 1048575, byte 511, is the last of the
             // second quarter.
             if (!fill_range(editor,
                             sve_range(disk.get(), run_sectors, 0, 2 * run_sectors - 1, sector_size - 1),
                             0xE5))
                 throw std::runtime_error("fill failed");
         },
         {"dd", "if=/dev/zero", out, "bs=512", count512, "seek=" + quarter, "conv=notrunc", "status=none"},
         {"dd", "if=/dev/zero", out, "bs=64K", count64k, "seek=" + std::to_string(run_bytes >> 16),
          "conv=notrunc", "status=none"}},
        {"paste",
         [&] {
             // Capturing the source and caching and releasing the target sector are part of the
             // timed paste.
             editor.clipboard.capture(sve_range(disk.get(), 0, 0, run_sectors - 1, sector_size - 1), 0);
             const sve_position place(disk.get(), 2 * run_sectors, 0);
             cache_sector_for(editor, place);
             if (!editor.clipboard.pasteAt(place)) throw std::runtime_error("paste failed");
             cache_release(place, true);
         },
         {"dd", in, out, "bs=512", count512, seek512, "conv=notrunc", "status=none"},
         {"dd", in, out, "bs=64K", count64k, seek64k, "conv=notrunc", "status=none"}},
        {"to file",
         [&] {
             // The untimed dd run of the warm pass has already created this file, so the editor
             // finds it at full length.
             if (!range_to_file(editor, name, sve_position(disk.get(), 0, 0), 0, uint32_t(run_bytes)))
                 throw std::runtime_error("writing the file failed");
         },
         {"dd", in, "of=" + file, "bs=512", count512, "conv=notrunc", "status=none"},
         {"dd", in, "of=" + file, "bs=64K", count64k, "conv=notrunc", "status=none"}},
        {"from file",
         [&] {
             // Needs the file of the row above. The target starts at sector 1572864 and ends with
             // the image's last sector.
             if (!range_from_file(editor, name, sve_position(disk.get(), 3 * run_sectors, 0), 0,
                                  uint32_t(run_bytes)))
                 throw std::runtime_error("reading the file failed");
         },
         {"dd", "if=" + file, out, "bs=512", count512, "seek=" + std::to_string(3 * run_sectors),
          "conv=notrunc", "status=none"},
         {"dd", "if=" + file, out, "bs=64K", count64k, "seek=" + std::to_string((3 * run_bytes) >> 16),
          "conv=notrunc", "status=none"}},
    };

    // With --warm the cache is never dropped, not even for this probe.
    const bool can_drop = !warm_only && bench::drop_page_cache();
    std::printf("%llu MiB runs on a %llu MiB %s              MB/s: editor  dd bs=512  dd bs=64K\n",
                (unsigned long long)run_mib, (unsigned long long)image_mib,
                on_loop ? "loop device" : "image");
    for (int cold = 0; cold <= (can_drop ? 1 : 0); ++cold) {
        for (const row& r : rows) {
            double rates[3];
            // Warm means the pages of both ends are cached for all three:
            // the fastest copy runs once untimed first.
            if (!cold) timed_command(r.dd_chunk, run_bytes);
            // The order of k is the order of the printed columns: editor, dd by sectors, dd by 64
            // KiB.
            for (int k = 0; k < 3; ++k) {
                // Each run fills the cache again, so it is dropped before each of the three,
                // outside the timed span.
                if (cold) bench::drop_page_cache();
                if (k == 0) {
                    const auto t0 = clock_type::now();
                    r.editor();
                    // mb_per_s reads the clock itself, so it must directly follow the operation.
                    rates[k] = mb_per_s(run_bytes, t0);
                } else {
                    // This time includes starting the dd process.
                    rates[k] = timed_command(k == 1 ? r.dd_sector : r.dd_chunk, run_bytes);
                }
            }
            std::printf("%-10s %-5s %32.1f %10.1f %10.1f\n", r.what, cold ? "cold" : "warm", rates[0],
                        rates[1], rates[2]);
        }
    }
    if (!can_drop && !warm_only) std::printf("(no cold runs: /proc/sys/vm/drop_caches cannot be written)\n");

    // The clipboard still has the range captured by the paste row, so it is cleared while the disk
    // and the editor exist.
    editor.clipboard.clearBlock();
    sve_lists_close(editor);
    sve_exit();
    return 0;
}

// Globals, because bench::guarded takes a plain function without arguments.
bool loop_asked = false;
bool warm_asked = false;
int run() { return run_bench(loop_asked, warm_asked); }

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--loop") == 0) {
            loop_asked = true;
        } else if (std::strcmp(argv[i], "--warm") == 0) {
            warm_asked = true;
        } else {
            // Status 2 tells a wrong command line from a failed run, which gives 1.
            std::fprintf(stderr, "usage: %s [--loop] [--warm]\n", argv[0]);
            return 2;
        }
    }
    return bench::guarded(run);
}

// Partition tables of a 1 GiB image with 3 primaries and 100 logical
// partitions: reading them and rewriting every table through the table
// synchronisation, beside sfdisk dumping and rewriting the same image; then
// the instruction count of 1000 synchronisations without writing, measured
// by callgrind when it can run this program (not in sanitizer builds).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/callgrind.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/tables/holder.h"
#include "base/little_endian.h"
#include "diskmodel/tables/table_sync.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace {

constexpr uint64_t image_sectors = 1024ull * 2048;
constexpr int logicals = 100;
constexpr int replays = 1000;

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point t0) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

// sfdisk lays out the primaries and the extended partition; the EMBR chain
// is written here, since sfdisk makes at most 60 partitions.
void make_image(const std::string& path) {
    auto disk = testsupport::image_disk::create(path, image_sectors);
    const std::string primaries = "label: dos\n,16MiB,6\n,16MiB,83\n,16MiB,83\n,,5\n";
    if (testsupport::run_command({"sfdisk", "-q", "--no-reread", "--no-tell-kernel", path}, primaries)
            .status != 0)
        throw std::runtime_error("bench-tables: sfdisk could not lay out the image");
    const uint32_t ext = 2048 + 3 * 32768;
    const uint32_t step = 9 * 2048;  // an EMBR, 1 MiB of gap, 8 MiB of data
    for (int i = 0; i < logicals; ++i) {
        std::vector<uint8_t> s(512, 0);
        s[0x1FE] = 0x55;
        s[0x1FF] = 0xAA;
        auto put = [&](int n, uint8_t type, uint32_t start, uint32_t count) {
            uint8_t* e = s.data() + 0x1BE + 16 * n;
            e[4] = type;
            put_le32(e + 8, start);
            put_le32(e + 12, count);
        };
        put(0, 0x83, 2048, 8 * 2048);
        if (i + 1 < logicals) put(1, 0x05, uint32_t(i + 1) * step, step);
        uint32_t done = 0;
        if (!disk->transfer(disk_write, ext + uint32_t(i) * step, s.data(), 1, done))
            throw std::runtime_error("bench-tables: an EMBR could not be written");
    }
}

struct opened {
    da_computer* computer = new da_computer;
    stddisk* disk;
    explicit opened(const std::string& path) {
        disk = testsupport::image_disk::open(path).release();
        disk_list_push_back(*computer, disk);
        disk->present = true;
    }
    ~opened() { delete computer; }
};

// Replays without writing: what every edit of the model costs.
int replay(const std::string& path) {
    opened o(path);
    for (int i = 0; i < replays; ++i) sync_disk_tables(o.computer, 0, nullptr);
    return 0;
}

int run(const std::string& self) {
    testsupport::temp_dir dir;
    const std::string path = dir.file("tables.img");
    make_image(path);

    double read_ms, write_ms;
    uint32_t tables = 0;
    {
        opened o(path);
        auto t0 = clock_type::now();
        sync_disk_tables(o.computer, 0, nullptr);
        read_ms = ms_since(t0);
        for (holder* h = o.disk->first_holder; h; h = h->next)
            if (h->is_table()) {
                h->set_table_changed(true);
                ++tables;
            }
        t0 = clock_type::now();
        if (!sync_disk_tables(o.computer, sync_write, o.disk))
            throw std::runtime_error("bench-tables: the tables could not be written");
        o.disk->transfer(disk_flush, 0, nullptr, 1, transfer_scratch);
        write_ms = ms_since(t0);
    }

    std::printf("%u tables, 3 primaries, %d logicals         ms\n", tables, logicals);
    std::printf("read and synchronise                  %8.2f\n", read_ms);
    std::printf("rewrite every table                   %8.2f\n", write_ms);
    // sfdisk keeps at most 60 partitions, so it writes fewer tables.
    std::printf("sfdisk (keeps the first 60 partitions):\n");
    std::fflush(stdout);

    auto t0 = clock_type::now();
    std::string dumped = testsupport::run_command({"sfdisk", "-d", path}).out;
    double dump_ms = ms_since(t0);
    t0 = clock_type::now();
    if (testsupport::run_command({"sfdisk", "-q", "--no-reread", "--no-tell-kernel", path}, dumped).status !=
        0)
        throw std::runtime_error("bench-tables: sfdisk could not rewrite the image");
    double rewrite_ms = ms_since(t0);

    std::printf("sfdisk -d                             %8.2f\n", dump_ms);
    std::printf("sfdisk (rewrite from the dump)        %8.2f\n", rewrite_ms);

    unsigned long long instructions =
        bench::callgrind_instructions({self, "--replay", path}, dir.file("callgrind.out"));
    if (instructions)
        std::printf("%d synchronisations without writing: %llu instructions (%llu each)\n", replays,
                    instructions, instructions / replays);
    else
        std::printf("callgrind: not run (valgrind missing, or a sanitizer build)\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::string(argv[1]) == "--replay") return replay(argv[2]);
        return run(argv[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

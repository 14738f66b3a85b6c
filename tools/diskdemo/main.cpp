// Reads a disk image through the disk layer: its size and geometry, the NT
// signature and the four entries of its MBR; then marks sectors 1-3 (the
// unused gap after the MBR) and reads sectors 0-3 again through a disk whose
// sector 2 fails, with an I/O-error answer that skips it.
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "diskmodel/disks/disk.h"
#include "diskmodel/api/hooks.h"
#include "base/little_endian.h"
#include "base/partition_types.h"
#include "diskmodel/linux/image_disk.h"

namespace {

// One partition-table entry as it lies in the MBR.
struct mbr_entry {
    uint8_t boot;
    uint8_t first_chs[3];
    uint8_t type;
    uint8_t last_chs[3];
    uint8_t start[4];
    uint8_t count[4];
};
static_assert(sizeof(mbr_entry) == 16);

constexpr size_t nt_signature_offset = 0x1B8;
constexpr size_t entries_offset = 0x1BE;

// A disk over another disk whose reads fail at one sector, as a worn medium
// does: the sectors before it in a run are read, the run fails there.
class failing_sector_disk : public plain_disk {
public:
    failing_sector_disk(stddisk& inner, uint32_t bad) : inner_(inner), bad_(bad) {
        set_sector_size(inner.sector_size);
        last_sector = inner.last_sector;
        geometry = inner.geometry;
    }

    bool io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) override {
        if (op != disk_read || bad_ < lba || uint64_t(bad_) >= uint64_t(lba) + count)
            return inner_.io(op, lba, buffer, count, done);
        done = 0;
        if (bad_ > lba) inner_.io(op, lba, buffer, bad_ - lba, done);
        return false;
    }

private:
    stddisk& inner_;
    uint32_t bad_;
};

uint32_t skip_failing_sector(uint32_t disk, uint32_t op, uint32_t sector) {
    std::printf("io error: disk %u op %u sector %u -> skip\n", disk, op, sector);
    return io_skip;
}

bool all_zero(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

int run(const char* path) {
    auto disk = image_disk::open(path);
    std::vector<uint8_t> mbr(disk->sector_size);
    uint32_t done = 0;
    if (!disk->transfer(disk_read, 0, mbr.data(), 1, done)) {
        std::fprintf(stderr, "diskdemo: cannot read sector 0 of %s\n", path);
        return 1;
    }
    std::printf("disk %u sectors=%llu sector_size=%u heads=%u spt=%u\n", disk->number,
                (unsigned long long)disk->last_sector + 1, disk->sector_size, head_count(disk->geometry),
                disk->geometry.sector);
    std::printf("nt signature 0x%08X\n", le32(mbr.data() + nt_signature_offset));
    for (int i = 0; i < 4; ++i) {
        mbr_entry e;
        std::memcpy(&e, mbr.data() + entries_offset + i * sizeof(mbr_entry), sizeof e);
        const char* name = partition_type_name(e.type);
        std::printf("entry %d: %s type 0x%02X %-14s start %10u sectors %10u\n", i,
                    e.boot == 0x80 ? "active" : "      ", e.type, name ? name : "?", le32(e.start),
                    le32(e.count));
    }

    std::vector<uint8_t> marks(size_t(3) * disk->sector_size, 0);
    for (uint32_t s = 0; s < 3; ++s)
        std::snprintf(reinterpret_cast<char*>(marks.data()) + size_t(s) * disk->sector_size, 32,
                      "disk layer demo, sector %u", s + 1);
    if (!disk->transfer(disk_write, 1, marks.data(), 3, done)) {
        std::fprintf(stderr, "diskdemo: cannot write sectors 1-3 of %s\n", path);
        return 1;
    }

    failing_sector_disk faulty(*disk, 2);
    io_error_fn previous = io_error_hook_get();
    io_error_hook_set(skip_failing_sector);
    std::vector<uint8_t> run(size_t(4) * disk->sector_size);
    bool ok = faulty.transfer(disk_read, 0, run.data(), 4, done);
    io_error_hook_set(previous);
    std::printf("read sectors 0-3 through a disk whose sector 2 fails: %s, done %u\n", ok ? "ok" : "failed",
                done);
    for (uint32_t s = 0; s < 4; ++s) {
        const uint8_t* p = run.data() + size_t(s) * disk->sector_size;
        if (all_zero(p, disk->sector_size))
            std::printf("sector %u: all zeros\n", s);
        else if (s == 0)
            std::printf("sector %u: MBR, ends %02X %02X\n", s, p[510], p[511]);
        else
            std::printf("sector %u: \"%.31s\"\n", s, reinterpret_cast<const char*>(p));
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: diskdemo IMAGE\n");
        return 2;
    }
    try {
        return run(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "diskdemo: %s\n", e.what());
        return 1;
    }
}

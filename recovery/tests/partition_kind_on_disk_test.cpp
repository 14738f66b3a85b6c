// What the sectors before a found volume tell of the partition it was, over
// a disk in memory: the disk's table, records written as sfdisk, parted
// and the model's delete leave them, and sectors that only look like one.
#include "recovery/partition_kind_on_disk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/little_endian.h"
#include "diskmodel/disks/disk.h"

namespace partition_kind_on_disk_test {

namespace {

// Builds a small disk in memory for each case, writes a partition table and whatever the case
// adds, and asks partitionKindOnDisk which kind of partition a volume at a given sector was. The
// helpers write raw sector bytes, so the code under test reads them through the same transfer call
// as on any other disk. The expected answer is primary, logical or unknown.
constexpr uint32_t disk_sectors = 8192;  // 4 MiB

class memory_disk : public simpledisk {
public:
    memory_disk() : bytes(size_t(disk_sectors) * 512, 0) { last_sector = disk_sectors - 1; }

    // Serves reads only. done is cleared first, so a refused call reports no sectors, and a range
    // that touches the unreadable sector fails as a whole: 4 sectors from 2998 fail because of
    // 3000.
    bool transfer(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) override {
        done = 0;
        // The sum is made in 64 bits so that a high lba cannot wrap round and pass. A read may end
        // exactly at the disk's end, as with lba 8191 and count 1.
        if (op != disk_read || lba + uint64_t(count) > disk_sectors) return false;
        if (lba <= unreadable && unreadable < lba + uint64_t(count)) return false;
        std::memcpy(buffer, bytes.data() + size_t(lba) * 512, size_t(count) * 512);
        done = count;
        return true;
    }

    uint8_t* sector(uint32_t lba) { return bytes.data() + size_t(lba) * 512; }
    void sign(uint32_t lba) {
        sector(lba)[510] = 0x55;
        sector(lba)[511] = 0xAA;
    }
    void entry(uint32_t lba, int n, uint8_t type, uint32_t start, uint32_t count) {
        // Entries of 16 bytes start at byte 446, so n runs from 0 to 3 and the last one ends at
        // 510, where the signature begins.
        uint8_t* e = sector(lba) + 446 + 16 * n;
        e[4] = type;
        put_le32(e + 8, start);
        put_le32(e + 12, count);
    }

    // A record at lba whose first entry leads rel sectors on.
    void record(uint32_t lba, uint8_t type, uint32_t rel) {
        // The start is relative to the record itself: 2048 written at sector 2048 leads to 4096.
        entry(lba, 0, type, rel, 1024);
        sign(lba);
    }

    std::vector<uint8_t> bytes;
    // The default lies one past the last sector, so no read within the disk can hit it.
    uint32_t unreadable = disk_sectors;
};

// The disk's table: one primary at 1 MiB, and an extended partition over
// the last MiB.
void table(memory_disk& d) {
    // The primary takes sectors 2048 to 4095, right up to the volume at 4096 in most cases.
    d.entry(0, 0, 0x06, 2048, 2048);
    d.entry(0, 1, 0x05, 6144, 2048);
    d.sign(0);
}

struct kind_case {
    const char* what;
    void (*make)(memory_disk&);
    uint32_t free_start, volume_start;
    kind_on_disk kind;
};

TEST(PartitionKindOnDisk, TheSectorsBeforeAVolumeTellItsKind) {
    // Distances decide the record cases: 3968 + 128 = 4096 and 4032 + 63 = 4095 meet their
    // volumes, while 2048 + 63 = 2111 misses 4096 and does not count. With free_start 2049 the
    // record at 2048 lies outside the free run and is ignored.
    const kind_case cases[] = {
        {"nothing in the MiB before a volume on a MiB boundary", [](memory_disk&) {}, 1, 4096,
         kind_on_disk::primary},
        {"a record 1 MiB before, its first entry leading to the volume",
         [](memory_disk& d) { d.record(2048, 0x06, 2048); }, 1, 4096, kind_on_disk::logical},
        {"a record 128 sectors before, as parted writes it",
         [](memory_disk& d) { d.record(3968, 0x0E, 128); }, 1, 4096, kind_on_disk::logical},
        {"a record one track before a volume off the MiB boundaries",
         [](memory_disk& d) {
             d.entry(4032, 0, 0x06, 63, 1024);
             d.entry(4032, 1, 0x05, 2000, 63);
             d.sign(4032);
         },
         1, 4095, kind_on_disk::logical},
        {"a record emptied by a delete: a link and the boot manager's mark only",
         [](memory_disk& d) {
             d.entry(2048, 1, 0x05, 4096, 1);
             d.sector(2048)[0x1B5] = 0xF2;
             d.sign(2048);
         },
         1, 4096, kind_on_disk::logical},
        {"a record whose entry leads to another volume", [](memory_disk& d) { d.record(2048, 0x06, 63); }, 1,
         4096, kind_on_disk::primary},
        {"a FAT boot sector",
         [](memory_disk& d) {
             std::memcpy(d.sector(3000), "\xEB\x3C\x90mkfs.fat", 11);
             d.sign(3000);
         },
         1, 4096, kind_on_disk::primary},
        {"a record in sectors that are not free", [](memory_disk& d) { d.record(2048, 0x06, 2048); }, 2049,
         4096, kind_on_disk::primary},
        {"inside the extended partition, no record", [](memory_disk&) {}, 6200, 7168, kind_on_disk::logical},
        {"off the MiB boundaries, no record", [](memory_disk&) {}, 1, 4095, kind_on_disk::unknown},
        {"an unreadable sector before the volume", [](memory_disk& d) { d.unreadable = 3000; }, 1, 4096,
         kind_on_disk::unknown},
        {"a disk without a table", [](memory_disk& d) { d.sector(0)[510] = 0; }, 1, 4096,
         kind_on_disk::unknown},
    };
    for (const kind_case& c : cases) {
        memory_disk d;
        // The table goes in first so that a case can undo it, as the one that clears the signature
        // does.
        table(d);
        c.make(d);
        EXPECT_EQ(int(partitionKindOnDisk(d, c.free_start, c.volume_start)), int(c.kind)) << c.what;
    }
}

}  // namespace

}  // namespace partition_kind_on_disk_test

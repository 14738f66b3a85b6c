#include <gtest/gtest.h>

#include "diskmodel/tables/lba_types.h"
#include "base/little_endian.h"
#include "diskmodel/tests/sync_fixture.h"

using namespace sync_test;

namespace {

std::vector<uint32_t> types_on_disk(const std::string& image) {
    std::vector<uint32_t> v;
    for (const tables_test::dumped_partition& p : tables_test::sfdisk_dump(image).parts) v.push_back(p.type);
    return v;
}

// A BIOS table entry that reports `sectors` sectors of 512 bytes.
void give_bios_size(stddisk& d, uint64_t sectors) {
    auto& disk = static_cast<plain_disk&>(d);
    disk.bios_ext_data = std::make_unique<bios_ext_block>();
    put_le64(disk.bios_ext_data->data() + bios_ext_sector_count_offset, sectors);
    put_le16(disk.bios_ext_data->data() + bios_ext_bytes_per_sector_offset, 512);
}

}  // namespace

TEST(LbaTypes, SetLbaTypeSwitchesForms) {
    rig g;
    stddisk* d = g.add_disk("label: dos\n,32MiB,6\n,16MiB,4\n,32MiB,b\n,,5\n,16MiB,83\n");
    ASSERT_TRUE(g.sync());
    std::vector<holder*> parts = rig::partitions(*d);
    ASSERT_EQ(parts.size(), 4u);
    holder* embr = d->root_table()->entries[3].child;
    struct row {
        holder* h;
        uint8_t lba, chs;
    };
    const row rows[] = {
        {parts[0], 0x0E, 0x06}, {parts[1], 0x0E, 0x04},  // at most 65535 sectors
        {parts[2], 0x0C, 0x0B}, {embr, 0x0F, 0x05},     {parts[3], 0x83, 0x83},
    };
    for (const row& r : rows) {
        set_lba_type(*r.h, true, true);
        EXPECT_EQ(r.h->partition_type(), r.lba) << r.h->start;
    }
    EXPECT_EQ(types_on_disk(g.images[0]), (std::vector<uint32_t>{0x0E, 0x0E, 0x0C, 0x0F, 0x83}));
    for (const row& r : rows) {
        set_lba_type(*r.h, false, false);
        EXPECT_EQ(r.h->partition_type(), r.chs) << r.h->start;
    }
    // Without write the disk keeps what was written.
    EXPECT_EQ(types_on_disk(g.images[0]), (std::vector<uint32_t>{0x0E, 0x0E, 0x0C, 0x0F, 0x83}));
}

// Without BIOS size data only the CHS normalisation runs, and it keeps the
// LBA form of entries that end beyond CHS reach (1024 cylinders of 63 x 16:
// sector 1032191).
TEST(LbaTypes, NormalisationKeepsEntriesBeyondChsReach) {
    rig g;
    stddisk* d = g.add_disk("label: dos\n,256MiB,c\n,200MiB,e\n,,f\n,300MiB,c\n", 2097152);  // 1 GiB
    ASSERT_TRUE(g.sync());
    for (bool to_lba : {false, true}) {
        SCOPED_TRACE(to_lba);
        apply_lba_types(g.computer, to_lba, d, true);
        // The FAT32 and FAT16 below the limit take their CHS forms; the
        // extended partition and the logical FAT32 reach past it.
        EXPECT_EQ(types_on_disk(g.images[0]), (std::vector<uint32_t>{0x0B, 0x06, 0x0F, 0x0C}));
        EXPECT_TRUE(tables_test::sfdisk_clean(g.images[0]));
    }
}

// With BIOS size data: the DOS last sector is what the geometry reaches, and
// lettered FAT partitions beyond it get LBA forms.
TEST(LbaTypes, BiosDisksGetLbaFormsBeyondTheDosLimit) {
    rig g;
    stddisk* d = g.add_bios_disk("label: dos\n,32MiB,6,*\n,64MiB,b\n,,5\n,32MiB,6\n,32MiB,83\n", 0x80);
    auto& disk = static_cast<plain_disk&>(*d);
    disk.geometry.cylinder = 99;  // the geometry reaches sector 100799
    give_bios_size(*d, 524288);
    ASSERT_TRUE(disk.fit_size_to_geometry());
    ASSERT_EQ(d->msdos_size1(), 100799u);
    ASSERT_EQ(d->last_sector, 524287u);
    ASSERT_TRUE(g.sync());

    apply_lba_types(g.computer, true, d, true);
    // The first primary ends at 67583, within reach; the FAT32 primary ends
    // beyond; the chain's lettered logical lies beyond, so its link is 0F.
    EXPECT_EQ(types_on_disk(g.images[0]), (std::vector<uint32_t>{0x06, 0x0C, 0x0F, 0x06, 0x83}));
    EXPECT_TRUE(tables_test::sfdisk_clean(g.images[0]));

    apply_lba_types(g.computer, false, d, true);
    EXPECT_EQ(types_on_disk(g.images[0]), (std::vector<uint32_t>{0x06, 0x0B, 0x05, 0x06, 0x83}));
}

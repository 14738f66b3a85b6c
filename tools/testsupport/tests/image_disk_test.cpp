/*
 * Checks disks backed by image files: their size, sparseness and computed geometry, and that
 * sectors written through one object can be read through another or straight from the file
 * descriptor. The images live in temporary directories and are large in name only, so even a 2 TiB
 * disk takes little space.
 */
#include "tools/testsupport/image_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

#include "tools/testsupport/temp_dir.h"

using testsupport::image_disk;

TEST(ImageDisk, SparseWithTheGeometryOfItsSize) {
    struct Case {
        uint64_t sectors;
        uint32_t sector_size;
    };
    const Case cases[] = {
        {2097152, 512},  // 1 GiB
        {262144, 4096},  // 1 GiB of 4 KiB sectors
        {1000, 512},     // less than one cylinder
    };
    testsupport::temp_dir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sector_size);
        auto disk = image_disk::create(dir.file("img"), c.sectors, c.sector_size);
        struct stat st {};
        ASSERT_EQ(stat(dir.file("img").c_str(), &st), 0);
        EXPECT_EQ(uint64_t(st.st_size), c.sectors * c.sector_size);
        // st_blocks counts units of 512 bytes whatever the disk's sector size. The 1 GiB images
        // must occupy less than 1 MiB.
        EXPECT_LT(uint64_t(st.st_blocks) * 512, 1u << 20) << "image is not sparse";
        EXPECT_EQ(disk->sector_size, c.sector_size);
        EXPECT_EQ(disk->last_sector, c.sectors - 1);
        EXPECT_EQ(disk->geometry.sector, 63);
        EXPECT_EQ(disk->geometry.head, 15);
        // The highest head number is 15, so there are 16 heads. For 2097152 sectors, 2097151 / 16
        // / 63 gives cylinder 2080; for 1000 sectors it gives 0.
        EXPECT_EQ(disk->geometry.cylinder, (c.sectors - 1) / 16 / 63);
        EXPECT_TRUE(disk->writable);
        EXPECT_EQ(disk->msdos_size1(), 0u) << "DOS last sector comes only from BIOS data";

        std::vector<uint8_t> out(c.sector_size * 2, 0x5A), in(c.sector_size * 2);
        uint32_t done = 0;
        ASSERT_TRUE(disk->transfer(disk_write, 7, out.data(), 2, done));
        EXPECT_EQ(done, 2u);
        // A second, read-only object opens the same file, so the data must have left the first
        // one.
        auto again = image_disk::open(dir.file("img"), c.sector_size, true);
        EXPECT_FALSE(again->writable);
        ASSERT_TRUE(again->transfer(disk_read, 7, in.data(), 2, done));
        EXPECT_EQ(in, out);
    }
}

TEST(ImageDisk, OffsetsAreSixtyFourBit) {
    testsupport::temp_dir dir;
    // 2 TiB of 512-byte sectors: the last sector number is 0xFFFFFFFF.
    auto disk = image_disk::create(dir.file("big"), uint64_t(1) << 32, 512);
    EXPECT_EQ(disk->last_sector, 0xFFFFFFFFu);
    std::vector<uint8_t> out(512, 0xC3), in(512);
    uint32_t done = 0;
    ASSERT_TRUE(disk->transfer(disk_write, 0xFFFFFFFE, out.data(), 1, done));
    int fd = disk->fd();
    // Reads around the disk object, at byte 0x1FFFFFFFC00. An offset cut to 32 bits would be
    // 0xFFFFFC00, and the pattern would not be found here.
    ASSERT_EQ(pread(fd, in.data(), 512, off_t(uint64_t(0xFFFFFFFE) * 512)), 512);
    EXPECT_EQ(in, out);
    // Reading past the end fails.
    EXPECT_FALSE(disk->io(disk_read, 0xFFFFFFFF, in.data(), 2, done));
    EXPECT_EQ(done, 1u);
}

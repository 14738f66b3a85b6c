// BIOS numbers: the table in "physical memory" (a file of the test) and the
// MBRCRCS values of the command line matched against the disks' sector 0.
#include "diskmodel/linux/bios_map.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

#include "diskmodel/tests/devfs_tree.h"
#include "diskmodel/tests/local_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"

namespace {

// A sector 0 without a partition table, told apart by its first bytes.
void make_image(const std::string& path, uint32_t sector_size, const char* mark) {
    // Always 20480 sectors, so the last one is 20479 for either size: 10 MiB with 512-byte
    // sectors, 80 MiB with 4096.
    std::vector<char> bytes(size_t(sector_size) * 20480, 0);
    std::memcpy(bytes.data(), mark, std::strlen(mark));
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before its CRC is computed.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

TEST(BiosMap, DisksMatchedToBiosNumbers) {
    testsupport::temp_dir dir;
    make_image(dir.file("a"), 512, "disk A");
    make_image(dir.file("b"), 512, "disk B");
    make_image(dir.file("same"), 512, "disk A");
    // Its first 512 bytes are A's sector 0, but it has 4096-byte sectors.
    make_image(dir.file("wide"), 4096, "disk A");
    // Sector 0 of "same" is identical to that of "a", so the one value in a stands for both
    // images.
    const std::string a = devfs_test::python_crc(dir.file("a")), b = devfs_test::python_crc(dir.file("b"));

    struct Row {
        const char* name;
        std::vector<std::string> disks;  // in list order
        std::vector<uint32_t> sizes;
        std::string cmdline;
        std::vector<uint8_t> table;  // empty: no memory file
        std::vector<int> numbers;    // per disk, -1: none
    };
    // A value's position on the command line gives the number: the first is 0x80, the second 0x81.
    // In the first row the line holds b, then a, so disk a is expected as 0x81 and disk b as 0x80.
    // Where two disks have the same sector 0, each value is used for one disk only, in list order.
    const Row rows[] = {
        {"lower-case key",
         {"a", "b"},
         {},
         "quiet mbrcrcs=" + b + "," + a + "\n",
         devfs_test::bios_table(2),
         {0x81, 0x80}},
        {"upper-case key", {"a", "b"}, {}, "MBRCRCS=" + a + "," + b, devfs_test::bios_table(2), {0x80, 0x81}},
        {"table CRC wrong",
         {"a", "b"},
         {},
         "mbrcrcs=" + b + "," + a,
         devfs_test::bios_table(2, false),
         {-1, -1}},
        {"count 0", {"a", "b"}, {}, "mbrcrcs=" + b + "," + a, devfs_test::bios_table(0), {-1, -1}},
        {"no key", {"a", "b"}, {}, "quiet mbrcrc=" + b + "," + a, devfs_test::bios_table(2), {-1, -1}},
        {"no memory", {"a", "b"}, {}, "mbrcrcs=" + b + "," + a, {}, {-1, -1}},
        {"first value 7 digits",
         {"a", "b"},
         {},
         "mbrcrcs=" + b.substr(1) + "," + a,
         devfs_test::bios_table(2),
         {-1, -1}},
        {"second value 7 digits",
         {"a", "b"},
         {},
         "mbrcrcs=" + b + "," + a.substr(1),
         devfs_test::bios_table(2),
         {-1, 0x80}},
        {"identical sector 0",
         {"a", "same"},
         {},
         "mbrcrcs=" + a + "," + a,
         devfs_test::bios_table(2),
         {0x80, 0x81}},
        {"identical, one value",
         {"a", "same"},
         {},
         "mbrcrcs=" + a + "," + b,
         devfs_test::bios_table(2),
         {0x80, -1}},
        {"4096-byte disk", {"wide", "a"}, {4096, 512}, "mbrcrcs=" + a, devfs_test::bios_table(1), {-1, 0x80}},
    };
    int i = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Every row gets a directory of its own, "T0", "T1" and so on, so the row without a memory
        // file cannot pick up the table of an earlier one.
        devfs_test::devfs_tree tree(dir.file('T' + std::to_string(i++)));
        tree.cmdline(r.cmdline);
        if (!r.table.empty()) tree.memory(r.table);
        std::vector<std::string> paths;
        for (const std::string& d : r.disks) paths.push_back(dir.file(d));
        device_discovery s = local_fixture::image_setting(paths, r.sizes);
        // The disks come from the images; only the command line and the memory are taken from the
        // tree, so the BIOS data of the machine running the test plays no part.
        s.proc_root = tree.setting().proc_root;
        s.bios_memory = tree.setting().bios_memory;
        local_computer* c = local_fixture::open_local(s);
        ASSERT_TRUE(c);
        // The loop below indexes numbers by position in the disk list, which is only valid if
        // every image became a disk.
        ASSERT_EQ(disk_list_count(*c), r.disks.size());
        uint32_t n = 1;
        for (stddisk* d = c->first_disk; d; d = d->next, ++n) {
            SCOPED_TRACE(n);
            int want = r.numbers[n - 1];
            // For -1 only the missing flag is checked; the number itself has no meaning then.
            EXPECT_EQ(d->has_bios_number, want >= 0);
            if (want >= 0) {
                EXPECT_EQ(d->bios_number, want);
            }
            // The matching marks are left clean.
            EXPECT_EQ(d->data, 0u);
            EXPECT_EQ(d->mark, 0u);
        }
        destroy_local_computer();
    }
}

// The entry's geometry and blocks come to the disk; its size stays the
// device's.
TEST(BiosMap, EntryGeometryAppliedSizeKept) {
    testsupport::temp_dir dir;
    make_image(dir.file("a"), 512, "disk A");
    make_image(dir.file("b"), 512, "disk B");
    devfs_test::devfs_tree tree(dir.file("T"));
    tree.cmdline("mbrcrcs=" + devfs_test::python_crc(dir.file("a")) + "," +
                 devfs_test::python_crc(dir.file("b")));
    tree.memory(devfs_test::bios_table(2));
    device_discovery s = local_fixture::image_setting({dir.file("a"), dir.file("b")});
    s.proc_root = tree.setting().proc_root;
    s.bios_memory = tree.setting().bios_memory;
    local_computer* c = local_fixture::open_local(s);
    ASSERT_TRUE(c);
    struct Row {
        uint32_t spt, last_head;
        bool blocks;
    };
    // One row per disk in list order. Only the second table entry has the two blocks, so the first
    // disk has to answer null for both.
    const Row rows[] = {{63, 254, false}, {32, 15, true}};
    stddisk* d = c->first_disk;
    for (const Row& r : rows) {
        ASSERT_TRUE(d);
        SCOPED_TRACE(int(d->bios_number));
        EXPECT_EQ(d->last_sector, 20479u);
        EXPECT_EQ(d->geometry.sector, r.spt);
        EXPECT_EQ(d->geometry.head, r.last_head);
        // The cylinder is derived from the device's own size and the BIOS heads and sectors. The
        // first disk gets 20479 / 255 / 63 = 1, the second 20479 / 16 / 32 = 39.
        EXPECT_EQ(d->geometry.cylinder, 20479u / (r.last_head + 1) / r.spt);
        EXPECT_EQ(d->bios_ext() != nullptr, r.blocks);
        EXPECT_EQ(d->bios_edd() != nullptr, r.blocks);
        if (r.blocks) {
            // The blocks start with different bytes, so a swap of the two would be noticed.
            EXPECT_EQ((*d->bios_ext())[0], 0xEE);
            EXPECT_EQ((*d->bios_edd())[0], 0xDD);
        }
        d = d->next;
    }
    // The DOS reach follows the BIOS geometry: 1024 cylinders of 255 x 63.
    EXPECT_EQ(c->first_disk->msdos_size1(), 1024u * 255 * 63 - 1);
    destroy_local_computer();
}

}  // namespace

/*
 * Checks the boot code template, the MBR checksum, NT signature reading, boot code writing and the
 * used-sector map against real image files. Each machine brings its own image, and the tests
 * switch between editing that file directly and calling the model on its disk, so a sector written
 * one way is read back the other. Expected checksums come from Python's zlib, which keeps them
 * independent of the code under test.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "base/little_endian.h"
#include "diskmodel/tables/mbr_sector.h"
#include "diskio/mbr_template.h"
#include "diskmodel/tables/used_sectors.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/hook_recorder.h"

using namespace tables_test;

namespace {

// Reads the 512 bytes at lba * 512 in a separate process and parses the decimal it prints;
// std::stoul throws if nothing was printed.
uint32_t python_crc32(const std::string& image, uint32_t lba) {
    auto r =
        testsupport::run_command({"python3", "-c",
                                  "import sys, zlib\nf = open(sys.argv[1], 'rb')\nf.seek(int(sys.argv[2]) * "
                                  "512)\nprint(zlib.crc32(f.read(512)))",
                                  image, std::to_string(lba)});
    EXPECT_EQ(r.status, 0);
    return uint32_t(std::stoul(r.out));
}

}  // namespace

TEST(MbrTemplate, IsOurBootSector) {
    auto t = mbr_template();
    ASSERT_EQ(t.size(), 512u);
    EXPECT_EQ(t[0x1FE], 0x55);
    EXPECT_EQ(t[0x1FF], 0xAA);
    // The code stays below the disk address packet; nothing but the
    // signature lies past the packet.
    const uint8_t packet[] = {0x10, 0x00, 0x01, 0x00, 0x00, 0x7C, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(t.data() + 0x1A0, packet, sizeof packet), 0);
    for (size_t i = 0x1A8; i < 0x1FE; ++i) EXPECT_EQ(t[i], 0) << i;
    std::string code(reinterpret_cast<const char*>(t.data()), 0x1A0);
    // The appended zero byte makes each text match only up to its terminator, so "\r\n" cannot be
    // satisfied by the start of "\r\nMBR Error ".
    for (const char* text : {"\r\nMBR Error ", "\r\n", "ress any key to boot from floppy..."})
        EXPECT_NE(code.find(std::string(text) + '\0'), std::string::npos) << text;
}

TEST(MbrSector, CrcSignatureAndBootCode) {
    machine m(fixture_f);
    EXPECT_EQ(mbr_crc32(*m.disk), python_crc32(m.image, 0));

    {
        testsupport::hook_recorder hooks;
        // Clearing the serial first means the value expected below can only come from the disk.
        m.disk->set_nt_serial(0);
        read_nt_signature(*m.disk);
        EXPECT_EQ(m.disk->nt_serial(), 0x12345678u);
        EXPECT_EQ(hooks.calls_of("volumes_changed").size(), 1u);
    }

    struct row {
        bool keep_signature;
        size_t copied;
    };
    // 446 bytes reach right up to the partition table at 0x1BE and overwrite the signature at
    // 0x1B8 (440); 426 bytes stop short of it.
    for (const row& r : {row{false, 446}, row{true, 426}}) {
        SCOPED_TRACE(r.copied);
        std::vector<uint8_t> before = read_sector(m.image, 0);
        std::vector<uint8_t> code(512, 0xCC);
        ASSERT_TRUE(write_mbr_code(code.data(), *m.disk, r.keep_signature));
        std::vector<uint8_t> after = read_sector(m.image, 0);
        for (size_t i = 0; i < 512; ++i) EXPECT_EQ(after[i], i < r.copied ? 0xCC : before[i]) << i;
        // Put the NT signature back for the next row.
        write_sector(m.image, 0, [&] {
            std::vector<uint8_t> s = after;
            put_le32(s.data() + 0x1B8, 0x12345678);
            return s;
        }());
    }
    EXPECT_EQ(sfdisk_dump(m.image).parts.size(), 5u);
}

TEST(MbrSector, CrcOfARedirectedMbr) {
    machine m(fixture_f);
    // The real MBR moves to sector 1 and a table with a 0x55 entry takes sector 0; the checksum
    // must then follow the moved copy.
    write_sector(m.image, 1, read_sector(m.image, 0));
    std::vector<uint8_t> overlay = blank_table_sector();
    put_entry(overlay, 0, 0, 0x55, 63, 1000);
    write_sector(m.image, 0, overlay);
    EXPECT_EQ(mbr_crc32(*m.disk), python_crc32(m.image, 1));
    EXPECT_NE(mbr_crc32(*m.disk), python_crc32(m.image, 0));
}

TEST(UsedSectors, FixtureF) {
    machine m(fixture_f);
    ASSERT_TRUE(m.read());
    // The list holds pairs of first sector and count: 63 + 1 + 1 gives 65, and the wider form 3 *
    // 2048 gives 6144.
    EXPECT_EQ(used_sector_map(*m.disk, false), (std::vector<uint32_t>{0, 63, 264192, 1, 364544, 1}));
    EXPECT_EQ(used_sector_count(*m.disk, false), 65u);
    EXPECT_EQ(used_sector_map(*m.disk, true), (std::vector<uint32_t>{0, 2048, 264192, 2048, 364544, 2048}));
    EXPECT_EQ(used_sector_count(*m.disk, true), 6144u);

    // Space left after the last partition is kept too.
    machine small("label: dos\n,1MiB,83\n");
    ASSERT_TRUE(small.read());
    // The 1 MiB partition fills sectors 2048 to 4095, so the last pair runs from 4096 to the
    // image's end.
    EXPECT_EQ(used_sector_map(*small.disk, true),
              (std::vector<uint32_t>{0, 2048, 4096, uint32_t(image_sectors - 4096)}));
}

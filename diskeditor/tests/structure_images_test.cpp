// The structure decoding of the editor against the outside tools, on images
// the tests make: sfdisk for partition tables, minfo and mdir for FAT,
// ntfsinfo for NTFS.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "diskeditor/codepages.h"
#include "diskeditor/dir_entries.h"
#include "diskeditor/fat_datetime_text.h"
#include "diskeditor/field_values.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/table_links.h"
#include "diskeditor/tests/editor_test_support.h"
#include "diskeditor/tests/tool_output.h"
#include "diskeditor/view_detection.h"
#include "diskmodel/tests/disk_rig.h"
#include "tools/testsupport/command.h"

namespace {

using disk_rig_test::rig;
using editor_test::utf8;

using editor_test::hex_field_text;
using editor_test::key_values;
using editor_test::mbr_layout;
using editor_test::mbr_sectors;
using editor_test::number;
using editor_test::put_bytes;
using editor_test::run;
using editor_test::sector_of;

// The editor started in en_GB and UTC, with its code pages open.
class EditorOverImages : public ::testing::Test {
protected:
    void SetUp() override {
        // Locale and time zone are set before sve_init, so that whatever the editor builds at its
        // start is built under them. The day-first dates expected below, such as 29/02/2024, rest
        // on en_GB.
        editor_test::use_en_gb_in_utc();
        editor = &sve_init(nullptr, &specimen);
        oem = codepage_converter(editor->codepages, codepage_index_by_name(editor->codepages, "ibm-437"));
        // A fatal failure here makes gtest skip the test body, so the tests can use oem without
        // checking it again. TearDown still runs.
        ASSERT_NE(oem, nullptr);
    }
    void TearDown() override { editor_test::stop_editor(); }

    // The file is named after bits alone, so a second call with the same bits in one test writes
    // to the same path.
    std::string fat_image(const char* bits, const char* label, uint32_t mib) {
        const std::string image = dir.file(std::string("f") + bits + ".img");
        editor_test::make_fat_image(image, bits, label, mib);
        return image;
    }
    std::string ntfs_image() {
        const std::string image = dir.file("n.img");
        editor_test::make_ntfs_image(image);
        return image;
    }

    // The path names no real file, since the tests read sectors themselves and hand them straight
    // to the decoding functions. sve_init is given the address of this object, so it has to
    // outlive the editor, which TearDown stops before the members are destroyed.
    editor_test::test_specimen specimen{"/nonexistent"};
    testsupport::temp_dir dir;
    UConverter* oem = nullptr;
    sve_editor* editor = nullptr;
};

// Together the cases pin the order of the rules. A missing signature gives hex, even when an
// extended entry is being followed. Following then gives the partition table, even for a FAT16
// boot sector. Otherwise a file system name picks its boot view, and a signed sector without such
// a name is hex at a partition start and a partition table elsewhere.
TEST_F(EditorOverImages, ViewDetectionFirstRuleThatApplies) {
    rig r({mbr_layout, "label: dos\nstart=4096,size=2048,type=83\n"}, false, mbr_sectors);
    const std::string& mbr = r.images[0];
    stddisk* disk = rig::disk_object(1);
    ASSERT_NE(disk, nullptr);
    const std::string f16 = fat_image("16", "LBL16", 32);
    const std::string f32 = fat_image("32", "LBL32", 64);
    const std::string ntfs = ntfs_image();

    const std::vector<uint8_t> signature = {0x55, 0xAA};
    // All three sectors need the 55 AA ending, or they would be shown as hex for want of a
    // signature and the partition start rule would go untested. The multiplication is done in 64
    // bits because byte offsets on a disk can outgrow 32.
    for (uint32_t s : {22528u, 22529u, 4096u}) put_bytes(mbr, uint64_t(s) * 512 + 510, signature);
    // This sector keeps its NTFS name at offset 3 and gains HPFS at offset 54. The expected FAT16
    // view shows that the name at 54 is looked at before the NTFS one.
    std::vector<uint8_t> hpfs = sector_of(ntfs, 0);
    std::memcpy(hpfs.data() + 54, "HPFS", 4);
    // Clearing byte 511 breaks the signature while the NTFS name stays in place, so hex can come
    // from the missing signature alone.
    std::vector<uint8_t> unsigned_ntfs = sector_of(ntfs, 0);
    unsigned_ntfs[511] = 0;
    // A FAT32 boot sector has its type text at 82. With FAT written at 54 as well, both names
    // match and the FAT32 one has to win.
    std::vector<uint8_t> f32_both = sector_of(f32, 0);
    std::memcpy(f32_both.data() + 54, "FAT", 3);

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool follow_extended;
        uint32_t sector;
        sve_view_index view;
    } cases[] = {
        {"MBR", sector_of(mbr, 0), false, 0, view_partition_table},
        {"first EBR", sector_of(mbr, 43008), false, 43008, view_partition_table},
        {"second EBR", sector_of(mbr, 53248), false, 53248, view_partition_table},
        {"partition start", sector_of(mbr, 22528), false, 22528, view_hex},
        {"one past it", sector_of(mbr, 22529), false, 22529, view_partition_table},
        // Only partitions of this disk count: the second image's partition
        // at 4096 says nothing about this disk's sector 4096.
        {"another disk's start", sector_of(mbr, 4096), false, 4096, view_partition_table},
        {"FAT16", sector_of(f16, 0), false, 0, view_fat16_boot},
        {"FAT32", sector_of(f32, 0), false, 0, view_fat32_boot},
        {"FAT at 54 and 82", f32_both, false, 0, view_fat32_boot},
        {"NTFS", sector_of(ntfs, 0), false, 0, view_ntfs_boot},
        {"HPFS", hpfs, false, 0, view_fat16_boot},
        {"no signature", unsigned_ntfs, false, 0, view_hex},
        {"no signature, following", unsigned_ntfs, true, 0, view_hex},
        {"following an extended entry", sector_of(f16, 0), true, 0, view_partition_table},
        {"zeros", std::vector<uint8_t>(512, 0), false, 9, view_hex},
    };
    for (const auto& c : cases) {
        const sve_view_index v = detect_sector_view(c.bytes.data(), c.follow_extended, disk, c.sector);
        EXPECT_EQ(v, c.view) << c.what;
        EXPECT_NE(v, view_fat32_info);
        EXPECT_NE(v, view_fat_directory);
    }
    // On the second disk its own partition start is a partition start.
    std::vector<uint8_t> start(512, 0);
    start[510] = 0x55;
    start[511] = 0xAA;
    // Sector 4096 of the first disk gave the partition table above, so the answer depends on the
    // partitions of the disk object passed in.
    EXPECT_EQ(detect_sector_view(start.data(), false, rig::disk_object(2), 4096), view_hex);
}

// The starts of the logical partitions as sfdisk lists them.
std::map<int, uint32_t> sfdisk_starts(const std::string& image) {
    // Keyed by partition number, with the primaries and the extended partition included. A dump
    // line beginning with the image path and "5 : start= 45056" becomes 5 -> 45056.
    std::map<int, uint32_t> starts;
    std::istringstream in(run({"sfdisk", "-d", image}));
    for (std::string line; std::getline(in, line);) {
        // Header lines of the dump, such as the label, lack this text or do not begin with the
        // image path, and are skipped.
        const size_t colon = line.find(" : start=");
        if (colon == std::string::npos || line.rfind(image, 0) != 0) continue;
        // The partition number is what stands between the image path and the colon. The 9 is the
        // length of " : start=", so number() gets the text right after the equals sign.
        starts[std::atoi(line.substr(image.size(), colon - image.size()).c_str())] =
            uint32_t(number(line.substr(colon + 9)));
    }
    return starts;
}

TEST_F(EditorOverImages, TableLinksLeadWhereSfdiskPutThePartitions) {
    rig r({mbr_layout}, false, mbr_sectors);
    const std::string& mbr = r.images[0];
    stddisk* disk = rig::disk_object(1);
    ASSERT_NE(disk, nullptr);
    const std::map<int, uint32_t> sfdisk = sfdisk_starts(mbr);
    ASSERT_EQ(sfdisk.size(), 5u);  // 1-3, 5 and 6

    // Starts in an extended table are stored as relative values, and the targets here are
    // absolute. In the table at 43008, entry 0 counts from that table, 43008 + 2048 = 45056, and
    // entry 1 counts from the start of the extended partition, 43008 + 10240 = 53248.
    const struct {
        uint32_t table;
        uint32_t entry;
        uint8_t type;
        uint32_t target;
    } links[] = {
        {0, 0, 0x06, 2048},      {0, 1, 0x83, 22528},     {0, 2, 0x05, 43008},
        {0, 3, 0x00, 0},         {43008, 0, 0x0B, 45056}, {43008, 1, 0x05, 53248},
        {53248, 0, 0x82, 55296},
    };
    for (const auto& l : links) {
        const std::vector<uint8_t> table = sector_of(mbr, l.table);
        EXPECT_EQ(table_entry_type(table.data(), l.entry), l.type) << l.table << "/" << l.entry;
        EXPECT_EQ(table_entry_start(table.data(), l.entry, *disk, l.table), l.target) << l.table << "/" << l.entry;
    }
    // The targets above are fixed numbers; these checks tie them to what sfdisk reports. Logical
    // partitions 5 and 6 are entry 0 of the first and second extended table, and primary partition
    // p is entry p - 1 of sector 0.
    EXPECT_EQ(table_entry_start(sector_of(mbr, 43008).data(), 0, *disk, 43008), sfdisk.at(5));
    EXPECT_EQ(table_entry_start(sector_of(mbr, 53248).data(), 0, *disk, 53248), sfdisk.at(6));
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(table_entry_start(sector_of(mbr, 0).data(), uint32_t(p - 1), *disk, 0), sfdisk.at(p));

    // An empty entry leads to the table's own sector: nowhere to go.
    EXPECT_FALSE(is_jump_target(0, 0, 0, mbr_sectors));

    // The link is four bytes from offset 426, lowest byte first: 78 56 34 12 reads as 0x12345678.
    // The 0xFF at 430 would show up in the result if the read were shifted or too wide.
    std::vector<uint8_t> sector(512, 0);
    sector[426] = 0x78;
    sector[427] = 0x56;
    sector[428] = 0x34;
    sector[429] = 0x12;
    sector[430] = 0xFF;
    EXPECT_EQ(linked_sector(sector.data()), 0x12345678u);

    // The arguments are target, cursor sector, first sector and count. The area is 100 to 149, so
    // 99 and 150 are refused while 100 and 149 are accepted.
    const uint32_t first = 100, count = 50;
    EXPECT_FALSE(is_jump_target(120, 120, first, count)) << "the cursor's own sector";
    EXPECT_FALSE(is_jump_target(first + count, 120, first, count)) << "just past the area";
    EXPECT_FALSE(is_jump_target(first - 1, 120, first, count));
    EXPECT_TRUE(is_jump_target(first, 120, first, count));
    EXPECT_TRUE(is_jump_target(first + count - 1, 120, first, count));
    // Here first + count is 2^32, which wraps to 0 in 32 bits. A plain comparison of the target
    // with that sum would refuse the last sector, 0xFFFFFFFF.
    EXPECT_TRUE(is_jump_target(0xFFFFFFFFu, 0, 0xFFFFFFF0u, 0x10)) << "an area at the end of 32 bits";

    // Entries are 16 bytes each from 446, so offset 470 gives (470 - 446) / 16 = 1. Offsets 445
    // and 510 are the nearest ones outside the table and give -1.
    const struct {
        uint32_t offset;
        int32_t entry;
    } at[] = {{445, -1}, {446, 0}, {461, 0}, {462, 1}, {470, 1}, {494, 3}, {509, 3}, {510, -1}};
    for (const auto& a : at) EXPECT_EQ(table_entry_at_offset(a.offset), a.entry) << a.offset;
}

TEST_F(EditorOverImages, EntryRepairGivesBackWhatSfdiskWrote) {
    rig r({mbr_layout}, false, mbr_sectors);
    const std::string& mbr = r.images[0];
    stddisk* disk = rig::disk_object(1);
    ASSERT_NE(disk, nullptr);
    const chs_address model_geometry = disk->geometry;
    // The head value is the highest head number, not a count: 255 heads of 63 sectors make the
    // 16065 sectors per cylinder used in the division. The expected CHS bytes below hold only for
    // this geometry.
    disk->geometry = {63, 254, uint32_t(mbr_sectors / 16065)};

    // Read before dd changes the image, as this copy is what the repaired entry is compared with.
    const std::vector<uint8_t> written = sector_of(mbr, 0);
    // Entry 1's start and end CHS bytes zeroed the way a user would.
    run({"dd", "if=/dev/zero", "of=" + mbr, "bs=1", "seek=463", "count=3", "conv=notrunc", "status=none"});
    // Entry 1 begins at 462, with its start address in bytes 1 to 3 and its end address in bytes 5
    // to 7. Two writes are needed to spare the type byte at 466, and conv=notrunc keeps dd from
    // cutting the image off after the written bytes.
    run({"dd", "if=/dev/zero", "of=" + mbr, "bs=1", "seek=467", "count=3", "conv=notrunc", "status=none"});
    std::vector<uint8_t> table = sector_of(mbr, 0);
    uint8_t entry[16];
    std::memcpy(entry, table.data() + 462, 16);
    EXPECT_TRUE(repair_table_entry(entry, *disk, 0));
    EXPECT_EQ(std::memcmp(entry, written.data() + 462, 16), 0);
    // The bytes are head, sector and cylinder. Sector 22528 is cylinder 1 with 6463 left over,
    // which is head 102 (0x66) and sector 38 (0x26). The end, 43007, is cylinder 2, head 172
    // (0xAC), sector 42 (0x2A).
    const uint8_t start_chs[3] = {0x66, 0x26, 0x01}, end_chs[3] = {0xAC, 0x2A, 0x02};
    EXPECT_EQ(std::memcmp(entry + 1, start_chs, 3), 0);
    EXPECT_EQ(std::memcmp(entry + 5, end_chs, 3), 0);

    // An entry whose two addresses agree comes back unchanged.
    std::memcpy(entry, written.data() + 446, 16);
    EXPECT_FALSE(repair_table_entry(entry, *disk, 0));
    EXPECT_EQ(std::memcmp(entry, written.data() + 446, 16), 0);

    // Without sectors per track there is no CHS address to compute.
    disk->geometry.sector = 0;
    // The entry with the zeroed addresses is used again, since an intact one would return false
    // anyway and prove nothing about the geometry.
    std::memcpy(entry, table.data() + 462, 16);
    EXPECT_FALSE(repair_table_entry(entry, *disk, 0));
    EXPECT_EQ(std::memcmp(entry, table.data() + 462, 16), 0);
    disk->geometry = model_geometry;
}

TEST_F(EditorOverImages, FatBootSectorsAsMinfoReadsThem) {
    // Offset 0 can mark an absent field because no field in this list begins there. The shared
    // fields end at 36; from there FAT32 inserts 28 bytes, which moves the drive id from 36 to 64
    // and the dos4 byte from 38 to 66.
    const struct {
        const char* key;
        uint32_t offset16, offset32;  // 0: not in that boot sector
        uint32_t size;
        bool hex;
    } fields[] = {
        {"sector size", 11, 11, 2, false},
        {"cluster size", 13, 13, 1, false},
        {"reserved (boot) sectors", 14, 14, 2, false},
        {"fats", 16, 16, 1, false},
        {"max available root directory slots", 17, 17, 2, false},
        {"small size", 19, 19, 2, false},
        {"media descriptor byte", 21, 21, 1, true},
        {"sectors per fat", 22, 22, 2, false},
        {"sectors per track", 24, 24, 2, false},
        {"heads", 26, 26, 2, false},
        {"hidden sectors", 28, 28, 4, false},
        {"big size", 32, 32, 4, false},
        {"physical drive id", 36, 64, 1, true},
        {"dos4", 38, 66, 1, true},
        {"Big fatlen", 0, 36, 4, false},
        {"rootCluster", 0, 44, 4, false},
        {"infoSector location", 0, 48, 2, false},
        {"backup boot sector", 0, 50, 2, false},
    };
    for (const char* bits : {"16", "32"}) {
        const bool fat32 = bits[0] == '3';
        const std::string image = fat_image(bits, fat32 ? "LBL32" : "LBL16", fat32 ? 64 : 32);
        const std::map<std::string, std::string> minfo = key_values(run({"minfo", "-i", image, "::"}));
        const std::vector<uint8_t> boot = sector_of(image, 0);
        for (const auto& f : fields) {
            const uint32_t at = fat32 ? f.offset32 : f.offset16;
            if (at == 0) continue;
            ASSERT_TRUE(minfo.count(f.key)) << f.key;
            const uint64_t value = le_value(boot.data() + at, f.size);
            EXPECT_EQ(value, number(minfo.at(f.key))) << bits << " " << f.key;
            if (f.hex) {
                EXPECT_EQ(field_hex(value), hex_field_text(minfo.at(f.key))) << f.key;
            }
        }
        // field_hex puts a 0 before the digits and an h after them, so 0xF8 becomes 0F8h and 0x80
        // becomes 080h.
        EXPECT_EQ(field_hex(boot[21]), "0F8h");
        EXPECT_EQ(field_hex(boot[fat32 ? 64 : 36]), "080h");
        // The same shift of 28 bytes applies to the label, type and serial number.
        const uint32_t label = fat32 ? 71 : 43, type = fat32 ? 82 : 54, serial = fat32 ? 67 : 39;
        EXPECT_EQ(utf8(codepage_text(boot.data() + label, 11, oem)), minfo.at("disk label"));
        EXPECT_EQ(utf8(codepage_text(boot.data() + type, 8, oem)), minfo.at("disk type"));
        // The serial number 12345678 is stored lowest byte first, so its high word, 1234, is the
        // one at offset 2.
        EXPECT_EQ(field_hex(le_value(boot.data() + serial + 2, 2)), "01234h");
        EXPECT_EQ(field_hex(le_value(boot.data() + serial, 2)), "05678h");
        EXPECT_EQ(minfo.at("serial number"), "12345678");
        if (fat32) {
            const std::vector<uint8_t> info = sector_of(image, 1);
            EXPECT_EQ(field_hex(le_value(info.data(), 4)), "041615252h");
            EXPECT_EQ(field_hex(le_value(info.data(), 4)), hex_field_text(minfo.at("signature")));
            EXPECT_EQ(le_value(info.data() + 488, 4), number(minfo.at("free clusters")));
        }
    }
}

TEST_F(EditorOverImages, NtfsBootSectorAsNtfsinfoReadsIt) {
    const std::string image = ntfs_image();
    const std::map<std::string, std::string> info = key_values(run({"ntfsinfo", "-m", image}));
    const std::vector<uint8_t> boot = sector_of(image, 0);
    EXPECT_EQ(le_value(boot.data() + 48, 8), number(info.at("LCN of Data Attribute for FILE_MFT")));
    EXPECT_EQ(le_value(boot.data() + 56, 8), number(info.at("LCN of Data Attribute for File_MFTMirr")));
    EXPECT_EQ(le_value(boot.data() + 11, 2), number(info.at("Sector Size")));
    // Byte 13 holds sectors per cluster, so the cluster size in bytes is a product and not a field
    // of its own.
    EXPECT_EQ(le_value(boot.data() + 11, 2) * boot[13], number(info.at("Cluster Size")));
    // As a signed byte F6 is -10, which NTFS takes as a file record of 2^10 = 1024 bytes. Leading
    // zeros of the four-byte value are not shown.
    EXPECT_EQ(field_hex(le_value(boot.data() + 64, 4)), "0F6h");
}

TEST_F(EditorOverImages, DirectoryEntriesAsMdirListsThem) {
    const std::string image = fat_image("16", "LBL16", 32);
    const std::string long_name = dir.file("A long file name.txt"), readme = dir.file("README.TXT");
    // The times are 2000-01-01 12:34:56 and 2024-02-29 23:59:58 UTC. Both have even seconds,
    // because FAT stores a file's time in steps of two seconds and an odd one would not come back.
    for (const auto& [path, when] : {std::pair{long_name, 946730096L}, std::pair{readme, 1709251198L}}) {
        run({"touch", path});
        const timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    // mtools converts times to the local zone, so mcopy and mdir are both run in UTC; -m keeps the
    // modification times set above. The long name is copied first, which puts README.TXT in entry
    // 4.
    run({"env", "TZ=UTC", "mcopy", "-m", "-i", image, long_name, readme, "::"});
    const std::string mdir = run({"env", "TZ=UTC", "mdir", "-i", image, "::"});
    EXPECT_NE(mdir.find("1234-5678"), std::string::npos);

    const std::vector<uint8_t> boot = sector_of(image, 0);
    // On FAT16 the root directory follows the reserved sectors and all FAT copies: reserved +
    // copies * sectors per FAT.
    const uint32_t root = uint32_t(le_value(boot.data() + 14, 2) + boot[16] * le_value(boot.data() + 22, 2));
    const std::vector<uint8_t> sector = sector_of(image, root);
    uint32_t kinds[16];
    classify_dir_entries(sector.data(), kinds);
    // Entry 0 is the volume label (2), entries 1 and 2 are the parts of the long name (1), and
    // entries 3 and 4 are the two files (0).
    const uint32_t expected[5] = {2, 1, 1, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(kinds[i], expected[i]) << "entry " << i;

    // The long name, its two entries in sequence order (the last part first
    // on disk).
    char16_t first[14], second[14];
    // A long name entry holds 13 characters, and the buffers have room for a terminator, which
    // UnicodeString needs to find the end. The 20 characters split into "A long file n" at offset
    // 64 and "ame.txt" at offset 32.
    lfn_characters(first, sector.data() + 64);
    lfn_characters(second, sector.data() + 32);
    const std::string name = utf8(icu::UnicodeString(first) + icu::UnicodeString(second));
    EXPECT_EQ(name, "A long file name.txt");

    const struct {
        uint32_t entry;
        const char* name;
        const char* ext;
        const char* date;
        const char* time;
        const char* mdir_line;
    } files[] = {
        {3, "ALONGF~1", "TXT", "01/01/2000", "12:34:56", "ALONGF~1 TXT         0 2000-01-01  12:34  A long file name.txt"},
        {4, "README", "TXT", "29/02/2024", "23:59:58", "README   TXT         0 2024-02-29  23:59"},
    };
    for (const auto& f : files) {
        const uint8_t* entry = sector.data() + 32 * f.entry;
        // Room for 8 and 3 characters plus the terminator. The padding spaces on disk must be
        // gone, as README is expected without them.
        char n[9], e[4];
        sfn_name(n, entry);
        sfn_extension(e, entry);
        EXPECT_STREQ(n, f.name);
        EXPECT_STREQ(e, f.ext);
        EXPECT_EQ(utf8(fat_date_text(editor->dates, uint16_t(le_value(entry + 24, 2)))), f.date);
        EXPECT_EQ(utf8(fat_time_text(editor->dates, uint16_t(le_value(entry + 22, 2)))), f.time);
        EXPECT_NE(mdir.find(f.mdir_line), std::string::npos) << f.mdir_line << "\n" << mdir;
    }

    // The sum is taken over the short name in the entry after the given offset: 64 leads to
    // ALONGF~1.TXT at 96. Byte 13 of both long name entries must hold the same value, which ties
    // them to that file.
    EXPECT_EQ(short_name_checksum(sector.data(), 512, 64), 0x02);
    EXPECT_EQ(sector[32 + 13], 0x02);
    EXPECT_EQ(sector[64 + 13], 0x02);
    // Offset 96 leads on to README.TXT at 128, whose different sum shows that the offset decides
    // which name is used.
    EXPECT_EQ(field_hex(short_name_checksum(sector.data(), 512, 96)), "073h");
}

}  // namespace

// Volume labels of real file systems made by their own tools, read and set
// through the model, judged by the tools that read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "diskmodel/diskmodel.h"
#include "diskmodel/tests/api_fixture.h"
#include "framework/partition_texts.h"
#include "framework/tests/framework_test_messages.h"
#include "tools/testsupport/command.h"

namespace volume_labels_test {

namespace {

// The length is passed along because getBuffer() does not promise a terminating null.
std::u16string str(const icu::UnicodeString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

// Tools end their output with a newline, and the NTFS label is padded with blanks, so both go
// before comparing. Leading blanks and tabs stay.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

std::string utf8(const std::u16string& s) {
    std::string out;
    icu::UnicodeString(s.data(), int32_t(s.size())).toUTF8String(out);
    return out;
}

bool run(const std::vector<std::string>& argv) { return testsupport::run_command(argv, "", true).status == 0; }

// Both count sectors of 512 bytes and must agree with the sfdisk line given to the rig,
// "start=2048,size=40960". The partition is then 40960 * 512 = 20971520 bytes, or 20 MiB.
constexpr uint64_t part_start = 2048;
constexpr uint64_t part_sectors = 40960;

// Skip and seek count 512-byte sectors. Without conv=notrunc, dd would cut the target off at the
// seek position and lose what lies behind the partition in the image.
void copy_sectors(const std::string& from, uint64_t skip, const std::string& to, uint64_t seek) {
    ASSERT_TRUE(run({"dd", "if=" + from, "of=" + to, "bs=512", "skip=" + std::to_string(skip),
                     "seek=" + std::to_string(seek), "count=" + std::to_string(part_sectors), "conv=notrunc",
                     "status=none"}));
}

// Called after da_start. The rigs here are given one disk with one partition, so both numbers are
// fixed at 1.
void select_partition() {
    da_set(api_disk_num, 1);
    da_set(api_current, 1);
}

// One file system per row. An empty read command skips the check by a tool, and a row that sets
// new_label also needs read, since the tool judges the result after the commit.
struct label_case {
    const char* name;
    const char* sfdisk_type;
    std::vector<std::string> make;  // "PART" stands for the partition's file
    std::vector<std::string> read;  // prints the label
    std::u16string label;           // as the model shows it
    std::u16string new_label;       // set and committed; empty: not set
};

// The arguments come by value, so the table keeps its "PART" for the next use. Only an argument
// equal to the whole word is replaced.
std::vector<std::string> with_part(std::vector<std::string> argv, const std::string& part) {
    for (std::string& a : argv)
        if (a == "PART") a = part;
    return argv;
}

TEST(VolumeLabels, ReadAndSetAgainstTheirTools) {
    test_message_table table(scourwell_messages, {}, {{291, "ibm-850"}, {293, "UTF-8"}});
    const std::string ntfs_label = "A label of 28 letters in all    ";  // 32 units ending in blanks
    const label_case cases[] = {
        {"FAT16", "6", {"mkfs.fat", "-F", "16", "-n", "DATA", "PART"}, {"fatlabel", "PART"}, u"DATA", u"NEWNAME"},
        {"FAT16 by blkid", "6", {"mkfs.fat", "-F", "16", "-n", "DATA", "PART"},
         {"blkid", "-p", "-o", "value", "-s", "LABEL", "PART"}, u"DATA", u""},
        {"ext2", "83", {"mkfs.ext2", "-q", "-F", "-I", "128", "-O", "^resize_inode,^dir_index", "-L", "home files", "PART"}, {"e2label", "PART"}, u"home files",
         u"d\u00E9j\u00E0 vu"},
        {"NTFS", "7", {"mkntfs", "-q", "-F", "-f", "-s", "512", "-p", "2048", "-H", "16", "-S", "63", "-L",
                       ntfs_label, "PART"},
         {"ntfslabel", "PART"}, u"A label of 28 letters in all", u"Neu \u65E5\u672C"},
        {"swap", "82", {"mkswap", "-L", "SWAPLBL", "PART"}, {}, u"", u""},
        {"none", "da", {"true"}, {}, u"", u""},
    };
    for (const label_case& c : cases) {
        SCOPED_TRACE(c.name);
        api_test::rig rig({"start=2048,size=40960,type=" + std::string(c.sfdisk_type) + "\n"});
        const std::string part = rig.dir.file("part.img");
        { std::ofstream(part).close(); }
        // The file must exist before resize_file can stretch it, which is why an empty one is
        // written first.
        std::filesystem::resize_file(part, part_sectors * 512);
        ASSERT_TRUE(run(with_part(c.make, part)));
        if (!c.read.empty()) {
            std::string told = trimmed(testsupport::run_command(with_part(c.read, part)).out);
            ASSERT_EQ(told, trimmed(utf8(c.label))) << "the fixture's own label";
        }
        copy_sectors(part, 0, rig.images[0], part_start);

        da_start(start_record);
        select_partition();
        EXPECT_EQ(str(volumeLabelText()), c.label);
        // Rows that only read leave here and need their own da_stop before the next rig is built.
        if (c.new_label.empty()) {
            da_stop();
            continue;
        }
        setVolumeLabelText(icu::UnicodeString(c.new_label.data(), int32_t(c.new_label.size())));
        ASSERT_EQ(da_get(api_error), 0u);
        // Nothing is committed yet, so this label comes from the plan and not from the disk.
        EXPECT_EQ(str(volumeLabelText()), c.new_label) << "the model shows the planned label";
        da_commit();
        ASSERT_EQ(da_get(api_error), 0u);
        // The tools take the file of the bare partition, so its sectors are copied back out of the
        // image first.
        copy_sectors(rig.images[0], part_start, part, 0);
        EXPECT_EQ(trimmed(testsupport::run_command(with_part(c.read, part)).out), utf8(c.new_label));
        da_stop();
    }
}

// A partition beyond 2^31 sectors on a sparse 1.6 TB image: its start
// cylinder is not taken for a negative number.
TEST(VolumeLabels, SectorAddressFarOnALargeDisk) {
    test_message_table table;
    const uint64_t sectors = 3200000000ull;
    // The start lies above 2^31 = 2147483648 but below 2^32, so it still fits the uint32_t that
    // sectorChs takes.
    api_test::rig rig({"start=3000000000,size=2048,type=83\n"}, sectors);
    da_start(0);
    select_partition();
    ASSERT_EQ(da_get(api_begin), 3000000000u);
    chs_address a = sectorChs(uint32_t(da_get(api_begin)));
    // With 16 heads of 63 sectors a cylinder has 1008 sectors: 3000000000 / 1008 gives cylinder
    // 2976190 with 480 left over, 480 / 63 gives head 7 with 39 left over, and sectors count from
    // 1, so sector 40.
    EXPECT_EQ(a.cylinder, 3000000000u / (16 * 63));
    EXPECT_EQ(a.head, (3000000000u % (16 * 63)) / 63);
    EXPECT_EQ(a.sector, 3000000000u % 63 + 1);
}

}  // namespace

}  // namespace volume_labels_test

// The lines that queued wipes show in the list of pending operations, over
// a message table whose texts show their arguments.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/text_markup.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "wiper/algorithm_wipe_operation.h"
#include "wiper/container.h"
#include "wiper/tests/model_over_images.h"

namespace {

// Standard error is merged into the output, so a failing tool's message ends up in the result's
// text. With set -e the script stops at the first command that fails and that command's status is
// returned.
testsupport::command_result shell(const std::string& script) {
    return testsupport::run_command({"bash", "-c", "exec 2>&1\nset -e\n" + script});
}

// 16 MiB: a FAT16 partition labelled DATA at 2048 of 8192 sectors, an ext2 partition
// labelled "{9}<center>x" after it, and a free tail.
std::string labelled_image(const testsupport::temp_dir& dir, const std::string& name) {
    const std::string path = dir.file(name);
    const std::string part = dir.file(name + ".part");
    // The image gets its full size before sfdisk writes the table. The FAT volume is made in place
    // at sector 2048 with 4096 blocks of 1 KiB, which is 8192 sectors. The ext2 volume is built in
    // a file of its own, 4 MiB or again 8192 sectors, and copied to sector 10240; conv=notrunc
    // keeps dd from cutting off the free tail behind it.
    auto r = shell("truncate -s 16M '" + path + "'\n" +
                   "printf 'label: dos\\n2048,8192,6\\n10240,8192,83\\n' | sfdisk -q '" + path + "'\n" +
                   "mkfs.fat -F 16 -s 1 -n DATA --offset 2048 '" + path + "' 4096 >/dev/null\n" +
                   "truncate -s 4M '" + part + "'\nmke2fs -q -F -I 128 -O ^resize_inode,^dir_index -b 1024 -t ext2 -L '{9}<center>x' '" + part + "'\n" +
                   "dd if='" + part + "' of='" + path + "' bs=512 seek=10240 conv=notrunc status=none\n" +
                   "rm '" + part + "'\n");
    // A function that returns a value cannot use ASSERT, so a failed script is reported here and
    // the path is returned all the same.
    EXPECT_EQ(r.status, 0) << r.out;
    return path;
}

using wipe_test::model_over_images;
using wipe_test::select_holder_at;

std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    return s.toUTF8String(out);
}

// Each text prints its arguments between bars, so an expected line pins both their values and
// their order.
const std::map<std::uint32_t, std::u16string> wipe_lines = {
    {290, u"ibm-850"},
    {982, u"M982 {0}|{1}|{2}|{3}"},
    {983, u"M983 {0}|{1}|{2}|{3}"},
    {984, u"M984 {0}|{1}|{2}|{3}|{4}|{5}|{6}|{7}|{8}|{9}|{10}"},
};

class WipeDescribe : public ::testing::Test {
protected:
    void SetUp() override {
        // The name is itself a markup tag, so a line that leaves it unescaped differs from the
        // expected one.
        const std::string text = "[<b>]\r\nwrite=0x00\r\nverify=previous\r\n";
        ASSERT_TRUE(algorithms.parse(text.data(), text.size(), nullptr));
        ASSERT_TRUE(algorithms.algorithmAt(0));
    }

    // The line of an operation built on the current object; disk is the
    // model's number of the current disk then.
    std::string line(wipe_target target, std::uint64_t* disk = nullptr) {
        // The number is read before the operation is built, while the selection it will be built
        // on is current.
        if (disk) *disk = da_get(api_cur_disk);
        AlgorithmWipeOperation op(algorithms.algorithmAt(0), target, &error);
        // The title starts with text of its own because describe adds to it: the expected lines
        // still begin with "queued: ".
        FXWString title(u"queued: ");
        op.describe(title);
        return utf8(title);
    }

    test_message_table messages{scourwell_messages, wipe_lines, {{291, "ibm-850"}, {293, "UTF-8"}}};
    testsupport::temp_dir dir;
    WContainer algorithms;
    std::atomic<int> error{0};
};

// Both images are made once and shared by the rows, while the model is built anew for each row
// from one or both of them. The free tail starts at 10240 + 8192 = 18432, and the ext2 partition's
// type 83, hexadecimal in the sfdisk script, shows as 131. In the last row the label's {9} must
// stay as written, although argument 9 of that text is the algorithm's name.
TEST_F(WipeDescribe, OneLinePerTargetKindWithEveryArgument) {
    const std::string first = labelled_image(dir, "one.img");
    const std::string second = labelled_image(dir, "two.img");
    struct row {
        const char* name;
        std::size_t disks;
        wipe_target target;
        std::uint32_t begin;  // the holder selected
        const char* expected;
    };
    // The algorithm's name and the volume label are escaped: the line is
    // marked-up text.
    const row rows[] = {
        {"whole disk", 1, wipe_target::disk, 0, "queued: M982 1|16 MB|<lt>b>|2"},
        {"free tail", 1, wipe_target::free_area, 18432, "queued: M983 18,432|6.75 MB|<lt>b>|2"},
        {"fat partition, one disk", 1, wipe_target::holder, 2048,
         "queued: M984 #|1|0|6|M488|1|M488|DATA|4 MB|<lt>b>|2"},
        {"ext2 partition, two disks", 2, wipe_target::holder, 10240,
         "queued: M984 #|2|1|131|M485|1|M485|{9}<lt>center>x|4 MB|<lt>b>|2"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> images{first};
        if (r.disks == 2) images.push_back(second);
        model_over_images model(images);
        ASSERT_EQ(da_get(api_disks), r.disks);
        da_set(api_disk_num, 1);
        // A wipe of the whole disk needs just the current disk, so that row's begin of 0 is not
        // used.
        if (r.target != wipe_target::disk) {
            ASSERT_TRUE(select_holder_at(r.begin));
        }
        // "#": the disk's number in the model, as the item holds it.
        std::uint64_t disk = 0;
        const std::string got = line(r.target, &disk);
        std::string expected = r.expected;
        // Rows without the mark, those for the whole disk and the free tail, are compared as they
        // stand.
        if (auto at = expected.find('#'); at != std::string::npos) expected.replace(at, 1, std::to_string(disk));
        EXPECT_EQ(got, expected);
    }
}

TEST_F(WipeDescribe, OutsideTextsShowAsWrittenInTheMarkedUpLine) {
    model_over_images model({labelled_image(dir, "disk.img")});
    da_set(api_disk_num, 1);
    ASSERT_TRUE(select_holder_at(10240));
    // The line goes through the markup parser, which has to undo the escapes: the label and the
    // name must come out as plain characters. The bars on both sides show that nothing of either
    // argument was lost.
    FXQMarkup shown;
    ASSERT_TRUE(fxParseMarkup(FXWString(icu::UnicodeString::fromUTF8(line(wipe_target::holder))), FXQTextStyle{},
                              0, shown));
    const std::string plain = utf8(shown.plain);
    EXPECT_NE(plain.find("|{9}<center>x|"), std::string::npos) << plain;
    EXPECT_NE(plain.find("|<b>|"), std::string::npos) << plain;
    // A name or label taken as tags could split the line into several styled stretches.
    EXPECT_TRUE(shown.styles.size() <= 1) << plain;
}

TEST_F(WipeDescribe, SizeOfAPartitionOfTwoToThe31SectorsIsPositive) {
    const std::string image = dir.file("large.img");
    // The file is sparse, so about 1 TB of length takes hardly any space. The 4096 extra sectors
    // leave 2048 before the partition and 2048 after it.
    auto r = shell("truncate -s $(( (2147483648 + 4096) * 512 )) '" + image + "'\n" +
                   "printf 'label: dos\\n2048,2147483648,83\\n' | sfdisk -q '" + image + "'\n");
    ASSERT_EQ(r.status, 0) << r.out;
    model_over_images model({image});
    da_set(api_disk_num, 1);
    ASSERT_TRUE(select_holder_at(2048));
    const std::string text = line(wipe_target::holder);
    // 2147483648 is the first sector count that turns negative in a signed 32-bit integer. Nothing
    // else in this line contains a minus, so finding one means a negative number. The right size
    // is 2^31 x 512 = 2^40 bytes, shown as 1 TB.
    EXPECT_EQ(text.find('-'), std::string::npos) << text;
    EXPECT_NE(text.find("|1 TB|"), std::string::npos) << text;
}

}  // namespace

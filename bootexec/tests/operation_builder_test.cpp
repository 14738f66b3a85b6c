// The operation screens built from a scripted list of pending operations:
// titles by operation and by what changes, and the parameter lines.

#include "bootexec/messages/message_catalogue.h"
#include "bootexec/screens/operation_builder.h"
#include "bootexec/screens/operation_screens.h"
#include "bootexec/screens/screen_state.h"
#include "bootexec/screens/type_text.h"
#include "platform/nt/platform_version.h"
#include "bootexec/tests/screen_file.h"
#include "platform/ntnative/testsupport/test_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace operation_builder_test {

namespace {

// A partition of 20 cylinders from cylinder 10 of 16 x 63 sectors on the
// first disk.
operation_part partition(std::uint32_t kind = 6, std::uint8_t type = 0x0B) {
    // The kinds used in these tests can be read off the expected texts: 6 is FAT32, 5 FAT16, 4
    // NTFS, 3 Ext2 and 0 no file system. The kind is separate from the type byte, so a part can
    // have kind 0 and still carry type 0x0B.
    operation_part p;
    p.disk = 1;
    p.disk_num = 1;
    p.kind = kind;
    p.primary = true;
    p.heads = 16;
    p.sectors = 63;
    // A cylinder is 16 x 63 = 1008 sectors, so the partition covers sectors 10080 to 30239, which
    // are cylinders 10 to 29. The move and resize cases below are worked out from these two ends.
    p.begin = 10 * 1008;
    // 20160 sectors of 512 bytes are about 9.8 MB, which the parameter lines show as 10 MB.
    p.size = 20 * 1008;
    p.type = type;
    // Counted in sectors: 8 of them appear as 4 KB in the block and cluster lines.
    p.block = 8;
    p.fats = 2;
    p.root_entries = 0;
    return p;
}

struct fake_operation {
    std::uint32_t code, parameter, duration;
    operation_part before, after;
};

// Plays a fixed list through the operation_source interface. The order is start, then the
// accessors and next while more() holds, then finish. The accessors index the list unchecked, so
// they are valid only while more() is true.
class fake_source : public operation_source {
public:
    explicit fake_source(std::vector<fake_operation> ops) : ops_(std::move(ops)) {}
    void start() override {
        open = true;
        at = 0;
    }
    // False before start and after finish as well as at the end of the list, so a builder that
    // forgets to start the source gets no operations.
    bool more() override { return open && at < ops_.size(); }
    void next() override { ++at; }
    void finish() override {
        open = false;
        // Counted rather than flagged, so a test can tell one call of finish from two.
        ++finished;
    }
    // 0 selects the state before the operation and anything else the state after it.
    operation_part part(unsigned which) override { return which ? ops_[at].after : ops_[at].before; }
    std::uint32_t code() override { return ops_[at].code; }
    std::uint32_t parameter() override { return ops_[at].parameter; }
    std::uint32_t duration() override { return ops_[at].duration; }

    bool open = false;
    int finished = 0;

private:
    std::vector<fake_operation> ops_;
    std::size_t at = 0;
};

using screen_file::with_screen;

class OperationBuilder : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen state, the built operation screens and the message overrides live outside the
        // fixture and would carry over from one test to the next, so each test starts by clearing
        // them.
        reset_screen();
        clear_operation_screens();
        clear_message_overrides();
        set_os_version_word(0x0106);  // 25 rows
    }
    void TearDown() override {
        clear_operation_screens();
        reset_screen();
        // Puts the version word to 4 so that the 25-row setting made in SetUp does not carry over
        // into later tests.
        set_os_version_word(4);
    }
    // Returns everything written since the test began. Tests that care about one step note the
    // size first and compare only what follows.
    std::string shown() const { return root.read("screen.txt"); }
    // Being a member, the root is built before SetUp runs, so the screen file is in place when the
    // screen is first reset.
    ntnative::test_root root{with_screen()};
};

// Gives the bare title and lines. The "Operation n of m" heading and the indent before the title
// are added only when a screen is displayed.
std::string text_of(std::uint32_t code, std::uint32_t parameter, const operation_part& a,
                    const operation_part& b, bool power_off = false) {
    nt_string text = operation_screen_text(code, parameter, a, b, power_off);
    return text.ansi();
}

}  // namespace

TEST_F(OperationBuilder, TitlesByOperation) {
    using k = message_key;
    operation_part a = partition(), b = partition();
    operation_part image = partition();
    image.from_image = true;
    // Has no file system but keeps the type of a FAT32 partition, unlike the unallocated part
    // below, whose type is 0 as well. Operation 51 tells a partition from free space by such
    // parts.
    operation_part no_fs = partition(0, 0x0B);
    operation_part hidden = partition();
    hidden.hidden = 1;
    // Type 0x0C is FAT32 with LBA. Operation 40 takes its direction from which side has it:
    // gaining it is LBA_ON, losing it LBA_OFF.
    operation_part lba = partition(6, 0x0C), chs = partition(6, 0);
    operation_part unallocated = partition(0, 0);
    struct row {
        std::uint32_t code, parameter;
        operation_part before, after;
        // When this is false the key is not compared, so the key written in the last two rows
        // carries no meaning.
        bool has_title;
        message_key key;
        // no_lines marks titles that concern a whole disk, a boot record or the LBA setting, where
        // the partition's own lines are left out. passes marks the wipes, whose parameter is the
        // number of passes.
        bool no_lines, passes;
    };
    // Some codes need more than their number to get a title. A source with from_image set turns
    // copying into restoring, a target of kind 0 picks the NONE variant of a partition copy, and
    // operation 27 is a wipe with a parameter of 3 but a clear with 0. Codes 7 and 55 share their
    // titles, as do 8 and 9.
    const std::vector<row> rows = {
        {2, 0, a, b, true, k::TEXT_OP_ACTIVE, false, false},
        {7, 0, image, no_fs, true, k::TEXT_OP_COPY_RESTORE_NONE, false, false},
        {7, 0, image, b, true, k::TEXT_OP_COPY_RESTORE, false, false},
        {7, 0, a, no_fs, true, k::TEXT_OP_COPY_NONE, false, false},
        {7, 0, a, b, true, k::TEXT_OP_COPY, false, false},
        {55, 0, a, b, true, k::TEXT_OP_COPY, false, false},
        {55, 0, image, no_fs, true, k::TEXT_OP_COPY_RESTORE_NONE, false, false},
        {8, 0, a, b, true, k::TEXT_OP_CREATE, false, false},
        {9, 0, a, b, true, k::TEXT_OP_CREATE, false, false},
        {10, 0, a, b, true, k::TEXT_OP_DELETE, false, false},
        {27, 3, a, b, true, k::TEXT_OP_WIPE_DISK, true, true},
        {27, 0, a, b, true, k::TEXT_OP_CLEAR_DISK, true, false},
        {29, 0, image, b, true, k::TEXT_OP_COPY_RESTORE_DISK, true, false},
        {29, 0, a, b, true, k::TEXT_OP_COPY_DISK, true, false},
        {30, 0, image, b, true, k::TEXT_OP_COPY_RESTORE_MBR, true, false},
        {30, 0, a, b, true, k::TEXT_OP_COPY_MBR, true, false},
        {36, 0, a, hidden, true, k::TEXT_OP_HIDDEN_HIDE, false, false},
        {36, 0, hidden, a, true, k::TEXT_OP_HIDDEN_UNHIDE, false, false},
        {39, 0, a, b, true, k::TEXT_OP_LABEL, false, false},
        {40, 0, chs, lba, true, k::TEXT_OP_LBA_ON, true, false},
        {40, 0, lba, chs, true, k::TEXT_OP_LBA_OFF, true, false},
        {41, 0, a, b, true, k::TEXT_OP_LETTER, false, false},
        {48, 0, a, b, true, k::TEXT_OP_TYPE, false, false},
        {51, 2, a, b, true, k::TEXT_OP_WIPE_PARTITION, false, true},
        {51, 2, unallocated, unallocated, true, k::TEXT_OP_WIPE_UNALLOCATED, false, true},
        {53, 0, a, b, true, k::TEXT_OP_INDEX, false, false},
        {56, 0, a, b, true, k::TEXT_OP_FORMAT, false, false},
        {74, 0, a, b, true, k::TEXT_OP_UNDELETE, false, false},
        {79, 0, a, b, true, k::TEXT_OP_BACKUP_CLOSE, false, false},
        {81, 0, a, b, true, k::TEXT_OP_BACKUP_DISK, true, false},
        {84, 0, a, b, true, k::TEXT_OP_BACKUP_PART, false, false},
        {11, 0, a, b, false, k::TEXT_OP_ACTIVE, true, false},
        {0, 0, a, b, false, k::TEXT_OP_ACTIVE, true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "op " << r.code << " expecting " << message_name(r.key));
        // Only the title decision is tested here; the text built from it is compared in
        // ParameterLines.
        operation_title t = title_of(r.code, r.parameter, r.before, r.after);
        EXPECT_EQ(t.has_title, r.has_title);
        if (r.has_title) {
            EXPECT_EQ(t.key, r.key) << message_name(t.key);
        }
        EXPECT_EQ(t.no_lines, r.no_lines);
        EXPECT_EQ(t.passes, r.passes);
    }
}

TEST_F(OperationBuilder, ContextTitleByWhatChanges) {
    using k = message_key;
    // Takes the part by value, so each variant is a changed copy and the part it was derived from
    // stays as it was.
    auto with = [](operation_part p, auto change) {
        change(p);
        return p;
    };
    const operation_part fat32 = partition();
    const operation_part other_disk = with(fat32, [](operation_part& p) { p.disk = 2; });
    // Begins at cylinder 15 and ends at 34 where the original has 10 and 29. Both ends differ,
    // which is what counts as a move.
    const operation_part shifted = with(fat32, [](operation_part& p) { p.begin += 5 * 1008; });
    // Covers cylinders 15 to 35, 21 instead of 20, so the move comes with a resize.
    const operation_part shifted_longer = with(shifted, [](operation_part& p) { p.size += 1008; });
    // Begins at cylinder 12 but still ends at 29. With one end in place this is a resize and not a
    // move.
    const operation_part front_trimmed = with(fat32, [](operation_part& p) {
        p.begin += 2 * 1008;
        p.size -= 2 * 1008;
    });
    const operation_part longer = with(fat32, [](operation_part& p) { p.size += 3 * 1008; });
    // Five sectors fewer end the partition at sector 30234, still in cylinder 29. Lengths on one
    // geometry are compared in whole cylinders, so nothing has changed as far as the title goes.
    const operation_part within_cylinder = with(fat32, [](operation_part& p) { p.size -= 5; });
    // Going from primary to logical gets the same title as a change of file system, a conversion.
    const operation_part logical = with(fat32, [](operation_part& p) { p.primary = false; });
    const operation_part logical_longer = with(longer, [](operation_part& p) { p.primary = false; });
    const operation_part as_fat16 = with(fat32, [](operation_part& p) { p.kind = 5; });
    const operation_part as_fat16_longer = with(longer, [](operation_part& p) { p.kind = 5; });
    // Losing the file system is not a conversion by itself: the title stays CHANGE. It only
    // selects the NONE variant when the partition also moves.
    const operation_part no_fs = with(fat32, [](operation_part& p) { p.kind = 0; });
    const operation_part no_fs_logical = with(no_fs, [](operation_part& p) { p.primary = false; });
    const operation_part shifted_no_fs = with(shifted, [](operation_part& p) { p.kind = 0; });
    const operation_part shifted_fat16 = with(shifted, [](operation_part& p) { p.kind = 5; });
    // From cylinder 0 on another geometry: the first cylinder stays, the
    // bytes per cylinder differ, so the length is judged by the size.
    const operation_part at_zero = with(fat32, [](operation_part& p) { p.begin = 0; });
    // 255 x 63 makes 16065 sectors a cylinder, so the same 20160 sectors now end in cylinder 1
    // instead of 19. Comparing the last cylinders would wrongly report a resize.
    const operation_part wide = with(at_zero, [](operation_part& p) { p.heads = 255; });
    // One more sector is enough here, because across two geometries the sizes are compared
    // exactly.
    const operation_part wide_longer = with(wide, [](operation_part& p) { p.size += 1; });
    struct row {
        const char* name;
        operation_part after;
        message_key key;
        // Null means the plain fat32 part. Only the two geometry rows need another start, as the
        // first cylinder must agree on both geometries and only cylinder 0 does so simply.
        const operation_part* before = nullptr;
    };
    const std::vector<row> rows = {
        {"moved to another disk without a file system",
         with(other_disk, [](operation_part& p) { p.kind = 0; }), k::TEXT_OP_CONTEXT_MOVE_NONE},
        {"moved to another disk", other_disk, k::TEXT_OP_CONTEXT_MOVE},
        {"moved by both cylinders", shifted, k::TEXT_OP_CONTEXT_MOVE},
        {"moved by both cylinders, no file system", shifted_no_fs, k::TEXT_OP_CONTEXT_MOVE_NONE},
        {"moved and longer", shifted_longer, k::TEXT_OP_CONTEXT_MOVE_RESIZE},
        {"moved and converted", shifted_fat16, k::TEXT_OP_CONTEXT_MOVE_CONVERT},
        {"only the first cylinder changed: resized, not moved", front_trimmed, k::TEXT_OP_CONTEXT_RESIZE},
        {"longer by cylinders", longer, k::TEXT_OP_CONTEXT_RESIZE},
        {"shorter within the last cylinder: unchanged", within_cylinder, k::TEXT_OP_CONTEXT_CHANGE},
        {"longer and logical", logical_longer, k::TEXT_OP_CONTEXT_CONVERT_RESIZE},
        {"logical, same length", logical, k::TEXT_OP_CONTEXT_CONVERT},
        {"converted", as_fat16, k::TEXT_OP_CONTEXT_CONVERT},
        {"converted and longer", as_fat16_longer, k::TEXT_OP_CONTEXT_CONVERT_RESIZE},
        {"no file system after", no_fs, k::TEXT_OP_CONTEXT_CHANGE},
        {"no file system after, logical", no_fs_logical, k::TEXT_OP_CONTEXT_CONVERT},
        {"other geometry, same size", wide, k::TEXT_OP_CONTEXT_CHANGE, &at_zero},
        {"other geometry, another size", wide_longer, k::TEXT_OP_CONTEXT_RESIZE, &at_zero},
        {"nothing changed", fat32, k::TEXT_OP_CONTEXT_CHANGE},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Operation 6 is the one whose title depends on comparing the two parts, so its code is
        // fixed for the whole table.
        operation_title t = title_of(6, 0, r.before ? *r.before : fat32, r.after);
        ASSERT_TRUE(t.has_title);
        EXPECT_EQ(t.key, r.key) << message_name(t.key);
        EXPECT_FALSE(t.no_lines);
    }
}

TEST_F(OperationBuilder, ParameterLines) {
    // FAT labels as the boot sector keeps them: 11 bytes, padded with blanks.
    const char data_label[] = "DATA       ";
    const char backup_label[] = "BACKUP     ";
    // Would be read as conversions if a label were ever used as the format string instead of as an
    // argument.
    const char pattern_label[] = "%n%s%x     ";
    std::uint8_t ntfs_label[64] = {};
    // NTFS labels are 16-bit characters, low byte first. Writing only the even bytes leaves each
    // high byte 0.
    for (int i = 0; i < 4; ++i) ntfs_label[2 * i] = static_cast<std::uint8_t>("WIN!"[i]);
    // Fills the other 28 of the 32 characters with blanks; the expected text repeats them with
    // std::string(28, ' ').
    for (int i = 4; i < 32; ++i) ntfs_label[2 * i] = ' ';

    auto with = [](operation_part p, auto change) {
        change(p);
        return p;
    };
    const operation_part fat32 = with(partition(), [&](operation_part& p) {
        p.letter = 'E';
        p.label = data_label;
    });
    const operation_part ntfs = with(partition(4, 0x07), [&](operation_part& p) {
        p.letter = 'E';
        p.label = ntfs_label;
        p.block = 8;
    });
    // Has no label and no letter. The expected text has an empty volume label line but no drive
    // letter line, whereas the FAT16 part without a letter gets a line with "-".
    const operation_part ext2 = with(partition(3, 0x83), [](operation_part& p) {
        p.block = 2;
        p.inode_bytes = 8192;
    });
    const operation_part fat16 = with(partition(5, 0x06), [&](operation_part& p) {
        p.fat_type = 16;
        p.label = data_label;
        p.block = 4;
        p.root_entries = 512;
    });
    const std::string disk1 = "  Hard disk:           1\n";
    const std::string size = "  Size:                10 MB\n";
    struct row {
        const char* name;
        std::uint32_t code, parameter;
        operation_part before, after;
        // Passed on to operation_screen_text. When set, the drive letter line shows the old letter
        // alone.
        bool power_off;
        std::string text;
    };
    // Each row gives the complete expected text. A value that changes is joined by an arrow,
    // except for the type and the volume label, which get a second line. An after part whose
    // disk_num is 0 leaves the title alone, and an unknown code leaves an empty title with the
    // disk line.
    const std::vector<row> rows = {
        {"a removed letter; natural NTFS types show no type lines", 41, 0, ntfs,
         with(ntfs, [](operation_part& p) { p.letter = 0; }), false,
         "Setting partition letter\n\n" + disk1 + "  Drive letter:        E: -> -\n" +
             "  File system:         NTFS\n" + "  Volume label:        WIN!" + std::string(28, ' ') + "\n" +
             size},
        {"a copy to disk 2", 7, 0, fat32,
         with(fat32,
              [](operation_part& p) {
                  // disk_num supplies the number printed on the hard disk line. The image row
                  // below has disk 9 and disk_num 1 before, and 9 appears nowhere.
                  p.disk = 2;
                  p.disk_num = 2;
                  p.letter = 'F';
              }),
         false,
         "Copying partition\n\n  Hard disk:           1 -> 2\n  Drive letter:        E: -> F:\n"
         "  File system:         FAT32\n  Volume label:        DATA       \n" +
             size},
        {"a copy with power-off shows no new letter", 7, 0, fat32,
         with(fat32,
              [](operation_part& p) {
                  // The same copy as in the row before; only the power-off flag differs, and the
                  // arrow to F: disappears.
                  p.disk = 2;
                  p.disk_num = 2;
                  p.letter = 'F';
              }),
         true,
         "Copying partition\n\n  Hard disk:           1 -> 2\n  Drive letter:        E:\n"
         "  File system:         FAT32\n  Volume label:        DATA       \n" +
             size},
        {"a copy from an image shows no disk arrow", 7, 0,
         with(fat32,
              [](operation_part& p) {
                  // An image is not a place on a disk the user could look up, so the line gives
                  // only the target's number, 2.
                  p.from_image = true;
                  p.disk = 9;
                  p.disk_num = 1;
              }),
         with(fat32, [](operation_part& p) { p.disk_num = 2; }), false,
         "Restoring partition\n\n  Hard disk:           2\n  Drive letter:        E:\n"
         "  File system:         FAT32\n  Volume label:        DATA       \n" +
             size},
        {"a partition wiped in three passes", 51, 3, fat32, fat32, false,
         "Wiping partition\n\n  Passes:              3\n" + disk1 +
             "  Drive letter:        E:\n  File system:         FAT32\n  Volume label:        DATA       \n" +
             size},
        {"a disk wiped in seven passes: passes and disk only", 27, 7, fat32, fat32, false,
         "Wiping disk\n\n  Passes:              7\n" + disk1},
        {"natural ext2 type; block and i-node lines", 6, 0, ext2,
         with(ext2,
              [](operation_part& p) {
                  // 2 sectors become 8, or 1 KB to 4 KB, while the i-node figure is held in bytes:
                  // 8192 to 4096 reads as 8 KB to 4 KB.
                  p.block = 8;
                  p.inode_bytes = 4096;
              }),
         false,
         "Changing partition parameters\n\n" + disk1 + "  File system:         Ext2\n" +
             "  Volume label:        \n" + size +
             "  Block size:          1 KB -> 4 KB\n  Space per i-node:    8 KB -> 4 KB\n"},
        {"a type change shows both type texts", 48, 0, fat16,
         with(fat16, [](operation_part& p) { p.type = 0x16; }), false,
         "Changing partition type\n\n" + disk1 +
             "  Drive letter:        -\n  Type:                0x6 (FAT16)\n"
             "  New type:            0x16 (Hidden FAT16)\n  File system:         FAT16\n"
             "  Volume label:        DATA       \n" +
             size},
        {"cluster, FATs and root entries as numbers; a new label", 56, 0, fat16,
         with(fat16,
              [&](operation_part& p) {
                  // 4 sectors become 16, shown as 2 KB to 8 KB. The size of 40 cylinders is 40320
                  // sectors, about 19.7 MB, and is shown as 20 MB.
                  p.block = 16;
                  p.fats = 1;
                  p.root_entries = 256;
                  p.label = backup_label;
                  p.size = 40 * 1008;
              }),
         false,
         "Formatting partition\n\n" + disk1 +
             "  Drive letter:        -\n  File system:         FAT16\n  Volume label:        DATA       \n"
             "  New volume label:    BACKUP     \n  Size:                10 MB -> 20 MB\n"
             "  Cluster size:        2 KB -> 8 KB\n  FATs:                2 -> 1\n"
             "  Root entries:        512 -> 256\n"},
        {"a FAT label that looks like conversions is shown as it is", 39, 0, fat32,
         with(fat32, [&](operation_part& p) { p.label = pattern_label; }), false,
         "Changing partition label\n\n" + disk1 +
             "  Drive letter:        E:\n  File system:         FAT32\n  Volume label:        DATA       \n"
             "  New volume label:    %n%s%x     \n" +
             size},
        {"a move without a file system keeps the source's name and label", 6, 0, fat32,
         with(fat32,
              [](operation_part& p) {
                  // For a move the target's missing file system and label are not shown as
                  // changes: the text keeps FAT32 and DATA, and the title says that the copying is
                  // sector by sector.
                  p.kind = 0;
                  p.label = nullptr;
                  p.disk = 2;
                  p.disk_num = 2;
              }),
         false,
         "Moving partition sector by sector\n\n  Hard disk:           1 -> 2\n  Drive letter:        E:\n"
         "  File system:         FAT32\n  Volume label:        DATA       \n" +
             size},
        {"a clone without a file system keeps the source's name and label", 55, 0, fat32,
         with(fat32,
              [](operation_part& p) {
                  // Operation 55 follows the same rule as the move above. The letter is still
                  // compared, so losing it shows as "E: -> -".
                  p.kind = 0;
                  p.label = nullptr;
                  p.disk = 2;
                  p.disk_num = 2;
                  p.letter = 0;
              }),
         false,
         "Copying partition sector by sector\n\n  Hard disk:           1 -> 2\n  Drive letter:        E: -> "
         "-\n"
         "  File system:         FAT32\n  Volume label:        DATA       \n" +
             size},
        {"other operations show a part without a file system as it is", 48, 0, fat32,
         with(fat32,
              [](operation_part& p) {
                  // Under operation 48 the missing label does count as a change, which gives an
                  // empty new volume label line. The file system line still names the old one,
                  // without an arrow.
                  p.kind = 0;
                  p.type = 0xBB;
                  p.label = nullptr;
              }),
         false,
         "Changing partition type\n\n" + disk1 +
             "  Drive letter:        E:\n  Type:                0xB (FAT32)\n"
             "  New type:            0xBB (Porvane)\n  File system:         FAT32\n"
             "  Volume label:        DATA       \n  New volume label:    \n" +
             size},
        {"a part on no disk: the title alone", 10, 0, fat32,
         with(fat32, [](operation_part& p) { p.disk_num = 0; }), false, "Deleting partition\n\n"},
        {"an unknown operation: empty title, disk line only", 99, 0, fat32, fat32, false, "\n\n" + disk1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Compares the whole text, so a line that is missing, added or out of order fails as well
        // as a wrong value.
        EXPECT_EQ(text_of(r.code, r.parameter, r.before, r.after, r.power_off), r.text);
    }
}

TEST_F(OperationBuilder, TypeTexts) {
    // A type without a known name gives the number alone. The digits have no leading zero, so 0x0C
    // reads 0xC.
    EXPECT_STREQ(type_text_of(0x15).text, "0x15");
    EXPECT_STREQ(type_text_of(0x0C).text, "0xC (FAT32 LBA)");
    EXPECT_STREQ(type_text_of(0x00).text, "0x0 (Unused)");
}

TEST_F(OperationBuilder, BuildsOneScreenPerOperationAndShowsIt) {
    // Two weights of 0xFFFFFFFF and one of 2 add up to exactly 2^33, too much for a 32-bit total.
    fake_source source({{99, 0, 0xFFFFFFFFu, partition(), partition()},
                        {10, 0, 0xFFFFFFFFu, partition(), partition()},
                        {2, 0, 2, partition(), partition()}});
    build_operation_screens(source, false);
    EXPECT_FALSE(source.open);
    // The builder has to close the source it started, and to do it once.
    EXPECT_EQ(source.finished, 1);
    ASSERT_EQ(operation_count(), 3u);
    // The sum exceeds 32 bits (2^33): every weight is divided by 3.
    EXPECT_EQ(total_operation_weight(), 2 * (0xFFFFFFFFu / 3));

    // Set by hand so that the check after the first notice proves that showing an operation screen
    // switches to two bars.
    screen().mode = bar_mode::suppressed;
    // The notices are sent in the order the operations were built, and each moves on to the next
    // screen: 99, 10 and 2 give screens 1, 2 and 3.
    operation_notice_display(99, true);
    const std::string first = shown();
    // The line holding only two blanks is the indent before the empty title of the unknown
    // operation 99.
    EXPECT_NE(first.find("Operation 1 of 3\n  \n\n  Hard disk:           1\n"), std::string::npos) << first;
    EXPECT_EQ(screen().mode, bar_mode::two_bars);
    operation_notice_display(10, true);
    operation_notice_display(2, true);
    EXPECT_NE(shown().find("Operation 3 of 3\n  Setting active partition\n"), std::string::npos);
}

namespace {

// The bar has 28 cells, so 50% fills 14, and the 25% and 75% further down fill 7 and 21.
const std::string empty_bar = "[............................]   0%";
const std::string half_bar = "[##############..............]  50%";
const std::string full_bar = "[############################] 100%";

// The source is destroyed on return, so the notices sent afterwards can draw only on what
// build_operation_screens kept. Both weights are 1 unless a test needs unequal shares.
void build_two(std::uint32_t first_weight = 1, std::uint32_t second_weight = 1) {
    fake_source source(
        {{10, 0, first_weight, partition(), partition()}, {2, 0, second_weight, partition(), partition()}});
    build_operation_screens(source, false);
}

}  // namespace

// The letter run (no_sync clear): one "Setting letters" line counts the
// operations; the end of the run completes it and opens the sync line.
TEST_F(OperationBuilder, LetterRunCountsOperationsOnOneLine) {
    build_two();
    // Code 41 with no_sync clear takes the line form instead of opening an operation screen. With
    // two operations built, one counted is half the bar.
    operation_notice_display(41, false);
    operation_notice_display(41, false);
    // Code 232 marks the end of the run and is not itself one of the built operations.
    operation_notice_display(232, false);
    EXPECT_EQ(shown(), "Setting letters:\n\r  " + empty_bar + "\r  " + half_bar + "\r  " + full_bar + "\n" +
                           "Synchronization with operating system:\n\r  " + empty_bar);
    // The sync bar was written without a newline, so the state must remember that the cursor
    // stands in the middle of a line.
    EXPECT_TRUE(screen().line_open);
}

// After the last operation screen, the end of the run closes the bars and
// starts a full page for the sync line (the commit sends it only without
// no_sync, so only a direct call reaches this).
TEST_F(OperationBuilder, EndOfScriptRunStartsAPageForTheSyncLine) {
    build_two();
    screen().mode = bar_mode::suppressed;
    operation_notice_display(10, true);
    operation_notice_display(2, true);
    // Taken after both operation screens, so the tail holds only what the end of the run writes.
    const std::size_t before = shown().size();
    operation_notice_display(232, true);
    const std::string tail = shown().substr(before);
    // The two bars complete, end their line, then 23 filler lines (25 rows,
    // title of one line), the title and an empty line.
    EXPECT_EQ(tail, "\r" + full_bar + "  " + full_bar + "\n" + std::string(23, '\n') +
                        "Quenmar BOOTSTEP\n\n" + "Synchronization with operating system:\n\r  " + empty_bar);
    // The sync line has a single bar, so the two-bar mode must be left along with the operation
    // screens.
    EXPECT_EQ(screen().mode, bar_mode::single_lines);
}

// The two bars while operations run: bar 1 the operation, bar 2 the weight
// of the run done so far; the next operation's screen starts the total where
// the finished ones left it.
TEST_F(OperationBuilder, TwoBarsFollowTheWeights) {
    // With weights 3 and 1 the operations take three quarters and one quarter of the total bar.
    build_two(3, 1);
    screen().mode = bar_mode::suppressed;
    operation_notice_display(10, true);
    // Measured after the screen is shown, so the comparison below sees only the redrawn bars. Each
    // redraw begins with a carriage return and overwrites the same line.
    const std::size_t start = shown().size();
    operation_progress(1, 2);  // 3 x 1 / 2 = 1 of 4
    // The finished operation counts with its full weight, 3 of 4, so the second bar stands at 75%
    // while the first is full.
    operation_progress(2, 2);
    EXPECT_EQ(shown().substr(start), "\r" + half_bar + "  [#######.....................]  25%" + "\r" +
                                         full_bar + "  [#####################.......]  75%");
    operation_notice_display(2, true);
    EXPECT_NE(shown().find("Operation 2 of 2"), std::string::npos);
    // The new screen starts its total at the 3 already done instead of at 0, so the second bar
    // does not fall back between operations.
    EXPECT_EQ(screen().bar2, progress_bar::of(3, 4));
}

}  // namespace operation_builder_test

// The disk browser's operations that keep a partition's data: copy, move,
// conversion of the file system, root-directory entries and inode size,
// committed to disk images and judged by the file systems' own checkers.
#include <algorithm>
#include <string>
#include <vector>

#include "tools/testsupport/text_match.h"
#include "views/tests/disk_operations_fixture.h"

namespace {

using namespace disk_operations;

// The files put on a FAT file system: the listing and the text the copies
// must show.
const std::string note_text = "the note that travels with the partition";

void put_files(const std::string& image, std::uint64_t begin) {
    // mtools takes the start of the file system as a byte offset after "@@", while begin counts
    // 512-byte sectors: sector 2048 becomes "@@1048576".
    const std::string at = image + "@@" + std::to_string(begin * 512);
    // note_text serves as printf's format inside single quotes, so a quote, a percent sign or a
    // backslash in it would change what is written. It gets no trailing newline, because the tests
    // compare mtype's output with note_text as it stands.
    shell(image, "D=$(mktemp -d); printf '" + note_text + "' > \"$D/note.txt\"; printf 'x' > \"$D/x.bin\"\n"
                 "mmd -i '" + at + "' ::DOCS\n"
                 "mcopy -i '" + at + "' \"$D/note.txt\" ::DOCS/NOTE.TXT\n"
                 "mcopy -i '" + at + "' \"$D/x.bin\" ::X.BIN\n"
                 "rm -r \"$D\"\n");
}

// The names of every file and directory, recursively.
std::string fat_listing(const std::string& image, std::uint64_t begin) {
    // The bare form prints paths without sizes, dates or free space, so the listings of two
    // volumes of different size can be compared as plain strings.
    return run({"mdir", "-i", image + "@@" + std::to_string(begin * 512), "-/", "-b", "::"});
}

// Reads back the file that put_files placed in a subdirectory, so a match needs both the directory
// and the file's data to have survived.
std::string fat_note(const std::string& image, std::uint64_t begin) {
    return run({"mtype", "-i", image + "@@" + std::to_string(begin * 512), "::DOCS/NOTE.TXT"});
}

// Disk A with files on its FAT16.
struct DiskBrowserFilledFat : DiskBrowserOperations {
    void prepare_images() override { put_files(a, fat_begin); }
};

// Disk A with a second, 64 MiB FAT16 primary after the extended partition,
// large enough to become FAT32.
constexpr std::uint32_t big_begin = ext_begin + ext_size, big_size = 131072;
struct DiskBrowserLargeFat : DiskBrowserOperations {
    void prepare_images() override {
        const auto n = [](std::uint64_t v) { return std::to_string(v); };
        // The units differ within this script: sfdisk and mkfs.vfat's --offset count 512-byte
        // sectors, but its block count is in KiB. So big_size of 131072 sectors is passed as 65536
        // blocks. The table entry is appended, which keeps the partitions already on the disk.
        shell(a, "printf 'start=" + n(big_begin) + ",size=" + n(big_size) +
                     ",type=6\\n' | sfdisk -q --append --no-reread --no-tell-kernel \"$IMG\"\n"
                     "mkfs.vfat -F 16 -n BIGFAT --offset " + n(big_begin) + " \"$IMG\" " + n(big_size / 2) +
                     " >/dev/null 2>&1\n");
        // The files must follow mkfs.vfat, which would leave an empty volume behind.
        put_files(a, big_begin);
    }
};

// A region of the disk that is neither of the ones given.
std::unique_ptr<FXQDaBrowserItem> other_partition(std::vector<std::unique_ptr<FXQDaBrowserItem>> items,
                                                  std::vector<std::uint32_t> known) {
    // The vector is taken by value: the match is moved out to the caller and the remaining items
    // are destroyed on return. Free areas are passed over, and known is compared by first sector
    // alone, so a partition that moved counts as a new one.
    for (auto& item : items) {
        if (item->kind != DA_PRIMARY && item->kind != DA_LOGICAL) continue;
        const auto start = static_cast<const FXQDaHolder*>(item.get())->start;
        if (std::find(known.begin(), known.end(), start) == known.end()) return std::move(item);
    }
    // Reached when the partitions present are the known ones; the callers assert on the null.
    return nullptr;
}

TEST_F(DiskBrowserFilledFat, CopyToTheFreeAreaOfDiskB) {
    auto fat = region(fat_begin, DA_PRIMARY);
    ASSERT_NE(fat, nullptr);
    auto target = last_free_area(1);
    ASSERT_NE(target, nullptr);
    const std::uint32_t area_begin = static_cast<const FXQDaHolder*>(target.get())->start;
    const std::uint32_t area_size = static_cast<const FXQDaHolder*>(target.get())->size;
    // The number of disk B is read from the model's current position, so the free area has to be
    // made current first.
    target->makeCurrent();
    const std::uint32_t disk_b = std::uint32_t(da_get(api_cur_disk));
    const std::string before = both();

    // The snapshot above precedes beginCopy, so the undo below is measured against a state without
    // the copy.
    ASSERT_TRUE(browser->beginCopy(id_of(fat.get())));
    // The copy goes to disk B's free area, smaller than the source, whose
    // files need little room.
    da_set(api_copy, 0);
    da_set(api_disk, disk_b);
    ASSERT_EQ(da_get(api_error), 0u);
    da_set(api_size, area_size);
    da_set(api_begin, area_begin);
    ASSERT_NE(da_get(api_is_context_filled), 0u);
    ASSERT_EQ(browser->applyCopy(), 0);
    EXPECT_EQ(mark_text(), "M1415");
    // 2048 and 34816 are the first sectors of the partitions disk B starts with, so what remains
    // is the copy.
    auto copy = other_partition(regions(1), {2048, 34816});
    ASSERT_NE(copy, nullptr);
    const std::uint32_t begin = static_cast<const FXQDaHolder*>(copy.get())->start;
    const std::uint32_t size = static_cast<const FXQDaHolder*>(copy.get())->size;
    // The request named the whole free area, yet the copy is held only to its bounds, which leaves
    // the model free to place it inside. The sum is widened to 64 bits so that it can't wrap.
    EXPECT_GE(begin, area_begin);
    EXPECT_LE(std::uint64_t(begin) + size, std::uint64_t(area_begin) + area_size);
    const std::string planned = both();
    // A first argument of false undoes and true redoes. A single undo has to remove the whole
    // copy, and the redo must restore the very same plan, because the checks after the commit use
    // its begin and size.
    da_undo_redo(false, false, 0);
    EXPECT_EQ(both(), before) << "one step";
    da_undo_redo(true, false, 0);
    EXPECT_EQ(both(), planned);

    commit();
    const std::string dump = run({"sfdisk", "-d", b});
    EXPECT_TRUE(testsupport::first_match(dump, table_line(begin, size))) << dump;
    EXPECT_EQ(fat_listing(b, begin), fat_listing(a, fat_begin));
    EXPECT_EQ(fat_note(b, begin), note_text);
    fsck(copy_out(begin, size, b), "fsck.fat");
    // The source is checked as well, since a copy must leave it intact.
    fsck(copy_out(fat_begin, fat_size), "fsck.fat");
}

TEST_F(DiskBrowserOperations, MoveOfTheExt2LogicalKeepsItsFiles) {
    auto ext2 = region(ext2_begin, DA_LOGICAL);
    ASSERT_NE(ext2, nullptr);
    const std::string before = layout();
    ASSERT_TRUE(browser->beginMove(id_of(ext2.get())));
    // Opening the operation is not yet a change; giving a new first sector is, as the second check
    // shows.
    EXPECT_FALSE(browser->isOperationObjectChanged());
    // Behind the swap logical, inside the extended partition.
    da_set(api_begin, 200704);
    ASSERT_EQ(da_get(api_error), 0u);
    EXPECT_TRUE(browser->isOperationObjectChanged());
    ASSERT_EQ(browser->applyMove(), 0);
    EXPECT_EQ(mark_text(), "M1415");
    EXPECT_EQ(region(ext2_begin, DA_LOGICAL), nullptr) << "it left its place";
    // The moved partition is found by elimination, not at sector 200704, so the test does not
    // depend on the exact sector the model settles on.
    auto moved = other_partition(regions(), {fat_begin, swap_begin});
    ASSERT_NE(moved, nullptr);
    const std::uint32_t begin = static_cast<const FXQDaHolder*>(moved.get())->start;
    const std::uint32_t size = static_cast<const FXQDaHolder*>(moved.get())->size;
    EXPECT_GT(begin, swap_begin);
    EXPECT_GE(size, ext2_size) << "the move keeps the whole file system";
    da_undo_redo(false, false, 0);
    EXPECT_EQ(layout(), before) << "one step";
    // Without this redo the commit would have no move to write.
    da_undo_redo(true, false, 0);

    commit();
    const std::string dump = run({"sfdisk", "-d", a});
    EXPECT_TRUE(testsupport::first_match(dump, table_line(begin, size) + " type=83")) << dump;
    EXPECT_EQ(trimmed(blkid(begin, "LABEL")), "linuxroot");
    fsck(copy_out(begin, size), "e2fsck");
}

TEST_F(DiskBrowserLargeFat, ConvertFat16ToFat32) {
    auto big = region(big_begin, DA_PRIMARY);
    ASSERT_NE(big, nullptr);
    const std::string before = layout();
    // Taken before the conversion, because the commit rewrites the volume the listing is read
    // from.
    const std::string files = fat_listing(a, big_begin);
    ASSERT_TRUE(browser->beginConvert(id_of(big.get())));
    EXPECT_FALSE(browser->isOperationObjectChanged());
    // In the model's numbering 5 is the FAT16 the image was made with, and 6 the FAT32 asked for.
    EXPECT_EQ(da_get(api_fs), 5u);
    da_set(api_fs, 6);
    ASSERT_EQ(da_get(api_error), 0u);
    EXPECT_TRUE(browser->isOperationObjectChanged());
    ASSERT_EQ(browser->applyConvert(), 0);
    EXPECT_EQ(mark_text(), "M1414");
    da_undo_redo(false, false, 0);
    EXPECT_EQ(layout(), before) << "one step";
    // api_fs answers for the model's current object, so the partition is selected again after the
    // undo and after the redo.
    big->makeCurrent();
    EXPECT_EQ(da_get(api_fs), 5u);
    da_undo_redo(true, false, 0);
    big->makeCurrent();
    EXPECT_EQ(da_get(api_fs), 6u);

    commit();
    std::string report;
    fsck(copy_out(big_begin, big_size), "fsck.fat", &report);
    // A volume left as FAT16 would pass fsck.fat too, so the report itself must name the 32-bit
    // table.
    EXPECT_NE(report.find("32 bit entries"), std::string::npos) << report;
    EXPECT_EQ(trimmed(blkid(big_begin, "LABEL")), "BIGFAT");
    EXPECT_EQ(fat_listing(a, big_begin), files);
    EXPECT_EQ(fat_note(a, big_begin), note_text);
}

TEST_F(DiskBrowserOperations, RootEntriesOfTheFat16) {
    auto fat = region(fat_begin, DA_PRIMARY);
    ASSERT_NE(fat, nullptr);
    ASSERT_TRUE(browser->beginRootEntries(id_of(fat.get())));
    EXPECT_FALSE(browser->isOperationObjectChanged());
    EXPECT_EQ(da_get(api_root_entries), 512u);
    // A FAT directory entry takes 32 bytes, so 512 entries fill 32 sectors and 1024 fill 64. The
    // root directory of a FAT16 lies ahead of the data area, which therefore has to give way.
    da_set(api_root_entries, 1024);
    ASSERT_EQ(da_get(api_error), 0u);
    EXPECT_TRUE(browser->isOperationObjectChanged());
    ASSERT_EQ(browser->applyRootEntries(), 0);
    EXPECT_EQ(mark_text(), "M1424");
    fat->makeCurrent();
    EXPECT_EQ(da_get(api_root_entries), 1024u);

    commit();
    std::string report;
    fsck(copy_out(fat_begin, fat_size), "fsck.fat", &report);
    EXPECT_NE(report.find("1024 root directory entries"), std::string::npos) << report;
    EXPECT_EQ(trimmed(blkid(fat_begin, "LABEL")), "DOSPART");
}

// The inode figure is the disk's bytes per inode: fewer inodes once it grows.
TEST_F(DiskBrowserOperations, InodeFigureOfTheExt2Logical) {
    const auto inode_count = [](const std::string& header) {
        // A header without the line yields 0, which the checks for more than 0 turn into a
        // failure.
        const auto m = testsupport::first_match(header, "Inode count:\\s+([0-9]+)");
        return m ? std::stoul((*m)[1]) : 0ul;
    };
    const unsigned long inodes_before = inode_count(run({"dumpe2fs", "-h", copy_out(ext2_begin, ext2_size)}));
    ASSERT_GT(inodes_before, 0ul);
    auto ext2 = region(ext2_begin, DA_LOGICAL);
    ASSERT_NE(ext2, nullptr);
    ASSERT_TRUE(browser->beginInodeSize(id_of(ext2.get())));
    EXPECT_FALSE(browser->isOperationObjectChanged());
    // One inode for 16384 bytes means 1024 inodes for 16 MiB.
    da_set(api_inode_bytes, 16384);
    ASSERT_EQ(da_get(api_error), 0u);
    EXPECT_TRUE(browser->isOperationObjectChanged());
    ASSERT_EQ(browser->applyInodeSize(), 0);
    EXPECT_EQ(mark_text(), "M1424");
    ext2->makeCurrent();
    EXPECT_EQ(da_get(api_inode_bytes), 16384u);

    commit();
    const std::string part = copy_out(ext2_begin, ext2_size);
    fsck(part, "e2fsck");
    const std::string header = run({"dumpe2fs", "-h", part});
    const unsigned long inodes = inode_count(header);
    EXPECT_GT(inodes, 0ul) << header;
    // The bound is loose because the exact count depends on how inodes are spread over the block
    // groups. The check above is needed beside it, since a count of 0 would satisfy this one.
    EXPECT_LT(inodes, inodes_before / 2) << header;
    EXPECT_EQ(trimmed(blkid(ext2_begin, "LABEL")), "linuxroot");
}

}  // namespace

/*
 * Runs Open, Check and Fill of the ext2 and ext3 processors over volumes that mke2fs and debugfs
 * make in a temporary directory, and compares the resulting figures and error codes with dumpe2fs
 * output or with known counts. The tests go through check(), which binds a processor to an image
 * opened read-only and returns the results by value; the hint test also binds one by hand to log
 * its disk calls. make_fault_base supplies the volume that several tests share, so their literal
 * counts and block numbers hold only while its size and request list stay as they are. Faults are
 * written with debugfs between two checks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "resizer/ext2fs/tests/ext2_fixture.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/text_match.h"

using namespace ext2test;
using resizer::Ext2fsProcessor;
using resizer::Ext3fsProcessor;
using resizer::PartitionDescriptor;

namespace {

// What one run of check() leaves behind, copied out so that it outlives the processor and its
// disk. After a failure the figures are whatever the processor held when it threw, so they mean
// something only when outcome.code is 0.
struct Checked {
    Outcome outcome;
    PartitionDescriptor d;
    uint32_t min_blocks = 0;
};

// Open, then the check at the given depth, then the figures.
template <class P = Ext2fsProcessor>
Checked check(const std::string& image, bool quick = false, const PartitionDescriptor* previous = nullptr) {
    Checked c;
    Bound<P> v(image);
    // outcome_of turns a thrown resizer::Error into a code, so a rejected volume is a result to
    // compare and not an aborted test. A throw from Open skips Check, and the outcome does not
    // tell which of the two threw.
    c.outcome = outcome_of([&] {
        v.fs->Open();
        v.fs->Check(quick, false, previous);
    });
    v.fs->Fill(c.d);
    c.min_blocks = v.fs->MinBlocks;
    return c;
}

uint32_t attr_block_of(const std::string& image, const std::string& path) {
    const std::string out = debugfs(image, "stat " + path);
    // The label is ten characters long, so at + 10 is the first digit, and stoul stops at the
    // first character that is not one. A missing label gives 0, the same answer as for an inode
    // without an attribute block.
    const auto at = out.find("File ACL: ");
    return at == std::string::npos ? 0 : uint32_t(std::stoul(out.substr(at + 10)));
}

uint32_t sectors_of(const std::string& image, const std::string& path) {
    const std::string out = debugfs(image, "stat " + path);
    // This count is in sectors of 512 bytes, not in file system blocks: a block of 1 KiB adds 2 to
    // it.
    const auto at = out.find("Blockcount: ");
    return at == std::string::npos ? 0 : uint32_t(std::stoul(out.substr(at + 12)));
}

// A volume of 1 KiB blocks in eight groups, made with debugfs alone: files
// with one and two names, a three-block directory, fast and slow links,
// device nodes and a FIFO, attribute blocks on files, a directory, a fast
// link, a FIFO and a device node.
void make_fault_base(const testsupport::temp_dir& dir, const std::string& image) {
    // 64 MiB in blocks of 1 KiB is 65536 blocks, which at 8192 blocks a group makes the eight
    // groups. The fault rows depend on this size: block 60000 lies inside the volume and block
    // 70000 past its end.
    make_volume(image, 64 * kMiB, "-t ext2 " + plain_options(1024));
    ASSERT_EQ(shell("head -c 3000 /dev/urandom > " + dir.file("s3") + " && head -c 20000 /dev/urandom > " +
                    dir.file("s20"))
                  .status,
              0);
    // The requests run in order. debugfs's ln adds a name without raising the link count, so sif
    // has to set it to 2 or the volume would not be clean. mkdir gives dir3 one block and each
    // expand_dir one more, 3072 bytes in all. A target of 59 characters fits in the 60 bytes of
    // the inode's block pointers, while one of 200 needs a block of its own.
    debugfs_write(image, {
                             "mkdir d",
                             "write " + dir.file("s3") + " d/f",
                             "write " + dir.file("s3") + " d/f1",
                             "write " + dir.file("s20") + " d/f2",
                             "ln d/f d/g",
                             "sif d/f links_count 2",
                             "mkdir dir3",
                             "expand_dir dir3",
                             "expand_dir dir3",
                             "symlink L " + std::string(59, 'x'),
                             "symlink slow " + std::string(200, 'y'),
                             "mknod fifo p",
                             "mknod cdev c 1 3",
                             "mknod bdev b 7 250",
                             "ea_set d/f user.a v1",
                             "ea_set d/f1 user.b v2",
                             "ea_set d user.dir 123",
                             "ea_set L trusted.x v",
                             "ea_set fifo trusted.x v",
                             "ea_set cdev trusted.x v",
                         });
    ASSERT_EQ(e2fsck_status(image), 0) << "the fixture itself must be clean";
}

}  // namespace

TEST(Ext2Check, CleanVolumeFiguresAndAttributeBlocksOfEveryInodeKind) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("base.img");
    make_fault_base(dir, image);
    auto ref = dumpe2fs(image);
    const Checked c = check(image);
    ASSERT_EQ(c.outcome.code, 0) << c.outcome.text;
    EXPECT_EQ(c.d.fs_warnings, 0u);
    // d/f, d/f1 and d/f2. The second name d/g adds no file and shows up as the one hard link
    // below.
    EXPECT_EQ(c.d.files, 3u);
    EXPECT_EQ(c.d.dirs, 4u);  // root, lost+found, d, dir3
    EXPECT_EQ(c.d.links_hard, 1u);
    EXPECT_EQ(c.d.links_sym, 2u);
    EXPECT_EQ(c.d.fifos, 1u);
    EXPECT_EQ(c.d.devs_char, 1u);
    EXPECT_EQ(c.d.devs_blk, 1u);
    EXPECT_EQ(c.d.sockets, 0u);
    // Sizes are summed by inode, not by name: d/f has two names but its 3000 bytes count once,
    // which gives 26000.
    EXPECT_EQ(c.d.useful, 3000u + 3000 + 20000);
    // The attribute blocks of the fast link, the FIFO and the device are used,
    // not free: a copy must keep them.
    EXPECT_EQ(c.d.blocks_free, number(ref, "Free blocks"));
    EXPECT_EQ(c.d.inodes_free, number(ref, "Free inodes"));
    // Keeping block b takes a volume of at least b + 1 blocks, so the minimum must be above the
    // number of the device node's attribute block, not equal to it.
    EXPECT_GT(c.min_blocks, attr_block_of(image, "cdev"));
}

// Each injected fault, on a copy of the clean volume, and what the check says.
TEST(Ext2Check, InjectedFaultsAreReportedWithTheirMessage) {
    testsupport::temp_dir dir;
    const std::string base = dir.file("base.img"), image = dir.file("work.img");
    make_fault_base(dir, base);
    auto ref = dumpe2fs(base);
    const Checked clean = check(base);
    ASSERT_EQ(clean.outcome.code, 0) << clean.outcome.text;

    // Block numbers are looked up once in the base image; they hold for the work image too,
    // because that is a byte copy of it.
    const std::string f_block = std::to_string(block_of(base, "d/f"));
    const std::string f1_block = std::to_string(block_of(base, "d/f1"));
    const std::string f_attr = std::to_string(attr_block_of(base, "d/f"));
    // Two sectors more are one block of 1 KiB, the smallest whole-block error in the count.
    const std::string f1_sectors = std::to_string(sectors_of(base, "d/f1") + 2);
    const auto groups = number(ref, "Block count") / number(ref, "Blocks per group");
    // The table is moved so that it ends with the volume. With 128 table blocks it starts at 65536
    // - 128 = 65408 and its last block is 65535, the last one there is.
    const std::string last_table =
        std::to_string(number(ref, "Block count") - number(ref, "Inode blocks per group"));
    // The dumpe2fs() helper passes -h and so sees no group lines; the full listing is needed here,
    // and its first bitmap line belongs to group 0.
    const std::string group0_bitmap = [&] {
        const std::string out = shell("dumpe2fs " + base + " 2>/dev/null").out;
        const auto m = testsupport::first_match(out, "Block bitmap at ([0-9]+)");
        return m ? (*m)[1] : std::string("0");
    }();

    // One fault for each row. The byte offsets follow the on-disk layout: in dir3 the name of the
    // first entry starts at byte 8, and in d the entries '.' and '..' take 12 bytes each, so the
    // third entry's name starts at 24 + 8 = 32. In an attribute block the first entry starts at 32
    // and its value offset is at 34 and 35, low byte first, so writing 0x20 and 0 points the value
    // at the entry itself.
    struct Row {
        const char* what;
        std::vector<std::string> requests;
        int code;
        // Compared only in rows whose code is 0; elsewhere it is a filler.
        uint32_t warnings;
    } rows[] = {
        {"a file's data block freed in the bitmap", {"freeb " + f_block}, 22, 0},
        {"a free block marked used", {"setb 60000"}, 0, 0x08},
        {"link count 1 for two names", {"sif d/f links_count 1"}, 19, 0},
        {"link count 3 for two names", {"sif d/f links_count 3"}, 19, 0},
        {"inode cleared, still in the bitmap", {"clri d/f1"}, 23, 0},
        {"inode cleared and freed, still named", {"clri d/f1", "freei d/f1"}, 14, 0},
        {"deletion time on a used inode", {"sif d/f1 dtime 5"}, 18, 0},
        {"block pointer past the volume", {"sif d/f1 block[0] 70000"}, 18, 0},
        {"directory size not whole blocks", {"sif dir3 size 1000"}, 18, 0},
        {"one block in two files", {"sif d/f2 block[0] " + f1_block}, 20, 0},
        {"block count one block high", {"sif d/f1 blocks " + f1_sectors}, 20, 0},
        {"hole in a directory", {"sif dir3 block[1] 0"}, 14, 0},
        {"first entry not '.'", {"zap_block -f dir3 -o 8 -l 1 -p 0x78 0"}, 14, 0},
        {"'/' in a name", {"zap_block -f d -o 32 -l 1 -p 0x2f 0"}, 14, 0},
        {"directory size one block short", {"sif dir3 size 2048"}, 15, 0},
        {"attribute block magic", {"zap_block -o 3 -l 1 -p 0 " + f_attr}, 27, 0},
        {"attribute value inside an entry",
         {"zap_block -o 34 -l 1 -p 0x20 " + f_attr, "zap_block -o 35 -l 1 -p 0 " + f_attr},
         27,
         0},
        {"attribute blocks without the feature", {"feature -ext_attr"}, 18, 0},
        {"two groups share a block bitmap", {"set_bg 1 block_bitmap " + group0_bitmap}, 17, 0},
        {"last table ends at the group's end",
         {"set_bg " + std::to_string(groups - 1) + " inode_table " + last_table},
         17,
         0},
        {"fast link of size 60", {"sif L size 60"}, 0, 0x10},
        {"fast link of size 0", {"sif L size 0"}, 0, 0x10},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh copy for each row keeps the faults from adding up, so a code can come only from
        // the row's own requests.
        ASSERT_EQ(shell("cp --sparse=always " + base + " " + image).status, 0);
        debugfs_write(image, r.requests);
        const Checked c = check(image);
        EXPECT_EQ(c.outcome.code, r.code) << c.outcome.text;
        if (r.code == 0) {
            EXPECT_EQ(c.d.fs_warnings, r.warnings);
            EXPECT_EQ(c.d.blocks_free, clean.d.blocks_free);  // a marked but unreferenced block counts free
        }
        ::testing::Test::RecordProperty(std::string("e2fsck: ") + r.what, e2fsck_status(image));
    }
}

TEST(Ext2Check, BadBlockListIsCountedAndKeptUsed) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("bad.img"), list = dir.file("bad.txt");
    ASSERT_EQ(shell("printf '5000\\n5001\\n30000\\n' > " + list).status, 0);
    make_volume(image, 64 * kMiB, "-t ext2 " + plain_options(1024) + " -l " + list);
    auto ref = dumpe2fs(image);
    const Checked c = check(image);
    ASSERT_EQ(c.outcome.code, 0) << c.outcome.text;
    EXPECT_EQ(c.d.blocks_bad, 3u);
    EXPECT_EQ(c.d.blocks_free, number(ref, "Free blocks"));
    // 30000 is the highest block in the list, and bad blocks stay where they are, so a shrunken
    // volume must still reach past it.
    EXPECT_GT(c.min_blocks, 30000u);
}

// After the superblock and the group descriptors, a full check hints every
// sector to the drive before it reads it (bitmaps, inode tables, directory,
// indirect, link and attribute blocks), so that a cold drive fetches them
// while the check works. The hints stay on the volume and change no figure.
TEST(Ext2Check, FullCheckHintsEverySectorBeforeItReadsIt) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("base.img");
    make_fault_base(dir, image);
    const Checked plain = check(image);
    ASSERT_EQ(plain.outcome.code, 0) << plain.outcome.text;

    // Bound would open a disk of its own, so the processor is bound by hand to a fault_disk that
    // logs the calls on their way to the image. The processor is declared last and therefore
    // destroyed before both disks it works through.
    auto inner = testsupport::image_disk::open(image, 512, true);
    testsupport::fault_disk disk(*inner);
    Ext2fsProcessor fs;
    fs.Init(&disk, 512, 0, uint32_t(inner->sectors()), nullptr, nullptr, nullptr);
    const Outcome hinted = outcome_of([&] {
        fs.Open();
        fs.Check(false, false, nullptr);
    });
    ASSERT_EQ(hinted.code, 0) << hinted.text;
    PartitionDescriptor d;
    fs.Fill(d);
    EXPECT_EQ(d.blocks_free, plain.d.blocks_free);
    EXPECT_EQ(d.inodes_free, plain.d.inodes_free);
    EXPECT_EQ(d.files, plain.d.files);
    EXPECT_EQ(d.dirs, plain.d.dirs);
    EXPECT_EQ(d.safe_shrink_size, plain.d.safe_shrink_size);

    std::vector<testsupport::fault_disk::call> hints;
    size_t reads = 0;
    uint64_t read_sectors = 0;
    for (const auto& c : disk.log()) {
        // Reads are added up from the start of the log, including those ahead of the first hint,
        // because read_counter at the end covers them as well.
        if (c.op == disk_read) read_sectors += c.count;
        if (c.op == disk_prefetch) {
            // The volume starts at sector 0 and fills the image, so the image's end is also the
            // volume's. The sum is widened to 64 bits so that it cannot wrap.
            EXPECT_LE(uint64_t(c.lba) + c.count, inner->sectors());
            hints.push_back(c);
        } else if (c.op == disk_read && !hints.empty()) {
            // The log is walked in call order, so hints holds only what was hinted before this
            // read; a hint that comes later does not count. Reads ahead of the first hint are left
            // out, which exempts the superblock and the group descriptors.
            ++reads;
            for (uint64_t s = c.lba; s < uint64_t(c.lba) + c.count; ++s)
                EXPECT_TRUE(
                    std::any_of(hints.begin(), hints.end(),
                                [&](const auto& h) { return s >= h.lba && s < uint64_t(h.lba) + h.count; }))
                    << "sector " << s << " was read without a hint";
        }
    }
    // Bitmaps of eight groups, tables, the directories, indirect, link and
    // attribute blocks.
    EXPECT_GE(reads, 16u + 6u);
    // A hint is not a read.
    EXPECT_EQ(disk.read_counter, read_sectors);
}

TEST(Ext2Check, QuickCheckLearnsTheLayoutAndTheJournalOnly) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("j.img");
    make_volume(image, 64 * kMiB, "-t ext3 " + plain_options(4096));
    auto ref = dumpe2fs(image);
    const Checked quick = check<Ext3fsProcessor>(image, true);
    ASSERT_EQ(quick.outcome.code, 0) << quick.outcome.text;
    EXPECT_EQ(quick.d.journal, number(ref, "Total journal blocks"));
    // The volume has files or not, the quick check does not count them, so the figure stays 0.
    EXPECT_EQ(quick.d.files, 0u);
    EXPECT_EQ(quick.d.blocks_free, number(ref, "Free blocks"));

    const Checked full = check<Ext3fsProcessor>(image);
    ASSERT_EQ(full.outcome.code, 0) << full.outcome.text;
    EXPECT_EQ(full.d.journal, quick.d.journal);
    EXPECT_EQ(full.d.kind_private[1], quick.d.kind_private[1]);
    EXPECT_EQ(full.d.blocks_free, number(ref, "Free blocks"));

    // A fault beyond the layout goes unseen by the quick check.
    debugfs_write(image, {"sif <2> links_count 7"});
    EXPECT_EQ(check<Ext3fsProcessor>(image, true).outcome.code, 0);
    EXPECT_EQ(check<Ext3fsProcessor>(image).outcome.code, 19);
}

TEST(Ext2Check, EarlierCheckGivesFreeCountsAndShrinkSize) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("base.img");
    make_fault_base(dir, image);
    const Checked full = check(image);
    ASSERT_EQ(full.outcome.code, 0) << full.outcome.text;

    // The copy keeps the other figures valid. The three replaced ones are made up on purpose: only
    // if the check takes them over, and does not count again, can they come back unchanged.
    PartitionDescriptor previous = full.d;
    previous.blocks_free = 12345;
    previous.inodes_free = 777;
    previous.safe_shrink_size = 2 * 50000;
    const Checked again = check(image, false, &previous);
    ASSERT_EQ(again.outcome.code, 0) << again.outcome.text;
    EXPECT_EQ(again.d.blocks_free, 12345u);
    EXPECT_EQ(again.d.inodes_free, 777u);
    EXPECT_EQ(again.d.safe_shrink_size, 2u * 50000);
    // These figures are not taken on trust from the earlier run's changed fields; they must still
    // match the first full check.
    EXPECT_EQ(again.d.files, full.d.files);
    EXPECT_EQ(again.d.dirs, full.d.dirs);
    EXPECT_EQ(again.d.useful, full.d.useful);
    EXPECT_EQ(again.d.kind_private[0], full.d.kind_private[0]);

    // Link counts and directory contents are not looked at again.
    debugfs_write(image, {"sif d/f links_count 3"});
    // The same request gives code 19 in the fault table, where no earlier descriptor is passed.
    EXPECT_EQ(check(image, false, &previous).outcome.code, 0);
}

TEST(Ext2Check, FillThenLoadKeepsEveryFigure) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("base.img");
    make_fault_base(dir, image);
    const Checked full = check(image);
    ASSERT_EQ(full.outcome.code, 0);

    Ext2fsProcessor loaded;
    loaded.LoadDescriptor(full.d);
    // The descriptor carries the blocks per group in inode_bytes, whatever that name suggests.
    EXPECT_EQ(loaded.BlocksPerGroup, full.d.inode_bytes);
    EXPECT_EQ(loaded.InodeTableBlocks, 128u);
    // 1024 bytes a block over 4 bytes a pointer gives 256, and over 128 bytes an inode gives the 8
    // below.
    EXPECT_EQ(loaded.PointersPerBlock, 256u);
    EXPECT_EQ(loaded.InodesPerBlock, 8u);
    PartitionDescriptor again;
    loaded.Fill(again);
    // The placement comes from the binding, which a loaded processor lacks.
    again.drive = full.d.drive;
    again.begin = full.d.begin;
    again.size = full.d.size;
    std::memcpy(again.boot_copies, full.d.boot_copies, sizeof again.boot_copies);
    again.cancel = full.d.cancel;
    // The comparison covers the whole struct, so a new field that Fill sets and LoadDescriptor
    // does not restore fails here unless it is copied above like the placement.
    EXPECT_EQ(std::memcmp(&again, &full.d, sizeof again), 0);
}

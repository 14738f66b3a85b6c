// Relocations through the engine's entry over logged and failing disks: the
// order of reads and writes, the set sizes, conversions, cancels, and the
// remapping functions on prepared relocations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>

#include "resizer/ext2fs/ext2_relocation.h"
#include "resizer/ext2fs/tests/ext2_copy_fixture.h"
#include "resizer/generic/iface.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/text_match.h"

using namespace ext2test;
using namespace resizer;

namespace {

// Targets are described without a kind, which turns detection on; the kind they are to get travels
// in FormatParameters instead. Positions and sizes are in sectors of 512 bytes, and the disk is
// borrowed.
PartitionDescriptor range(simpledisk* disk, uint32_t begin, uint32_t size, FileSystemKind kind = kKindNone) {
    PartitionDescriptor d;
    d.drive = disk;
    d.sector_size = 512;
    d.begin = begin;
    d.size = size;
    d.fs = kind;
    d.detect = kind == kKindNone;
    return d;
}

// Whether a block of a checked volume is fixed group metadata.
bool is_metadata(const Ext2fsProcessor& p, uint32_t b) {
    if (b < p.FirstDataBlock) return true;
    // The block must lie inside the volume, or g names a group that has no descriptor. With 1 KiB
    // blocks, block 8195 gives (8195 - 1) / 8192 = 1, at offset 2 in its group.
    const uint32_t g = (b - p.FirstDataBlock) / p.BlocksPerGroup;
    // Offset 0 is the superblock copy and offsets 1 to DescBlocks are the descriptors, hence the
    // <=.
    if (p.HasSuperblockCopy(g) && b - p.GroupFirstBlock(g) <= p.DescBlocks) return true;
    const ext2::GroupDesc d = p.GroupDescriptor(g);
    return b == d.block_bitmap.get() || b == d.inode_bitmap.get() ||
           (b >= d.inode_table.get() && b < d.inode_table.get() + p.InodeTableBlocks);
}

// Sectors (absolute, of 512 bytes) of the blocks files use and of the
// inode-table blocks that hold used inodes, by a full check of the volume.
template <class Processor>
std::vector<bool> used_sectors(const std::string& volume, uint64_t disk_sectors, uint32_t begin) {
    // The check runs on a file that holds the volume alone, from its first byte. `begin` then
    // shifts the result to where the volume lies on the disk whose log is examined.
    Bound<Processor> v(volume);
    v.fs->Open();
    v.fs->Check(false, false, nullptr);
    const Ext2fsProcessor& p = *v.fs;
    std::vector<bool> used(disk_sectors, false);
    // Block 100 of a volume at sector 2048 with 2 sectors a block marks sectors 2248 and 2249.
    auto mark = [&](uint32_t b) {
        for (uint32_t s = 0; s < p.block; ++s) used[begin + uint64_t(b) * p.block + s] = true;
    };
    // Group metadata is left out here, because the result stands for contents that would be lost
    // if overwritten unread. Inode tables are added below, block by block, where they hold used
    // inodes.
    for (uint32_t b = 0; b < p.blocks; ++b)
        if ((p.BlockBitmap.Test(b) && !is_metadata(p, b)) || p.BlockBitmap2.Test(b)) mark(b);
    // o numbers the table blocks through all groups in a row, so its inodes start at bit o *
    // InodesPerBlock. With 8 inodes a block, table block 3 stands for bits 24 to 31.
    for (uint32_t o = 0; o < p.GroupCount * p.InodeTableBlocks; ++o)
        if (count_bits(p.InodeBitmap.data(), o * p.InodesPerBlock, (o + 1) * p.InodesPerBlock))
            mark(p.InodeTableBlock(o));
    return used;
}

// Written sectors of used source blocks that were not read before.
uint64_t written_before_read(const std::vector<testsupport::fault_disk::call>& log,
                             const std::vector<bool>& used) {
    // The log is walked in call order, so a sector counts as read only if the read came before the
    // write. Quiet reads do not count as reads here. A sector written twice without a read counts
    // twice.
    std::vector<bool> read(used.size(), false);
    uint64_t faults = 0;
    for (const auto& c : log)
        for (uint32_t s = c.lba; s < c.lba + c.count && s < used.size(); ++s) {
            if (c.op == disk_read)
                read[s] = true;
            else if (c.op == disk_write && used[s] && !read[s])
                ++faults;
        }
    return faults;
}

// A volume filled by the kernel to within about 1 % with 12,000 small files
// and three large ones.
void make_full_volume(const std::string& dir, const std::string& volume) {
    // -m 0 keeps no blocks back for root, so the figure df calls available covers all the free
    // blocks the script means to fill.
    make_volume(volume, 64 * kMiB, "-t ext2 -m 0 " + plain_options(1024));
    loop_mount mount(volume, dir + "/fill");
    ASSERT_TRUE(mount.ok()) << mount.error();
    // File sizes run from 100 to 3099 bytes, one to four blocks: d = 1, f = 0 gives 200 * 131 %
    // 3000 = 2200, so 2300 bytes in three blocks. large1 and large2 share one measurement of the
    // free space. It is taken again for large3, since the first two also used up indirect blocks,
    // and about 500 KiB stay free.
    const ShellResult r = shell("cd " + quote(mount.dir()) + R"( && python3 - <<'PY'
import os
for d in range(60):
    os.mkdir("d%02d" % d)
    for f in range(200):
        with open("d%02d/f%03d" % (d, f), "wb") as out:
            out.write(os.urandom(100 + (d * 200 + f) * 131 % 3000))
PY
free=$(df -k --output=avail . | tail -1)
head -c $(( (free - 600) * 1024 / 3 )) /dev/urandom > large1
head -c $(( (free - 600) * 1024 / 3 )) /dev/urandom > large2
sync; free=$(df -k --output=avail . | tail -1); head -c $(( (free - 500) * 1024 )) /dev/urandom > large3; sync)");
    // A fatal assertion returns from this helper only, which is why the helper returns void.
    ASSERT_EQ(r.status, 0) << r.out;
}

// The images of a copy in a directory of their own: the original, a volume
// of 1 KiB blocks holding two files and a directory written by debugfs, in
// an image of `image_bytes`; the work image and the other disk are the
// test's to make.
struct SmallTree {
    // The directory has to be declared first: the paths after it are built from it in declaration
    // order, and it is destroyed last.
    testsupport::temp_dir dir;
    const std::string original = dir.file("volume.img"), image = dir.file("work.img"),
                      other = dir.file("other.img");
    SmallTree(uint64_t volume_bytes, uint64_t image_bytes) {
        register_ext2_kinds();
        // mkfs gets the volume's size and the file is lengthened only afterwards. The file system
        // therefore stays at `volume_bytes`, with room behind it to grow or move into.
        make_volume(original, volume_bytes, "-t ext2 " + plain_options(1024));
        debugfs_write(original, {"write /etc/services services", "mkdir d", "write /etc/passwd d/passwd"});
        // The fatal assertions of gtest cannot be used in a constructor, so this one only records
        // the failure.
        EXPECT_EQ(shell("truncate -s " + std::to_string(image_bytes) + " " + quote(original)).status, 0);
    }
};

}  // namespace

// A full volume moved up by half a megabyte: the new inode tables cover more
// used blocks than there are free data positions, so used source table blocks
// trade places with displaced blocks. A 64 KiB copy buffer makes several batches.
TEST(Ext2RelocateIo, TableBlocksExchangedWhenFreePositionsAreFew) {
    if (const std::string why = loop_mount::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    register_ext2_kinds();
    testsupport::temp_dir dir;
    const std::string volume = dir.file("full.img"), image = dir.file("disk.img");
    make_full_volume(dir.path(), volume);
    // The move needs 512 KiB behind the volume; the 16 MiB added here leave more than enough.
    ASSERT_EQ(shell("truncate -s 80M " + quote(volume)).status, 0);
    shell("cp --sparse=always " + quote(volume) + " " + quote(image));
    // The reference tree is taken from an extracted copy before anything moves. The same ref.img
    // then serves the full check that finds the used sectors.
    const std::string before =
        tree_reference(extract(image, 0, 64 * kMiB, dir.file("ref.img")), dir.file("mnt"));
    // 80 MiB are 80 * 2048 = 163840 sectors of 512 bytes, and the volume starts at the first.
    const std::vector<bool> used = used_sectors<Ext2fsProcessor>(dir.file("ref.img"), 80 * 2048, 0);

    // The limit is a setting outside this test's objects. It is put back to 0 straight after the
    // copy and before the first fatal assertion, which would otherwise leave it in force for later
    // tests.
    ext2::SetRelocationBufferLimit(64 * 1024);
    auto inner = testsupport::image_disk::open(image, 512, false);
    testsupport::fault_disk disk(*inner);
    PartitionDescriptor source = range(&disk, 0, 131072, kKindExt2);
    // The target starts 1024 sectors up, so it overlaps all of the source but its first 512 KiB.
    // Every used block in the overlap is in danger of being overwritten before it is read.
    PartitionDescriptor out = range(&disk, 1024, 131072);
    FormatParameters params;
    params.kind = kKindExt2;
    uint8_t changed = 0;
    const EngineMessage* m = CopyPartition(&out, &source, &params, &changed);
    ext2::SetRelocationBufferLimit(0);
    ASSERT_EQ(m, nullptr) << m->text;
    const ext2::RelocationFigures f = ext2::LastRelocationFigures();
    // The checks on the contents would also pass for a volume that never gets into this case.
    // These three expectations tie the test to the path it was made for.
    EXPECT_LT(f.fd, f.di) << "the volume no longer reaches the exchange of table blocks";
    EXPECT_EQ(f.m, f.fd);
    EXPECT_GT(f.td, 0u);
    EXPECT_EQ(written_before_read(disk.log(), used), 0u);
    // range() leaves fs_size unset, so this is the size the engine reported. It can be smaller
    // than the partition, and e2fsck should see just the volume.
    const std::string result =
        extract(image, 1024 * 512, uint64_t(out.fs_size) * 512, dir.file("result.img"));
    EXPECT_EQ(e2fsck_verdict(result), "");
    EXPECT_EQ(tree_reference(result, dir.file("mnt")), before);
}

TEST(Ext2RelocateIo, OverlappingMovesReadEveryUsedBlockBeforeWritingIt) {
    if (const std::string why = loop_mount::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    if (shell("command -v setfattr").status != 0) GTEST_SKIP() << "needs setfattr (Debian package attr)";
    register_ext2_kinds();
    testsupport::temp_dir dir;
    const std::string original = dir.file("disk.img"), image = dir.file("work.img");
    make_partitioned_volume(dir.path(), original, 256 * kMiB, 64 * kMiB, "-t ext3 " + plain_options(1024),
                            1024);
    // The check needs an image that starts with the volume, so the partition is extracted first.
    // The 2048 puts the partition's offset back, which makes the flags line up with the absolute
    // sectors of the log.
    const std::vector<bool> used = used_sectors<Ext3fsProcessor>(
        extract(original, kPartitionBegin * 512, 64 * kMiB, dir.file("src.img")), 256 * 2048, 2048);
    // The source covers sectors 2048 to 133119. A target at 40000 shares 40000 to 133119 with it,
    // and half a group is 4096 blocks of 1 KiB, or 8192 sectors. The largest row ends at 202048,
    // well within the 524288 sectors of the disk.
    struct Row {
        const char* what;
        uint32_t begin, size;
        FileSystemKind kind;
    } rows[] = {
        {"right by less than its size", 40000, 131072, kKindExt3},
        {"left", 1024, 131072, kKindExt3},
        {"right by half a group", 2048 + 8192, 131072, kKindExt3},
        {"shrink", 2048, 60000, kKindExt3},
        {"grow and convert", 2048, 200000, kKindExt2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row starts from a fresh copy of the disk, so the flags in `used`, computed once
        // from the original, hold for all of them.
        shell("cp --sparse=always " + quote(original) + " " + quote(image));
        auto inner = testsupport::image_disk::open(image, 512, false);
        testsupport::fault_disk disk(*inner);
        PartitionDescriptor source = range(&disk, 2048, 131072, kKindExt3);
        PartitionDescriptor out = range(&disk, r.begin, r.size);
        FormatParameters params;
        params.kind = r.kind;
        uint8_t changed = 0;
        const EngineMessage* m = CopyPartition(&out, &source, &params, &changed);
        ASSERT_EQ(m, nullptr) << m->text;
        // Data that is overwritten before it was read is gone, and e2fsck need not notice wrong
        // file contents. The order in the log is therefore checked directly.
        EXPECT_EQ(written_before_read(disk.log(), used), 0u);
        EXPECT_EQ(e2fsck_verdict(extract(image, uint64_t(out.begin) * 512, uint64_t(out.fs_size) * 512,
                                         dir.file("result.img"))),
                  "");
    }
}

TEST(Ext2RelocateIo, GrowAndShrinkInPlace) {
    if (const std::string why = loop_mount::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    if (shell("command -v setfattr").status != 0) GTEST_SKIP() << "needs setfattr (Debian package attr)";
    register_ext2_kinds();
    testsupport::temp_dir dir;
    const std::string original = dir.file("volume.img"), image = dir.file("work.img");
    make_volume(original, 64 * kMiB, "-t ext2 " + plain_options(1024));
    {
        loop_mount mount(original, dir.file("fill"));
        ASSERT_TRUE(mount.ok()) << mount.error();
        ASSERT_EQ(fill_tree(mount.dir(), 1024, true).status, 0);
        // The fragment is the body of a shell function; the wrapper gives it the directory and the
        // block size as its two arguments.
        ASSERT_EQ(
            shell(std::string("frag() {\n") + kFragment + "\n}\nfrag " + quote(mount.dir()) + " 1024").status,
            0);
    }
    // 100 MiB are 204800 sectors, enough for the row that grows to 200000.
    ASSERT_EQ(shell("truncate -s 100M " + quote(original)).status, 0);
    const std::string tree =
        tree_reference(extract(original, 0, 64 * kMiB, dir.file("ref.img")), dir.file("mnt"));
    // Files and their blocks as debugfs lists them.
    const std::vector<std::string> files = {"/blocks_1100", "/holes", "/a/b/c/deep", "/frag2/g5",
                                            "/wide/entry_7"};
    // Each entry joins the path, the inode number and the part of debugfs's output from BLOCKS:
    // on. The times printed before that are left out, so equal strings mean the same inode and the
    // same blocks.
    auto stats = [&](const std::string& volume) {
        std::string out;
        for (const auto& f : files) {
            const std::string s = debugfs(volume, "stat " + f);
            out += f + " " + std::to_string(inode_of(volume, f)) + s.substr(s.find("BLOCKS:")) + "\n";
        }
        return out;
    };
    const std::string stat_before = stats(dir.file("ref.img"));

    // What the check knows of the source: file blocks, and the ones naming others.
    Bound<Ext2fsProcessor> checked(original);
    checked.fs->Open();
    checked.fs->Check(false, false, nullptr);
    auto old_metadata = [&](uint32_t b) { return is_metadata(*checked.fs, b); };

    // With 1 KiB blocks in groups of 8192, 200000 sectors make 13 groups. At 32 bytes each their
    // descriptors take 416 bytes and still fit in one block, so the old groups' metadata need not
    // shift. 50000 sectors end 423 blocks into the fourth of the old eight groups.
    struct Row {
        const char* what;
        uint32_t size;
    } rows[] = {{"grow within one descriptor block", 200000}, {"shrink dropping groups with inodes", 50000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        shell("cp --sparse=always " + quote(original) + " " + quote(image));
        // debugfs lists inode numbers next to the names, so this listing can show a renumbering
        // that the comparison of trees does not.
        const std::string root_before = debugfs(image, "ls /");
        auto inner = testsupport::image_disk::open(image, 512, false);
        testsupport::fault_disk disk(*inner);
        PartitionDescriptor source = range(&disk, 0, 131072, kKindExt2);
        PartitionDescriptor out = range(&disk, 0, r.size);
        FormatParameters params;
        params.kind = kKindExt2;
        uint8_t changed = 0;
        const EngineMessage* m = CopyPartition(&out, &source, &params, &changed);
        ASSERT_EQ(m, nullptr) << m->text;
        const std::string result = extract(image, 0, uint64_t(out.fs_size) * 512, dir.file("result.img"));
        EXPECT_EQ(e2fsck_verdict(result), "");
        EXPECT_EQ(tree_reference(result, dir.file("mnt")), tree);
        const ext2::RelocationFigures f = ext2::LastRelocationFigures();

        // Written blocks of the old volume that files used, and how often
        // each block was read.
        std::set<uint32_t> written;
        std::map<uint32_t, uint32_t> reads;
        // The volume starts at sector 0 with 2 sectors a block, so s / 2 is its block number.
        // Writes go sector by sector into a set, where repeats do no harm. Reads are counted and
        // so step by 2: a read of 6 sectors at 16 adds one each to blocks 8, 9 and 10.
        for (const auto& c : disk.log()) {
            if (c.op == disk_write)
                for (uint32_t s = c.lba; s < c.lba + c.count; ++s) written.insert(s / 2);
            if (c.op == disk_read || c.op == disk_read_quiet)
                for (uint32_t s = c.lba; s < c.lba + c.count; s += 2) ++reads[s / 2];
        }
        const Ext2fsProcessor& p = *checked.fs;
        if (r.size > 131072) {
            EXPECT_EQ(f.di + f.du, 0u);
            EXPECT_EQ(stats(result), stat_before);
            // Nothing moves, so only what changes is written: no file,
            // directory or indirect block, and of the old groups' table blocks
            // with used inodes just those whose free slots still held a
            // deleted inode's bytes (the copy clears free slots).
            for (uint32_t b : written) {
                // The bound has to be tested first: blocks of the new groups lie beyond the old
                // volume, where neither its descriptors nor its bitmaps reach.
                if (b < p.blocks && !old_metadata(b)) {
                    EXPECT_FALSE(p.BlockBitmap.Test(b) || p.BlockBitmap2.Test(b))
                        << "file block " << b << " rewritten";
                }
            }
            const uint32_t block_bytes = p.block * 512;
            uint32_t stale_tables = 0, clean_tables = 0;
            // The check reads every table block; the relocation itself reads
            // again just the ones it rewrites.
            uint32_t checked_reads = 0;
            // This finds the reads a table block gets from the check alone, using one without used
            // inodes. The search runs backwards from the last table block. Because o is lowered
            // after the comparison, the body sees the last index first and ReservedInodeBlocks
            // last, and it stops at the first count that is not zero.
            for (uint32_t o = p.GroupCount * p.InodeTableBlocks;
                 o-- > p.ReservedInodeBlocks && !checked_reads;)
                if (count_bits(p.InodeBitmap.data(), o * p.InodesPerBlock, (o + 1) * p.InodesPerBlock) == 0)
                    checked_reads = reads[p.InodeTableBlock(o)];
            EXPECT_GT(checked_reads, 0u);
            for (uint32_t o = p.ReservedInodeBlocks; o < p.GroupCount * p.InodeTableBlocks; ++o) {
                const uint32_t b = p.InodeTableBlock(o);
                const uint32_t first = o * p.InodesPerBlock;
                // A table block with no used inode is neither written nor read beyond the check.
                if (count_bits(p.InodeBitmap.data(), first, first + p.InodesPerBlock) == 0) {
                    EXPECT_EQ(written.count(b), 0u) << "table block " << b << " without used inodes";
                    EXPECT_EQ(reads[b], checked_reads) << "table block " << b << " without used inodes";
                    continue;
                }
                // The bytes come from the original, since the copy has already rewritten the work
                // image.
                const std::string table = read_file(original, uint64_t(b) * block_bytes, block_bytes);
                bool stale = false;
                // Only the slots of free inodes are looked at. With 128-byte inodes slot 3 is
                // bytes 384 to 511, and a single non-zero byte in a free slot makes the whole
                // block one that has to be rewritten.
                for (uint32_t k = 0; k < p.InodesPerBlock; ++k)
                    if (!p.InodeBitmap.Test(first + k))
                        stale = stale || std::any_of(table.begin() + k * ext2::kInodeSize,
                                                     table.begin() + (k + 1) * ext2::kInodeSize,
                                                     [](char x) { return x != 0; });
                (stale ? stale_tables : clean_tables) += 1;
                // A block with leftover bytes costs exactly one more read than the check made, and
                // is written. A block whose free slots are already zero is left as it is.
                EXPECT_EQ(written.count(b), stale ? 1u : 0u) << "table block " << b;
                EXPECT_EQ(reads[b], checked_reads + (stale ? 1u : 0u)) << "table block " << b;
            }
            // Both sorts have to occur in the filled volume, or one half of the expectation above
            // was never tried.
            EXPECT_GT(stale_tables, 0u);
            EXPECT_GT(clean_tables, 0u);
            continue;
        }
        // Moved blocks took the lowest free data positions of the new layout.
        std::vector<uint32_t> free_taken, free_below;
        const uint32_t new_end = out.fs_size / 2;
        // The new positions are judged by the layout of the result itself, because its metadata
        // decides which blocks are left for data.
        Bound<Ext2fsProcessor> shrunk(result);
        shrunk.fs->Open();
        shrunk.fs->ReadGroupDescriptors();
        for (uint32_t b = 1; b < new_end; ++b) {
            // What gets past this line was free in the old volume: neither metadata nor in use by
            // a file, a directory or an indirect block.
            if (old_metadata(b) || p.BlockBitmap.Test(b) || p.BlockBitmap2.Test(b)) continue;
            const uint32_t g = (b - 1) / shrunk.fs->BlocksPerGroup;
            const ext2::GroupDesc d = shrunk.fs->GroupDescriptor(g);
            // The group's whole start up to the end of its inode table is taken as metadata, so
            // this relies on the table being the last of it.
            if (b < d.inode_table.get() + shrunk.fs->InodeTableBlocks) continue;  // new metadata
            free_below.push_back(b);
            if (written.count(b)) free_taken.push_back(b);
        }
        // Every taken block was also put into free_below, so the comparison that follows cannot
        // run past that list's end.
        ASSERT_EQ(free_taken.size(), size_t(f.di + f.du));
        // The taken blocks must be the first ones of the free list. With 10, 11, 15 and 20 free,
        // taking 10 and 11 passes and taking 10 and 15 does not.
        EXPECT_TRUE(std::equal(free_taken.begin(), free_taken.end(), free_below.begin()));
        EXPECT_NE(debugfs(result, "ls /"), root_before) << "inodes of dropped groups were renumbered";
    }
}

// The journal's blocks as debugfs lists them: data blocks (by their number
// in the journal) and the indirect blocks apart.
struct JournalBlocks {
    std::vector<uint32_t> data, indirect;
};
// Inode 8 is the journal. An entry such as (0-11):500-511 gives twelve data blocks, while
// (IND):512 starts with a letter and goes to the indirect ones. Entries keep the listing's order,
// so data[k] is block k of the journal, which the test below relies on.
JournalBlocks journal_blocks(const std::string& volume) {
    const std::string stat = debugfs(volume, "stat <8>");
    const std::string list = stat.substr(stat.find("BLOCKS:"));
    JournalBlocks out;
    // The run's last block is empty where the run is a single block.
    for (const auto& m : testsupport::all_matches(list, "\\(([^)]*)\\):([0-9]+)(?:-([0-9]+))?")) {
        const uint32_t first = uint32_t(std::stoul(m[2]));
        const uint32_t last = !m[3].empty() ? uint32_t(std::stoul(m[3])) : first;
        auto& to = std::isdigit(static_cast<unsigned char>(m[1][0])) ? out.data : out.indirect;
        for (uint32_t b = first; b <= last; ++b) to.push_back(b);
    }
    return out;
}

TEST(Ext2RelocateIo, JournalMovesOnlyWhenItMust) {
    if (const std::string why = loop_mount::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    register_ext2_kinds();
    testsupport::temp_dir dir;
    const std::string original = dir.file("volume.img"), image = dir.file("work.img");
    // The journal is added behind a 40 MiB file that then goes: it lies in
    // the upper half, with free blocks below it.
    make_volume(original, 64 * kMiB, "-t ext2 " + plain_options(1024));
    const std::string pad = dir.file("pad");
    ASSERT_EQ(shell("head -c 40M /dev/urandom > " + quote(pad) + " && debugfs -w -R " +
                    quote("write " + pad + " pad") + " " + quote(original) + " && tune2fs -j " +
                    quote(original) + " && debugfs -w -R 'rm pad' " + quote(original))
                  .status,
              0);
    {
        loop_mount mount(original, dir.file("fill"));
        ASSERT_TRUE(mount.ok()) << mount.error();
        ASSERT_EQ(fill_tree(mount.dir(), 1024, false).status, 0);
    }
    ASSERT_EQ(shell("truncate -s 100M " + quote(original)).status, 0);
    // The list is taken after the fill, so it describes the same volume every row starts from.
    const JournalBlocks before = journal_blocks(original);
    ASSERT_FALSE(before.data.empty());
    // One past the last block, so that begin and end can be averaged.
    const uint32_t journal_end = *std::max_element(before.data.begin(), before.data.end()) + 1;
    const uint32_t journal_begin = *std::min_element(before.data.begin(), before.data.end());

    // The shrink is aimed at the middle of the journal. The division gives the middle block and
    // the 2 turns it into sectors: a journal from 45000 up to, not including, 49096 gives block
    // 47048 and a size of 94096 sectors.
    struct Row {
        const char* what;
        uint32_t size;  // sectors
    } rows[] = {{"grow: the journal stays", 200000},
                {"shrink through the journal: only its tail moves", (journal_begin + journal_end) / 2 * 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        shell("cp --sparse=always " + quote(original) + " " + quote(image));
        auto inner = testsupport::image_disk::open(image, 512, false);
        testsupport::fault_disk disk(*inner);
        // mkfs made the volume as ext2, but tune2fs has since added a journal, so the source is
        // passed as ext3.
        PartitionDescriptor source = range(&disk, 0, 131072, kKindExt3);
        PartitionDescriptor out = range(&disk, 0, r.size);
        FormatParameters params;
        params.kind = kKindExt3;
        const EngineMessage* m = CopyPartition(&out, &source, &params, nullptr);
        ASSERT_EQ(m, nullptr) << m->text;
        std::set<uint32_t> written;
        for (const auto& c : disk.log())
            if (c.op == disk_write)
                for (uint32_t s = c.lba; s < c.lba + c.count; ++s) written.insert(s / 2);
        const std::string result = extract(image, 0, uint64_t(out.fs_size) * 512, dir.file("result.img"));
        EXPECT_EQ(e2fsck_verdict(result), "");
        const JournalBlocks after = journal_blocks(result);
        // The loop below compares the two lists index by index, so their lengths must agree before
        // it starts.
        ASSERT_EQ(after.data.size(), before.data.size());
        // The boundary is the end of the volume really made, taken from the engine's result and
        // not from the size asked for.
        const uint32_t new_end = out.fs_size / 2;
        uint32_t moved = 0;
        for (size_t k = 0; k < before.data.size(); ++k) {
            const uint32_t b = before.data[k];
            // Journal data blocks inside the new volume keep their place and
            // are not written; the ones beyond it move.
            if (b < new_end) {
                EXPECT_EQ(after.data[k], b) << "journal block " << k;
                EXPECT_EQ(written.count(b), 0u) << "journal block " << k << " at " << b;
            } else {
                EXPECT_LT(after.data[k], new_end);
                ++moved;
            }
        }
        // The shrink has to move at least one block, or its row would not have cut through the
        // journal at all.
        if (r.size > 131072)
            EXPECT_EQ(moved, 0u);
        else
            EXPECT_GT(moved, 0u);
    }
}

TEST(Ext2RelocateIo, ConversionsOfTheJournal) {
    if (const std::string why = loop_mount::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    register_ext2_kinds();
    testsupport::temp_dir dir;
    const std::string ext3 = dir.file("ext3.img"), ext2 = dir.file("ext2.img"),
                      out_image = dir.file("out.img");
    make_volume(ext3, 64 * kMiB, "-t ext3 " + plain_options(1024));
    make_volume(ext2, 64 * kMiB, "-t ext2 " + plain_options(1024));
    for (const std::string& v : {ext3, ext2}) {
        loop_mount mount(v, dir.file("fill"));
        ASSERT_TRUE(mount.ok()) << mount.error();
        ASSERT_EQ(fill_tree(mount.dir(), 1024, false).status, 0);
    }
    // Each call starts with an empty target file and replaces the one before, so figures from
    // out_image must be read before the next call. The disks are closed on return: the descriptor
    // handed back is good for its counts, not for its drive.
    auto copy = [&](const std::string& from, FileSystemKind from_kind, FileSystemKind kind) {
        shell("rm -f " + quote(out_image) + " && truncate -s 64M " + quote(out_image));
        auto src = testsupport::image_disk::open(from, 512, true);
        auto dst = testsupport::image_disk::open(out_image, 512, false);
        PartitionDescriptor source = range(src.get(), 0, 131072, from_kind);
        PartitionDescriptor out = range(dst.get(), 0, 131072);
        FormatParameters params;
        params.kind = kind;
        const EngineMessage* m = CopyPartition(&out, &source, &params, nullptr);
        EXPECT_EQ(m, nullptr) << m->text;
        return out;
    };
    // debugfs gives Blockcount in units of 512 bytes, so half of it is the number of 1 KiB blocks.
    // It includes the indirect blocks, which are freed with the journal: 4096 data and 17 indirect
    // blocks would show as 8226 and give 4113. The 12 is the length of the text searched for.
    const uint32_t journal_total =
        uint32_t(std::stoul(
            debugfs(ext3, "stat <8>").substr(debugfs(ext3, "stat <8>").find("Blockcount: ") + 12))) /
        2;
    // The copy that keeps its journal sets the free count which the copy without one is measured
    // against.
    const PartitionDescriptor kept = copy(ext3, kKindExt3, kKindExt3);
    const uint64_t free_kept = number(dumpe2fs(out_image), "Free blocks");
    EXPECT_EQ(e2fsck_verdict(out_image), "");

    const PartitionDescriptor dropped = copy(ext3, kKindExt3, kKindExt2);
    EXPECT_EQ(e2fsck_verdict(out_image), "");
    const std::string header = shell("dumpe2fs -h " + quote(out_image) + " 2>/dev/null").out;
    EXPECT_EQ(header.find("has_journal"), std::string::npos);
    EXPECT_EQ(header.find("Journal"), std::string::npos) << header;
    // The gain must show both in the volume as dumpe2fs reads it and in the descriptor the engine
    // filled in.
    EXPECT_EQ(number(dumpe2fs(out_image), "Free blocks"), free_kept + journal_total);
    EXPECT_EQ(dropped.blocks_free, kept.blocks_free + journal_total);
    {
        auto groups = shell("dumpe2fs " + quote(out_image) + " 2>/dev/null | grep -m1 'Inode table at'").out;
        // The first match belongs to group 0, whose table starts with inode 1. Inode 8 is
        // therefore the eighth slot, 7 * 128 = 896 bytes in, and must be cleared when the journal
        // goes.
        const uint64_t table = std::stoull(groups.substr(groups.find(" at ") + 4));
        EXPECT_EQ(read_file(out_image, table * 1024 + 7 * 128, 128), std::string(128, '\0')) << "inode 8";
    }

    copy(ext2, kKindExt2, kKindExt3);
    EXPECT_EQ(e2fsck_verdict(out_image), "");
    const std::string stat = debugfs(out_image, "stat <8>");
    std::vector<uint64_t> journal;
    const std::string list = stat.substr(stat.find("BLOCKS:"));
    // Numbers after a closing "):" or after a comma are block numbers; the ones inside the
    // brackets are positions in the file and are passed over. Data and indirect blocks go into one
    // list here.
    for (const auto& m : testsupport::all_matches(list, "(?:\\):|, )([0-9]+)(?:-([0-9]+))?")) {
        const uint64_t first = std::stoull(m[1]);
        const uint64_t last = !m[2].empty() ? std::stoull(m[2]) : first;
        for (uint64_t b = first; b <= last; ++b) journal.push_back(b);
    }
    ASSERT_FALSE(journal.empty()) << stat;
    // Data blocks ascend; the indirect blocks come first in block order.
    std::vector<uint64_t> sorted = journal;
    std::sort(sorted.begin(), sorted.end());
    // Two equal neighbours in the sorted list would mean one block used twice by the journal.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    const GroupRanges ranges = group_ranges(out_image);
    // No free range may begin between the journal's first and last block, so the journal leaves no
    // holes behind in the volume.
    for (const auto& fr : ranges.free)
        EXPECT_FALSE(fr.first < sorted.back() && fr.first > sorted.front()) << fr.first;
    {
        // The kernel has to accept the new journal and mount the volume as ext3, not fall back to
        // ext2. The write then makes it use the journal, and e2fsck looks at the volume again once
        // the mount's scope has ended.
        loop_mount mount(out_image, dir.file("mnt"));
        ASSERT_TRUE(mount.ok()) << mount.error();
        EXPECT_EQ(shell("grep " + quote(dir.file("mnt")) + " /proc/mounts | grep -c ext3").out, "1\n");
        ASSERT_EQ(shell("head -c 2000000 /dev/urandom > " + quote(dir.file("mnt") + "/written")).status, 0);
    }
    EXPECT_EQ(e2fsck_verdict(out_image), "");
}

TEST(Ext2RelocateIo, CancelsAndRefusals) {
    const SmallTree t(64 * kMiB, 100 * kMiB);
    const std::string &original = t.original, &image = t.image, &other = t.other;
    // cancel_after counts calls on the target disk, with 0 for no such trigger; code 0 stands for
    // success. A cancel in the middle of an overlapping move must not stop it, because by then
    // part of the source is overwritten and only finishing leaves a whole volume. 40 sectors are
    // just 20 KiB.
    struct Row {
        const char* what;
        bool same_disk;
        uint32_t begin, size, cancel_after;
        int code;
    } rows[] = {
        {"cancelled copy to another image", false, 0, 131072, 10, 34},
        {"cancel raised during an overlapping move", true, 4096, 131072, 0, 0},
        {"below the smallest volume", true, 0, 40, 0, 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        shell("cp --sparse=always " + quote(original) + " " + quote(image) + " && rm -f " + quote(other) +
              " && truncate -s 100M " + quote(other));
        auto src_inner = testsupport::image_disk::open(image, 512, false);
        testsupport::fault_disk src(*src_inner);
        auto dst_inner = testsupport::image_disk::open(other, 512, false);
        testsupport::fault_disk dst(*dst_inner);
        resizer::CancelFlag cancel{0};
        if (r.cancel_after) dst.cancel_after_calls(&cancel, r.cancel_after);
        // In place: the flag goes up with the first write of the move, after the
        // check has read the source.
        if (r.same_disk && r.code == 0) src.cancel_at_sector(&cancel, r.begin + 2 * 8192 + 1000);
        PartitionDescriptor source = range(&src, 0, 131072, kKindExt2);
        // The engine watches the same flag that the disks raise, so a cancel comes at a fixed
        // point of the run and not by timing.
        source.cancel = &cancel;
        PartitionDescriptor out = range(r.same_disk ? static_cast<simpledisk*>(&src) : &dst, r.begin, r.size);
        FormatParameters params;
        params.kind = kKindExt2;
        uint8_t changed = 0;
        const EngineMessage* m = CopyPartition(&out, &source, &params, &changed);
        // No message counts as code 0, which lets one comparison cover success and refusal.
        EXPECT_EQ(m ? m->code : 0, r.code);
        if (r.code != 0) {
            // The whole source image is compared, so a write anywhere on it would show. What a
            // cancelled copy left on the other disk is not looked at.
            EXPECT_EQ(shell("cmp " + quote(original) + " " + quote(image)).status, 0) << "source unchanged";
            EXPECT_EQ(changed, 0);
        } else {
            EXPECT_EQ(e2fsck_verdict(extract(image, uint64_t(r.begin) * 512, uint64_t(out.fs_size) * 512,
                                             t.dir.file("result.img"))),
                      "");
        }
    }
}

// A grow onto sectors that hold old bytes: the new groups' inode tables must
// read as zeros. The drive zeroes them itself (no table byte is sent as a
// write), and a drive that refuses to gets the zeros written: the two
// volumes are the same byte for byte.
TEST(Ext2RelocateIo, NewGroupsTablesZeroedByTheDrive) {
    if (const std::string why = loop_mount::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    register_ext2_kinds();
    testsupport::temp_dir dir;
    const std::string original = dir.file("volume.img");
    make_volume(original, 64 * kMiB, "-t ext3 " + plain_options(1024));
    {
        loop_mount mount(original, dir.file("fill"));
        ASSERT_TRUE(mount.ok()) << mount.error();
        ASSERT_EQ(fill_tree(mount.dir(), 1024, false).status, 0);
    }
    // Octal 245 is the byte 0xA5, so a table that is not cleared cannot pass for zeros by chance.
    // 64 + 36 = 100 MiB, or 204800 sectors, cover the growth to 200000.
    ASSERT_EQ(shell("head -c 36M /dev/zero | tr '\\0' '\\245' >> " + quote(original)).status, 0);
    Bound<Ext3fsProcessor> before(original);
    before.fs->Open();
    before.fs->ReadGroupDescriptors();
    // Groups from this number on exist only after the grow; the loops below look at their tables
    // alone.
    const uint32_t old_groups = before.fs->GroupCount;

    std::string volumes[2];
    // The flag doubles as the index: volumes[0] was zeroed by the drive, volumes[1] by writes.
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the drive refuses to zero" : "the drive zeroes");
        const std::string image = dir.file(refused ? "refused.img" : "zeroed.img");
        shell("cp " + quote(original) + " " + quote(image));
        auto inner = testsupport::image_disk::open(image, 512, false);
        testsupport::fault_disk disk(*inner);
        // Every sector of the target is set to fail, and to go on failing, so no zeroing request
        // can succeed wherever it starts.
        if (refused)
            for (uint32_t s = 0; s < 200000; ++s) disk.fail(disk_zero, s, testsupport::fault_disk::always);
        PartitionDescriptor source = range(&disk, 0, 131072, kKindExt3);
        PartitionDescriptor out = range(&disk, 0, 200000);
        FormatParameters params;
        params.kind = kKindExt3;
        uint8_t changed = 0;
        const EngineMessage* m = CopyPartition(&out, &source, &params, &changed);
        ASSERT_EQ(m, nullptr) << m->text;
        volumes[refused] =
            extract(image, 0, uint64_t(out.fs_size) * 512, dir.file(refused ? "r.img" : "z.img"));
        EXPECT_EQ(e2fsck_verdict(volumes[refused]), "");

        Bound<Ext3fsProcessor> grown(volumes[refused]);
        grown.fs->Open();
        grown.fs->ReadGroupDescriptors();
        const Ext2fsProcessor& p = *grown.fs;
        ASSERT_GT(p.GroupCount, old_groups);
        // One flag for each sector of the partition. As it starts at sector 0, a table block t has
        // the flags t * 2 and t * 2 + 1.
        std::vector<bool> table(200000, false);
        for (uint32_t g = old_groups; g < p.GroupCount; ++g) {
            const uint32_t t = p.GroupDescriptor(g).inode_table.get();
            const std::string bytes =
                read_file(volumes[refused], uint64_t(t) * 1024, size_t(p.InodeTableBlocks) * 1024);
            EXPECT_EQ(bytes.find_first_not_of('\0'), std::string::npos) << "group " << g;
            for (uint32_t s = t * 2; s < (t + p.InodeTableBlocks) * 2; ++s) table[s] = true;
        }
        // These count sectors, not calls, since the engine may split a table as it likes. The log
        // also holds the requests that failed, so `zeroed` is the same in both runs. As repeats
        // would add up, matching totals also rule out tables written twice over.
        uint32_t written = 0, zeroed = 0;
        for (const auto& c : disk.log())
            for (uint32_t s = c.lba; s < c.lba + c.count && s < table.size(); ++s)
                if (table[s]) {
                    written += c.op == disk_write;
                    zeroed += c.op == disk_zero;
                }
        const uint32_t table_sectors = uint32_t(std::count(table.begin(), table.end(), true));
        EXPECT_EQ(written, refused ? table_sectors : 0u);
        EXPECT_EQ(zeroed, table_sectors) << "every table run is offered to the drive";
    }
    // The same bytes but for the superblock copies' run-time stamps (mount
    // and write time, last check).
    std::string a = read_file(volumes[0], 0, 200000 * 512), b = read_file(volumes[1], 0, 200000 * 512);
    ASSERT_EQ(a.size(), b.size());
    // With 1 KiB blocks each superblock starts at a multiple of 1024, the primary at 1024 and the
    // copy of group 1 at 8193 * 1024. It is known by its magic number 0xEF53 at byte 56, low byte
    // first. The stamps are cleared in both strings only where both have it.
    for (size_t at = 0; at + 1024 <= a.size(); at += 1024)
        if (a.compare(at + 56, 2, "\x53\xEF") == 0 && b.compare(at + 56, 2, "\x53\xEF") == 0)
            for (size_t o : {44, 45, 46, 47, 48, 49, 50, 51, 64, 65, 66, 67}) a[at + o] = b[at + o] = 0;
    // A plain truth value keeps gtest from printing two strings of about 100 MB when they differ.
    EXPECT_TRUE(a == b);
}

// A relocation takes the directory and indirect blocks from the bytes its
// check read: with every one kept it reads none of them again, with a budget
// for ten only the rest, each once, and with none kept each once. The volume
// written is the same whatever was kept, and e2fsck passes it.
TEST(Ext2RelocateIo, DirectoryAndIndirectBlocksComeFromTheCheck) {
    if (const std::string why = loop_mount::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    if (shell("command -v setfattr").status != 0) GTEST_SKIP() << "needs setfattr (Debian package attr)";
    register_ext2_kinds();
    // Reads name exactly the blocks asked for; the clock and serials are fixed.
    struct Seams {
        // Each setter hands back the value it replaces. The destructor puts them back, also when a
        // fatal assertion leaves the test early. The + turns the lambda into the plain function
        // pointer the clock needs.
        uint32_t gap = SetReadThroughGap(0);
        TimestampClock clock = SetTimestampClock(+[]() -> uint32_t { return 1700000000; });
        ~Seams() {
            SetReadThroughGap(gap);
            SetTimestampClock(clock);
        }
    } seams;
    testsupport::temp_dir dir;
    const std::string original = dir.file("disk.img"), image = dir.file("work.img");
    make_partitioned_volume(dir.path(), original, 256 * kMiB, 64 * kMiB, "-t ext3 " + plain_options(1024),
                            1024);
    struct Shape {
        const char* what;
        uint32_t begin, size;
    };
    struct Row {
        const char* what;
        size_t budget;
    };
    for (const Shape shape :
         {Shape{"shrink", 2048, 60000}, Shape{"right by half a group", 2048 + 8192, 131072}}) {
        SCOPED_TRACE(shape.what);
        std::vector<std::string> results;
        // The budgets are in bytes: the default limit of a fresh KeptBlocks, then 10 * 1024 for
        // ten blocks of 1 KiB, then none.
        for (const Row row : {Row{"every block kept", KeptBlocks{}.byte_limit},
                              Row{"ten blocks kept", 10 * 1024}, Row{"none kept", 0}}) {
            SCOPED_TRACE(row.what);
            shell("cp --sparse=always " + quote(original) + " " + quote(image));
            auto inner = testsupport::image_disk::open(image, 512, false);
            testsupport::fault_disk disk(*inner);
            // The two processors are driven directly here, because the budget has to be set before
            // the check and the log cleared between planning and copying.
            Ext3fsProcessor src;
            src.Init(&disk, 512, kPartitionBegin, 131072, nullptr, nullptr, nullptr);
            src.Open();
            // Both settings must be in place before Check, which is where the blocks are read and
            // kept.
            src.kept_blocks.byte_limit = row.budget;
            src.copy_follows = true;
            src.Check(false, false, nullptr);
            // The directory and indirect blocks, and which of them were kept.
            std::vector<uint32_t> named;
            uint32_t kept = 0;
            // This has to be counted before the copy, which leaves nothing in kept_blocks.
            for (uint32_t b = 0; b < src.blocks; ++b)
                if (src.BlockBitmap2.Test(b)) {
                    named.push_back(b);
                    kept += src.kept_blocks.Find(b, src.sectors_written) != nullptr;
                }
            // With ten blocks or fewer the budget for ten would keep them all, and the middle row
            // would test nothing of its own.
            ASSERT_GT(named.size(), 10u);
            EXPECT_EQ(kept, std::min<size_t>(named.size(), row.budget / 1024));

            Ext3fsProcessor dst;
            dst.Init(&disk, 512, shape.begin, shape.size, nullptr, nullptr, nullptr);
            FormatParameters params;
            params.kind = kKindExt3;
            dst.Plan(params, &src);
            // The reads of the check and the plan are dropped, so what is counted below was read
            // by the copy alone.
            disk.clear_log();
            dst.Copy(src);
            std::map<uint32_t, uint32_t> reads;  // source block: reads that touched it
            for (const auto& c : disk.log()) {
                if (c.op != disk_read && c.op != disk_read_quiet) continue;
                // The read is cut to the source volume. For a volume at 2048, a read of 12 sectors
                // from 2040 becomes 2048 to 2051, which is blocks 0 and 1. One wholly outside
                // leaves lo at or above hi, and the loop does not run.
                const uint64_t lo = std::max<uint64_t>(c.lba, src.start);
                const uint64_t hi =
                    std::min<uint64_t>(uint64_t(c.lba) + c.count, uint64_t(src.start) + src.fs_size);
                for (uint64_t s = lo; s < hi; s += src.block) ++reads[uint32_t((s - src.start) / src.block)];
            }
            uint32_t read_again = 0;
            for (uint32_t b : named) {
                EXPECT_LE(reads[b], 1u) << "block " << b;
                read_again += reads[b];
            }
            // Together with the limit of one read each, this sum means that exactly the blocks not
            // kept were read again.
            EXPECT_EQ(read_again, named.size() - kept);
            EXPECT_EQ(src.kept_blocks.Count(), 0u) << "nothing kept past the copy";
            const std::string result = extract(image, uint64_t(dst.start) * 512, uint64_t(dst.fs_size) * 512,
                                               dir.file("result.img"));
            EXPECT_EQ(e2fsck_verdict(result), "");
            // The hash covers the whole disk image, so stray writes outside the new volume would
            // differ too. The fixed clock is what makes equal hashes possible.
            results.push_back(shell("sha256sum < " + quote(image)).out);
        }
        ASSERT_EQ(results.size(), 3u);
        // The run that kept nothing is the yardstick for the two others of the same shape.
        EXPECT_EQ(results[0], results[2]);
        EXPECT_EQ(results[1], results[2]);
    }
}

// A layout of so few inodes a group that the reserved inodes, and the first
// ones after them, lie in more than one group's inode table.
TEST(Ext2RelocateIo, ReservedInodesRunningIntoTheNextGroupsKeepTheTree) {
    // 22 MiB are 45056 sectors, the source's size below. The file's 24 MiB leave room for the row
    // that grows by 272 sectors.
    const SmallTree t(22 * kMiB, 24 * kMiB);
    // SmallTree only names this file; truncate creates it here.
    ASSERT_EQ(shell("truncate -s 24M " + quote(t.other)).status, 0);
    struct Row {
        const char* what;
        bool other_disk;
        uint32_t size;
    } rows[] = {
        {"grow in place", false, 45328},
        {"shrink in place", false, 40000},
        {"copy to another disk", true, 45056},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(shell("cp --sparse=always " + quote(t.original) + " " + quote(t.image)).status, 0);
        auto disk = testsupport::image_disk::open(t.image, 512, false);
        auto disk2 = testsupport::image_disk::open(t.other, 512, false);
        PartitionDescriptor source = range(disk.get(), 0, 45056, kKindExt2);
        PartitionDescriptor out = range(r.other_disk ? disk2.get() : disk.get(), 0, r.size);
        FormatParameters params{};
        params.kind = kKindExt2;
        // The largest value possible asks for one inode to so many bytes that only the number of
        // used inodes sets the size of the tables.
        params.inode_bytes = 0xFFFFFFFF;  // as few inodes as the used ones need
        const EngineMessage* m = CopyPartition(&out, &source, &params, nullptr);
        ASSERT_EQ(m, nullptr) << m->text;
        const std::string result = extract(r.other_disk ? t.other : t.image, 0, uint64_t(out.fs_size) * 512,
                                           t.dir.file("result.img"));
        // Ext2 reserves inodes 1 to 10. With fewer than 11 a group, inode 11 cannot lie in the
        // first group: at 8 a group, inodes 9 to 16 are in the second, so even reserved ones cross
        // over.
        EXPECT_LT(number(dumpe2fs(result), "Inodes per group"), 11u) << "the layout this test is about";
        EXPECT_EQ(e2fsck_verdict(result), "");
        // The contents are compared with the host files they were written from, since e2fsck would
        // not notice a file holding another file's data.
        for (const auto& [file, from] : {std::pair{"services", "/etc/services"}, {"d/passwd", "/etc/passwd"}})
            EXPECT_TRUE(debugfs(result, std::string("cat ") + file) == shell(std::string("cat ") + from).out)
                << file << " differs";
    }
}

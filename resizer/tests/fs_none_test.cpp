/*
 * Runs the raw sector copier, first on its own through Plan and LoadDescriptor, then through the
 * engine calls that copy, format, back up, fix up and list used blocks. The fixture registers the
 * copier for kind 0, and partitions are descriptors laid over image files in a temporary
 * directory. A typical test fills an image with non-zero bytes, snapshots the file, runs one
 * engine call and compares the file with the snapshot, both inside and outside the target range.
 * The later tests put real FAT32 and NTFS volumes on the image, so that outside checkers can judge
 * the patched boot sectors. Those tests skip themselves when the mkfs tools fail.
 */
#include "resizer/fsnone/fs_none.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "resizer/generic/iface.h"
#include "resizer/library/array.h"
#include "resizer/library/bitmap.h"
#include "resizer/testsupport/failure.h"
#include "resizer/testsupport/file_bytes.h"
#include "resizer/testsupport/factory_override.h"
#include "resizer/testsupport/fake_snapshot_source.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace resizer {
namespace {

using testsupport::image_disk;

std::unique_ptr<FSProcessor> MakeRaw() { return std::make_unique<NoFSProcessor>(); }

using testing::FailureOf;

// Reads the image file by its path rather than through the disk object, so taking a snapshot adds
// nothing to the transfer log or the cancel count of a wrapping disk.
std::vector<std::uint8_t> Bytes(const std::string& path) { return resizer::testing::FileBytes(path); }

// Fills sectors [first, first + count) of a disk with bytes that differ per
// sector and per position, never zero.
void Fill(image_disk& disk, std::uint32_t first, std::uint32_t count, std::uint8_t salt) {
    std::vector<std::uint8_t> buf(std::size_t{count} * disk.sector_size);
    // The remainder by 255 plus 1 keeps each byte in 1 to 255, so a zero found later can only come
    // from erasing or padding. The term 13 per sector makes a sector copied to the wrong place
    // differ from its neighbour.
    for (std::size_t i = 0; i < buf.size(); ++i)
        buf[i] = static_cast<std::uint8_t>(((i / disk.sector_size + first) * 13 + i % 251 + salt) % 255 + 1);
    std::uint32_t done = 0;
    // A failed assertion here returns from this helper only; the calling test goes on with the
    // failure recorded.
    ASSERT_TRUE(disk.transfer(disk_write, first, buf.data(), count, done));
}

// The descriptor holds a plain pointer, so the disk must outlive it. Fields not set here, among
// them fs and fs_size, keep their defaults until the test or the engine sets them.
PartitionDescriptor Region(simpledisk* disk, std::uint32_t begin, std::uint32_t size) {
    PartitionDescriptor d;
    d.drive = disk;
    d.sector_size = disk->sector_size;
    d.begin = begin;
    d.size = size;
    return d;
}

// The override must be in place before an engine call looks up kind 0, and it lasts as long as the
// fixture. Images are locals of the test bodies, so they are closed before the directory member is
// destroyed.
struct RawEngine : ::testing::Test {
    testsupport::temp_dir dir;
    testing::ScopedFactoryOverride raw{0, &MakeRaw};
    FormatParameters params;  // kind 0
    std::uint8_t changed = 0;
};

TEST_F(RawEngine, PlanSizesTheCopyToTheSource) {
    // Sizes are in sectors of their own disk, so the need is converted and rounded up: 1001
    // sectors of 512 bytes take 1001 / 4 = 250.25, hence 251 sectors of 2048, and 250 are refused.
    // In the rows with 1024 and 1536 there is ample room; the sector ratio alone is the reason for
    // refusal.
    const struct {
        std::uint32_t dst_sector, src_sector, dst_size, src_size, block;
        const EngineMessage* error;
        std::uint32_t fs_size;
    } rows[] = {
        {512, 512, 2000, 1000, 0, nullptr, 1000},
        {512, 512, 999, 1000, 0, &msg::ResizeImpossible, 0},
        {2048, 512, 251, 1001, 0, nullptr, 251},
        {2048, 512, 250, 1001, 0, &msg::ResizeImpossible, 0},
        {512, 2048, 400, 100, 0, nullptr, 400},
        {512, 2048, 399, 100, 0, &msg::ResizeImpossible, 0},
        {1536, 1024, 100, 10, 0, &msg::ResizeImpossible, 0},  // sizes that do not divide
        {1024, 1536, 100, 10, 0, &msg::ResizeImpossible, 0},
        {512, 512, 2000, 1000, 1, nullptr, 1000},
        {512, 512, 2000, 1000, 2, &msg::FormatImpossible, 0},
    };
    for (const auto& r : rows) {
        NoFSProcessor src, dst;
        src.Init(nullptr, r.src_sector, 0, r.src_size, nullptr, nullptr, nullptr);
        dst.Init(nullptr, r.dst_sector, 64, r.dst_size, nullptr, nullptr, nullptr);
        FormatParameters p;
        p.block = static_cast<std::uint8_t>(r.block);
        // With the target beginning at sector 64, a base of 4 leaves 64 - 4 = 60 hidden sectors.
        p.hidden_base = 4;
        // The helper gives the address of the thrown message, or null when the call succeeds.
        // Comparing addresses tells errors apart without relying on their wording.
        const EngineMessage* m = FailureOf([&] { dst.Plan(p, &src); });
        EXPECT_EQ(m, r.error) << r.dst_sector << "<-" << r.src_sector << " " << r.dst_size;
        if (!m) {
            EXPECT_EQ(dst.fs_size, r.fs_size);
            EXPECT_EQ(dst.blocks, r.fs_size);
            EXPECT_EQ(dst.hidden, 60u);
        }
    }
    // Without a source: the whole range, or one sector when minimal.
    NoFSProcessor fresh;
    fresh.Init(nullptr, 512, 0, 300, nullptr, nullptr, nullptr);
    fresh.Plan(params, nullptr);
    EXPECT_EQ(fresh.fs_size, 300u);
    EXPECT_EQ(fresh.blocks_free, 300u);
    // The same processor is planned a second time, so the new plan has to replace the 300 sectors
    // of the first one.
    params.minimal = 1;
    fresh.Plan(params, nullptr);
    EXPECT_EQ(fresh.fs_size, 1u);
    EXPECT_EQ(fresh.dirs, 0u);
}

TEST_F(RawEngine, LoadDescriptorTakesThePartition) {
    const struct {
        std::uint32_t size, sector;
        int fs;
        bool ok;
        std::uint8_t patch;
    } rows[] = {
        {100, 512, 0, true, 0}, {100, 512, 4, true, 1}, {100, 512, 5, true, 1}, {100, 512, 6, true, 1},
        {100, 512, 3, true, 0}, {0, 512, 0, false, 0},  {100, 0, 0, false, 0},
    };
    // Kinds 4, 5 and 6 ask for the boot sector to be patched after a raw copy, while 0 and 3 do
    // not. A zero size or a zero sector size is refused, since neither describes a range that can
    // be copied.
    for (const auto& r : rows) {
        PartitionDescriptor d;
        d.size = r.size;
        d.fs_size = 7;  // the recorded file system is not what a raw copy covers
        d.sector_size = r.sector;
        d.fs = r.fs;
        NoFSProcessor p;
        const EngineMessage* m = FailureOf([&] { p.LoadDescriptor(d); });
        EXPECT_EQ(m, r.ok ? nullptr : &msg::NoFsInvalidPartitionInfo);
        if (r.ok) {
            EXPECT_EQ(p.fs_size, r.size);
            EXPECT_EQ(p.blocks, r.size);
            EXPECT_EQ(p.patch_boot, r.patch);
        }
    }
}

TEST_F(RawEngine, CopiesBetweenSectorSizes) {
    auto small = image_disk::create(dir.file("small.img"), 1001, 512);
    auto big = image_disk::create(dir.file("big.img"), 300, 2048);
    Fill(*small, 0, 1001, 1);
    Fill(*big, 0, 300, 2);
    const auto small_before = Bytes(small->path());
    const auto big_before = Bytes(big->path());

    PartitionDescriptor src = Region(small.get(), 0, 1001);
    src.fs = 0;
    const std::uint32_t written = big->write_counter;
    PartitionDescriptor out = Region(big.get(), 0, 300);
    ASSERT_EQ(CopyPartition(&out, &src, &params, &changed), nullptr);
    // 1001 x 512 = 512512 bytes fill 250 big sectors and a quarter of another. The file system
    // therefore covers 251, and the remaining 514048 - 512512 = 1536 bytes of the last one must be
    // zero rather than leftovers of the old contents.
    EXPECT_EQ(out.fs_size, 251u);
    EXPECT_EQ(big->write_counter - written, 251u);
    auto after = Bytes(big->path());
    EXPECT_TRUE(std::equal(small_before.begin(), small_before.end(), after.begin()));
    EXPECT_TRUE(
        std::all_of(after.begin() + 1001 * 512, after.begin() + 251 * 2048, [](auto b) { return b == 0; }));
    // Sectors from 251 up lie inside the target partition but outside the copied data, so they
    // must keep their old bytes.
    EXPECT_TRUE(std::equal(after.begin() + 251 * 2048, after.end(), big_before.begin() + 251 * 2048));

    // Back: four destination sectors per source sector.
    auto again = image_disk::create(dir.file("again.img"), 1004, 512);
    PartitionDescriptor from_big = Region(big.get(), 0, 251);
    PartitionDescriptor to_small = Region(again.get(), 0, 1004);
    ASSERT_EQ(CopyPartition(&to_small, &from_big, &params, &changed), nullptr);
    EXPECT_EQ(to_small.fs_size, 1004u);
    auto back = Bytes(again->path());
    EXPECT_TRUE(std::equal(back.begin(), back.end(), after.begin()));
    // One sector short of the 251 x 4 = 1004 needed. Starting at sector 1 keeps the range within
    // the image, so the size is the only thing wrong.
    to_small.size = 1003;
    to_small.begin = 1;
    EXPECT_EQ(CopyPartition(&to_small, &from_big, &params, &changed), &msg::ResizeImpossible);
}

TEST_F(RawEngine, OverlappingCopyIgnoresCancelOtherDiskStops) {
    auto image = image_disk::create(dir.file("one.img"), 30000);
    Fill(*image, 0, 30000, 3);
    testsupport::fault_disk disk(*image);
    resizer::CancelFlag cancel{0};
    const auto before = Bytes(image->path());

    // 20000 sectors moved up by 10000 on one disk: the cancel set at the
    // first transfer is not looked at.
    disk.cancel_after_calls(&cancel, 1);
    // Source 0 to 19999 and target 10000 to 29999 share half their sectors. Stopping such a move
    // midway would leave a source already partly overwritten and a target not yet complete, which
    // is why a cancel has to be ignored here.
    PartitionDescriptor src = Region(&disk, 0, 20000);
    src.cancel = &cancel;
    PartitionDescriptor out = Region(&disk, 10000, 20000);
    out.cancel = &cancel;
    ASSERT_EQ(CopyPartition(&out, &src, &params, &changed), nullptr);
    // The flag was raised during the copy and is still set afterwards, which shows that the copy
    // ran to its end in spite of it.
    EXPECT_EQ(cancel.load(), 1);
    auto moved = Bytes(image->path());
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 20000 * 512, moved.begin() + 10000 * 512));
    EXPECT_EQ(changed, 0);

    // Onto another disk the next transfer stops with code 34.
    auto other = image_disk::create(dir.file("two.img"), 30000);
    // The flag is still 1 from the first half. It has to be lowered, and the log emptied, before
    // the hook is armed again, or the copy would start out cancelled and the count below would
    // include old transfers.
    cancel = 0;
    disk.clear_log();
    disk.cancel_after_calls(&cancel, 1);
    src.drive = &disk;
    PartitionDescriptor elsewhere = Region(other.get(), 0, 30000);
    const auto source_before = Bytes(image->path());
    EXPECT_EQ(CopyPartition(&elsewhere, &src, &params, &changed), &msg::Canceled);
    // One transfer reached the source disk, the read that raised the flag. The cancel is noticed
    // before the data goes out, so the target has seen no write.
    EXPECT_EQ(disk.log().size(), 1u);
    EXPECT_EQ(other->write_counter, 0u);
    EXPECT_EQ(Bytes(image->path()), source_before);
}

TEST_F(RawEngine, MovesBothWaysKeepTheData) {
    // Chunks are 8192 sectors: 40960 sectors moved by 10, by one chunk and
    // a sector, and down by 10.
    auto image = image_disk::create(dir.file("move.img"), 60000);
    Fill(*image, 0, 60000, 4);
    // Each row starts where the one before it ended: 1000, 1010, 9203, 9193. The direction of
    // copying matters: moving up by 10 from the front, the first chunk would be written to 1010
    // through 9201 and destroy sectors 9192 to 9201 before they were read.
    const struct { std::uint32_t from, to; } rows[] = {{1000, 1010}, {1010, 1010 + 8193}, {9203, 9193}};
    std::uint32_t from = 1000;
    for (const auto& r : rows) {
        ASSERT_EQ(r.from, from);
        const auto before = Bytes(image->path());
        PartitionDescriptor src = Region(image.get(), r.from, 40960);
        PartitionDescriptor out = Region(image.get(), r.to, 40960);
        ASSERT_EQ(CopyPartition(&out, &src, &params, &changed), nullptr);
        const auto after = Bytes(image->path());
        ASSERT_TRUE(std::equal(before.begin() + r.from * 512ull, before.begin() + (r.from + 40960ull) * 512,
                               after.begin() + r.to * 512ull))
            << r.from << "->" << r.to;
        // The two bounds enclose source and target together; for the first row they are sectors
        // 1000 and 41970. Bytes outside them must not change, while the part of the source that
        // the target does not cover is left unchecked.
        const std::uint64_t low = std::min(r.from, r.to) * 512ull;
        const std::uint64_t high = (std::max(r.from, r.to) + 40960ull) * 512;
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + low, after.begin()));
        EXPECT_TRUE(std::equal(before.begin() + high, before.end(), after.begin() + high));
        from = r.to;
    }
}

TEST_F(RawEngine, FormatErasesTheSignatureAreas) {
    // The head area is 68 KiB whatever the sector size: 136 x 512 = 34 x 2048 = 69632 bytes. It is
    // cut to the partition when that is smaller, and the last sector is erased as well if the head
    // has not reached it, so 137 sectors are erased completely. A minimal format clears one
    // sector.
    const struct {
        std::uint32_t sector, size;
        bool minimal;
        std::uint32_t head, tail;
    } rows[] = {
        {512, 1000, false, 136, 1}, {2048, 1000, false, 34, 1}, {512, 100, false, 100, 0},
        {512, 137, false, 136, 1},  {512, 1000, true, 1, 0},
    };
    for (const auto& r : rows) {
        auto disk = image_disk::create(dir.file("f.img"), r.size + 20, r.sector);
        Fill(*disk, 0, r.size + 20, 5);
        const auto before = Bytes(disk->path());
        // Ten sectors are left free on either side of the partition, and the loop below checks
        // them too, so an erase that runs over either end is caught.
        PartitionDescriptor out = Region(disk.get(), 10, r.size);
        FormatParameters p;
        p.minimal = r.minimal;
        ASSERT_EQ(FormatPartition(&out, &p), nullptr);
        const auto after = Bytes(disk->path());
        for (std::uint32_t s = 0; s < r.size + 20; ++s) {
            // For 1000 sectors of 512 bytes this holds for sectors 10 to 145 and for sector 1009.
            // Since the fill has no zero bytes, a sector cannot pass as both erased and unchanged.
            const bool erased =
                (s >= 10 && s < 10 + r.head) || (r.tail && s >= 10 + r.size - r.tail && s < 10 + r.size);
            const auto at = after.begin() + std::size_t{s} * r.sector;
            const bool zero = std::all_of(at, at + r.sector, [](auto b) { return b == 0; });
            const bool same = std::equal(at, at + r.sector, before.begin() + std::size_t{s} * r.sector);
            ASSERT_TRUE(erased ? zero : same) << r.sector << "/" << r.size << " sector " << s;
        }
    }
}

// Kept at namespace scope because the progress callback is a plain function without a context
// argument. The entries are not cleared here, so they stay after the backup test that records
// them.
std::vector<std::pair<std::uint32_t, std::uint32_t>> g_progress;
void Record(std::uint32_t done, std::uint32_t total) { g_progress.push_back({done, total}); }

TEST_F(RawEngine, BackupFixupAndUsedBlocks) {
    auto image = image_disk::create(dir.file("b.img"), 20000);
    Fill(*image, 0, 20000, 6);
    auto backup = image_disk::create(dir.file("backup.img"), 20000);
    PartitionDescriptor d = Region(image.get(), 100, 17000);
    d.fs = 0;
    // The backup takes the partition, not the disk: source sector 100 lands in sector 0 of the
    // backup image.
    BackupPartition(&d, backup.get(), &Record);
    const auto source = Bytes(image->path());
    const auto copy = Bytes(backup->path());
    EXPECT_TRUE(std::equal(source.begin() + 100 * 512, source.begin() + 17100 * 512, copy.begin()));
    ASSERT_FALSE(g_progress.empty());
    EXPECT_EQ(g_progress.front(), std::make_pair(0u, 17000u));
    EXPECT_EQ(g_progress.back(), std::make_pair(17000u, 17000u));
    for (std::size_t i = 1; i < g_progress.size(); ++i)
        EXPECT_LE(g_progress[i - 1].first, g_progress[i].first);

    // A raw copy of a FAT16 volume gets its boot fields from the fix-up.
    image->geometry.head = 254;
    image->geometry.sector = 32;
    std::vector<std::uint8_t> boot(512, 0x11);
    std::uint32_t done = 0;
    ASSERT_TRUE(image->transfer(disk_write, 100, boot.data(), 1, done));
    d.fs = 5;
    FormatParameters p;
    p.hidden_base = 40;
    p.keep_boot = 1;
    // With keep_boot set the fix-up must leave the sector byte for byte as it was. Running this
    // case first lets the second call start from the same uniform sector.
    FixupPartition(&d, &p);
    std::vector<std::uint8_t> sector(512);
    ASSERT_TRUE(image->transfer(disk_read, 100, sector.data(), 1, done));
    EXPECT_EQ(sector, boot);
    p.keep_boot = 0;
    FixupPartition(&d, &p);
    ASSERT_TRUE(image->transfer(disk_read, 100, sector.data(), 1, done));
    EXPECT_EQ(le16(&sector[24]), 32);
    EXPECT_EQ(le16(&sector[26]), 255);
    // The partition starts at 100 and the base is 40, so 60 is stored. Bytes 24 to 31 hold sectors
    // per track, heads and this start; the two comparisons below show that nothing else in the
    // sector was touched.
    EXPECT_EQ(le32(&sector[28]), 60u);
    EXPECT_TRUE(std::equal(sector.begin(), sector.begin() + 24, boot.begin()));
    EXPECT_TRUE(std::equal(sector.begin() + 32, sector.end(), boot.begin() + 32));

    testing::FakeSnapshotSource snapshot(*image);
    PartitionDescriptor whole;
    whole.drive = &snapshot;
    PackedArray map;
    Bitmap bits;
    // A raw copy knows nothing of free space, so each sector of the source counts as used and the
    // map is reduced to a single zero entry. The descriptor gets its fs_size from this call, as
    // the test sets no size.
    GetUsedBlocks(&whole, &map, &bits);
    EXPECT_EQ(map.count(), 1u);
    EXPECT_EQ(map.Get(0), 0u);
    EXPECT_EQ(bits.count(), 20000u);
    for (std::uint32_t i = 0; i < 20000; ++i) ASSERT_TRUE(bits.Test(i));
    using Start = testing::FakeSnapshotSource::Start;
    EXPECT_EQ(snapshot.starts, (std::vector<Start>{{0, 1, 20000, std::nullopt}}));
    EXPECT_EQ(whole.fs_size, 20000u);
}

// A FAT32 volume moved raw: its backup boot sector moves with it and gets
// the same geometry and absolute start as the primary, so that the checker
// finds the two alike.
TEST_F(RawEngine, BootCopyFollowsAFat32Volume) {
    const std::string path = dir.file("fat.img");
    // The tool counts in blocks of 1 KiB, so 40000 of them give the 80000 sectors of 512 bytes
    // used below.
    auto make = testsupport::run_command({"mkfs.fat", "-F", "32", "-C", path, "40000"});
    if (make.status != 0) GTEST_SKIP() << "mkfs.fat unavailable";
    auto volume = Bytes(path);
    auto image = image_disk::create(dir.file("disk.img"), 80000 + 8192);
    std::uint32_t done = 0;
    ASSERT_TRUE(image->transfer(disk_write, 0, volume.data(), 80000, done));
    image->geometry.head = 254;
    image->geometry.sector = 63;

    const struct {
        bool boot_there;
        std::uint32_t expected_copy;
    } rows[] = {{true, 8192 + 6}, {false, 0}};
    for (const auto& r : rows) {
        // Written afresh in each round, because the target at 8192 overlaps the source and the
        // first copy has overwritten most of it.
        ASSERT_TRUE(image->transfer(disk_write, 0, volume.data(), 80000, done));
        if (!r.boot_there) {
            // With sector 6 blanked there is no boot sector to follow, and the engine must report
            // 0 instead of a moved position.
            std::vector<std::uint8_t> zero(512);
            ASSERT_TRUE(image->transfer(disk_write, 6, zero.data(), 1, done));
        }
        PartitionDescriptor src = Region(image.get(), 0, 80000);
        src.fs = 6;
        src.boot_copies[0] = 6;
        PartitionDescriptor out = Region(image.get(), 8192, 80000);
        FormatParameters p;
        p.hidden_base = 0;
        ASSERT_EQ(CopyPartition(&out, &src, &p, &changed), nullptr);
        EXPECT_EQ(out.boot_copies[0], r.expected_copy);
        if (!r.boot_there) continue;
        std::vector<std::uint8_t> primary(512), backup(512);
        ASSERT_TRUE(image->transfer(disk_read, 8192, primary.data(), 1, done));
        ASSERT_TRUE(image->transfer(disk_read, 8192 + 6, backup.data(), 1, done));
        EXPECT_EQ(le16(&primary[24]), 63);
        EXPECT_EQ(le16(&primary[26]), 255);
        EXPECT_EQ(le32(&primary[28]), 8192u);
        EXPECT_EQ(primary, backup);

        const std::string cut = dir.file("cut.img");
        // The checker expects the volume at the start of its file, so the target range is cut out
        // first. The two iflag options make skip and count byte values, which allows a block size
        // of 64 KiB.
        auto dd = testsupport::run_command(
            {"dd", "if=" + image->path(), "of=" + cut, "bs=64K", "iflag=skip_bytes,count_bytes",
             "skip=" + std::to_string(8192 * 512), "count=" + std::to_string(80000 * 512), "status=none"});
        ASSERT_EQ(dd.status, 0);
        // The option -n forbids repairs, so the status reflects the volume as copied, and -v
        // prints the hidden sector count that is searched for below.
        auto fsck = testsupport::run_command({"fsck.fat", "-vn", cut});
        EXPECT_EQ(fsck.status, 0) << fsck.out;
        EXPECT_NE(fsck.out.find("8192 hidden sectors"), std::string::npos) << fsck.out;
        EXPECT_EQ(fsck.out.find("differ"), std::string::npos) << fsck.out;
    }
}

// A volume taken over where it lies (a lost partition restored) or copied
// raw to a new place, over itself or apart: the boot sector gets the disk's
// geometry and its start, and the file system's copy of it (NTFS after its
// last sector or in its partition's last sector, FAT32 at sector 6) gets the
// same while the two were alike, so
// that the checkers find them equal; an NTFS volume copied into a larger
// range gets it in the range's last sector too, where its checker looks for
// it. A copy that already differed is left as it was.
TEST_F(RawEngine, TakeOverAndRawCopyPatchTheBootSectorCopy) {
    const std::string ntfs = dir.file("n.img"), fat = dir.file("f.img");
    // The NTFS volume is made with 16 heads and a start of 0, so finding 255 heads and the new
    // start afterwards proves that the boot sector was patched and not merely copied.
    if (testsupport::run_command(
            {"sh", "-c",
             "truncate -s $((20000*512)) " + ntfs + " && mkntfs -F -q -Q -s 512 -p 0 -H 16 -S 63 " + ntfs +
                 " >/dev/null 2>&1 && mkfs.fat -F 32 -C " + fat + " 40000 >/dev/null 2>&1"})
            .status != 0)
        GTEST_SKIP() << "mkntfs or mkfs.fat unavailable";
    const struct {
        const char* what;
        const std::string& volume;
        int fs;
        // The copy's position counts from the start of the volume. An NTFS volume of 20000 sectors
        // has it at 19999, and one held in 20100 sectors at 20099.
        std::uint32_t sectors, copy;  // the volume's sectors and where its boot copy lies
        bool copy_alike;
        std::uint32_t to;         // where the copy goes
        std::uint32_t range = 0;  // the sectors it goes into, when more than the volume's
        std::uint32_t held = 0;   // the sectors it comes from, when more than the volume's
    } rows[] = {
        {"ntfs", ntfs, 4, 20000, 19999, true, 2048},
        {"ntfs, copy differs", ntfs, 4, 20000, 19999, false, 2048},
        {"fat32", fat, 6, 80000, 6, true, 2048},
        {"fat32, copy differs", fat, 6, 80000, 6, false, 2048},
        {"ntfs copied apart", ntfs, 4, 20000, 19999, true, 30000},
        {"ntfs copied apart, copy differs", ntfs, 4, 20000, 19999, false, 30000},
        {"ntfs moved up over itself", ntfs, 4, 20000, 19999, true, 3000},
        {"fat32 copied apart", fat, 6, 80000, 6, true, 90000},
        {"ntfs copied apart into a larger range", ntfs, 4, 20000, 19999, true, 30000, 20561},
        {"ntfs copied apart into a larger range, copy differs", ntfs, 4, 20000, 19999, false, 30000, 20561},
        {"ntfs moved up over itself into a larger range", ntfs, 4, 20000, 19999, true, 3000, 20561},
        // A volume grown or shrunk in its partition keeps its copy in the
        // partition's last sector, past the sector its count names.
        {"ntfs with its copy in its range's last sector, copied apart", ntfs, 4, 20000, 20099, true, 30000, 0, 20100},
        {"ntfs with its copy in its range's last sector, moved down over itself", ntfs, 4, 20000, 20099, true, 1000,
         0, 20100},
        {"ntfs with its copy in its range's last sector, moved up over itself", ntfs, 4, 20000, 20099, true, 3000, 0,
         20100},
        {"ntfs with its copy in its range's last sector, copy differs", ntfs, 4, 20000, 20099, false, 30000, 0,
         20100},
    };
    // The source always starts at sector 2048, so a target of 2048 means taking the volume over in
    // place. A target of 3000 overlaps the source, which ends at 22048 or later, and 30000 lies
    // clear of it.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        constexpr std::uint32_t from = 2048;
        const std::uint32_t start = r.to;
        auto volume = Bytes(r.volume);
        ASSERT_EQ(volume.size(), std::size_t{r.sectors} * 512);
        const std::uint32_t held = std::max(r.held, r.sectors);
        if (held > r.sectors) {
            // The copy after the counted sectors is gone; the range's last
            // sector holds it.
            std::fill(volume.end() - 512, volume.end(), 0);
            volume.resize(std::size_t{held} * 512);
            // The iterators are taken again after the resize, which may have moved the buffer. For
            // 20100 sectors held, the boot sector goes to sector 20099 and the 99 sectors before
            // it stay zero.
            std::copy_n(volume.begin(), 512, volume.end() - 512);
        }
        // The changed byte lies outside bytes 24 to 31, so the two sectors differ by more than the
        // fields the patch rewrites.
        if (!r.copy_alike) volume[std::size_t{r.copy} * 512 + 3] ^= 0x20;  // the OEM name
        const std::uint32_t range = std::max(r.range, held);
        // The image must reach past both ranges, so its size follows the higher start. Moving down
        // to 1000 with 20100 sectors, for instance, still needs 2048 + 20100.
        auto image = image_disk::create(dir.file("disk.img"), std::max(from, start) + range);
        image->geometry.head = 254;
        image->geometry.sector = 63;
        std::uint32_t done = 0;
        ASSERT_TRUE(image->transfer(disk_write, from, volume.data(), held, done));
        PartitionDescriptor src = Region(image.get(), from, held);
        src.fs = r.fs;
        PartitionDescriptor out = Region(image.get(), start, range);
        FormatParameters p;
        p.hidden_base = 0;
        ASSERT_EQ(CopyPartition(&out, &src, &p, &changed), nullptr);
        std::vector<std::uint8_t> primary(512), copy(512), last(512);
        ASSERT_TRUE(image->transfer(disk_read, start, primary.data(), 1, done));
        ASSERT_TRUE(image->transfer(disk_read, start + r.copy, copy.data(), 1, done));
        ASSERT_TRUE(image->transfer(disk_read, start + range - 1, last.data(), 1, done));
        // Past the volume nothing else is written.
        if (range > held) {
            // In a larger range this sector lies beyond the source as well: 3000 + 20561 - 1 =
            // 23560, while the source ends at 22048. It can therefore hold a boot sector only if
            // the engine wrote one there, and stays zero if the copies differed.
            EXPECT_EQ(last, r.copy_alike ? primary : std::vector<std::uint8_t>(512));
        }
        EXPECT_EQ(le32(&primary[28]), start);
        EXPECT_EQ(le16(&primary[26]), 255);
        if (r.copy_alike) {
            EXPECT_EQ(copy, primary);
        } else {
            // Compared with the buffer after its byte was flipped, so the differing copy must have
            // travelled along with the data without being patched. The checkers are skipped for it
            // because they look for two equal sectors.
            EXPECT_TRUE(std::equal(copy.begin(), copy.end(), volume.begin() + std::size_t{r.copy} * 512));
            continue;
        }
        const std::string cut = dir.file("cut.img");
        // The whole range is cut out, not just the volume, so that the NTFS checker finds the boot
        // copy in the last sector of its file.
        ASSERT_EQ(testsupport::run_command({"dd", "if=" + image->path(), "of=" + cut, "bs=64K",
                                            "iflag=skip_bytes,count_bytes", "skip=" + std::to_string(start * 512ull),
                                            "count=" + std::to_string(range * 512ull), "status=none"})
                      .status,
                  0);
        // The shell takes the argument after the script as $0, which keeps the path out of the
        // script text. Both checkers run with -n and so leave the file unmodified.
        auto check = testsupport::run_command(
            {"sh", "-c", std::string(r.fs == 4 ? "ntfsfix -n" : "fsck.fat -n") + " \"$0\" 2>&1", cut});
        EXPECT_EQ(check.status, 0) << check.out;
        EXPECT_EQ(check.out.find("differ"), std::string::npos) << check.out;
    }
}

}  // namespace
}  // namespace resizer

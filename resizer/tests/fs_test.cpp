/*
 * Exercises the filesystem-independent processor base through MinimalProcessor: sector and block
 * transfers, cancellation, descriptor filling and loading, default operations and replaceable
 * hooks. Transfers run against a disk image in a temporary directory, often behind a wrapper that
 * logs requests and injects faults, so the checks cover both the bytes moved and the exact
 * requests issued. Sector numbers given to a processor count from its partition start, while logs
 * and faults use absolute disk sectors. Errors are compared as pointers to message objects, with
 * nullptr meaning success. Clock, serial source, gap limit and factory table are process-wide, so
 * the tests that replace them put the old value back.
 */
#include "resizer/generic/fs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "resizer/library/array.h"
#include "resizer/library/bitmap.h"
#include "resizer/testsupport/failure.h"
#include "resizer/testsupport/factory_override.h"
#include "resizer/testsupport/fake_snapshot_source.h"
#include "resizer/testsupport/minimal_processor.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/hook_recorder.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace resizer {
namespace {

using testing::MinimalProcessor;

using testing::FailureOf;

// Every byte of sector s holds (s * 7 + byte index / 64) & 0xFF.
std::vector<std::uint8_t> Pattern(std::uint32_t first, std::uint32_t count, std::uint32_t size) {
    std::vector<std::uint8_t> out(std::size_t{count} * size);
    // With 512-byte sectors the eight 64-byte chunks differ by 1 and neighbouring sectors start 7
    // apart, so a shifted read shows. Sector 149 starts at 149 * 7 = 1043, which is 19 in a byte,
    // and its last chunk holds 26. The pattern repeats after 256 sectors.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>((first + i / size) * 7 + (i % size) / 64);
    return out;
}

// The processor sees a partition of sectors 50 to 149 on a 200-sector disk, leaving 50 sectors on
// both sides so that an access outside the partition would still hit real data rather than fail at
// the disk.
struct SectorIo : ::testing::Test {
    void SetUp() override {
        image = testsupport::image_disk::create(dir.file("disk.img"), 200);
        auto pattern = Pattern(0, 200, 512);
        std::uint32_t done = 0;
        // Written through the image itself, not the fault wrapper, so preparing the disk adds
        // nothing to the log and does not count towards cancel_after_calls.
        ASSERT_TRUE(image->transfer(disk_write, 0, pattern.data(), 200, done));
        faulty = std::make_unique<testsupport::fault_disk>(*image);
        proc.Init(faulty.get(), 512, 50, 100, &cancel, nullptr, nullptr);
    }
    // Members are destroyed in reverse order, so the processor goes first, then the wrapper, then
    // the image it refers to, and the directory holding the image file goes last.
    testsupport::temp_dir dir;
    std::unique_ptr<testsupport::image_disk> image;
    std::unique_ptr<testsupport::fault_disk> faulty;
    resizer::CancelFlag cancel{0};
    MinimalProcessor proc;
};

TEST_F(SectorIo, BoundsAndFailures) {
    std::vector<std::uint8_t> buf(512 * 256);
    ASSERT_EQ(FailureOf([&] { proc.ReadSectors(99, 1, buf.data()); }), nullptr);
    // The last partition sector, 99, is absolute sector 50 + 99 = 149.
    auto expected = Pattern(149, 1, 512);
    EXPECT_EQ(0, std::memcmp(buf.data(), expected.data(), 512));

    // Sector 60 on the disk is partition sector 10. The read of 5 to 14 and the write of 9 to 10
    // in the table both cover it.
    faulty->fail(disk_read, 60, testsupport::fault_disk::always);
    faulty->fail(disk_write, 60, testsupport::fault_disk::always);
    const struct {
        const char* name;
        // The wrapping row needs the bounds check to avoid a plain 32-bit sum: 0xFFFFFFFF + 2 is
        // 1, which would look like an end well inside the 100 sectors.
        std::function<void()> call;
        const EngineMessage* message;
    } rows[] = {
        {"read one past the end", [&] { proc.ReadSectors(99, 2, buf.data()); }, &msg::ReadOutsidePartition},
        {"read more than fs_size", [&] { proc.ReadSectors(0, 101, buf.data()); }, &msg::ReadOutsidePartition},
        {"read with a wrapping end", [&] { proc.ReadSectors(0xFFFFFFFF, 2, buf.data()); },
         &msg::ReadOutsidePartition},
        {"write at fs_size", [&] { proc.WriteSectors(100, 1, buf.data()); }, &msg::WriteOutsidePartition},
        {"raw read fails, no hook", [&] { proc.ReadSectors(5, 10, buf.data()); }, &msg::ReadError},
        {"raw write fails, no hook", [&] { proc.WriteSectors(9, 2, buf.data()); }, &msg::WriteError},
    };
    for (const auto& r : rows) {
        faulty->clear_log();
        const EngineMessage* m = FailureOf(r.call);
        // Must be an ASSERT, since the next line dereferences m for its text.
        ASSERT_NE(m, nullptr) << r.name;
        EXPECT_EQ(m, r.message) << r.name << ": " << m->text;
        // Out-of-range calls never reach the drive.
        if (r.message->code == 1) {
            // Code 1 is carried by the two out-of-range messages in this table, while the raw
            // failures have codes 3 and 4 and do leave a request in the log.
            EXPECT_TRUE(faulty->log().empty()) << r.name;
        }
    }
    EXPECT_STREQ(msg::ReadOutsidePartition.text,
                 "Internal error: attempt to read outside partition in generic/fs");
    EXPECT_STREQ(msg::WriteOutsidePartition.text,
                 "Internal error: attempt to write outside partition in generic/fs");
    EXPECT_EQ(msg::ReadError.code, 3);
    EXPECT_EQ(msg::WriteError.code, 4);
}

TEST_F(SectorIo, CancelComesAfterTheTransfer) {
    std::vector<std::uint8_t> buf(512 * 4);
    // The flag is raised by the second disk call. The first write therefore succeeds, and the
    // second moves its 3 sectors before the processor notices the flag.
    faulty->cancel_after_calls(&cancel, 2);
    proc.WriteSectors(0, 4, buf.data());
    EXPECT_EQ(FailureOf([&] { proc.WriteSectors(4, 3, buf.data()); }), &msg::Canceled);
    EXPECT_EQ(proc.sectors_written, 7u);  // the cancelled transfer counts
    // The flag is still set, so this write reaches the disk as the third logged call and reports
    // cancellation afterwards.
    EXPECT_EQ(FailureOf([&] { proc.WriteSectors(7, 1, buf.data()); }), &msg::Canceled);
    EXPECT_EQ(faulty->log().size(), 3u);  // ...and a set flag stops after each call
    cancel = 0;

    faulty->clear_log();
    cancel = 1;  // set before a read: the read is still issued
    EXPECT_EQ(FailureOf([&] { proc.ReadSectors(0, 1, buf.data()); }), &msg::Canceled);
    EXPECT_EQ(faulty->log().size(), 1u);

    // The flag still holds 1 here, so success of the next read shows that the processor has
    // stopped looking at it.
    proc.DisableCancel();
    EXPECT_EQ(FailureOf([&] { proc.ReadSectors(0, 1, buf.data()); }), nullptr);
    MinimalProcessor unhooked;
    // A null cancel pointer is accepted: the processor must fall back to something it can poll
    // after the transfer. Sector size 0 takes the size of the drive.
    unhooked.Init(faulty.get(), 0, 0, 10, nullptr, nullptr, nullptr);
    EXPECT_EQ(FailureOf([&] { unhooked.WriteSectors(0, 1, buf.data()); }), nullptr);
}

TEST(FSProcessorInit, SectorSizesAndDefaults) {
    testsupport::temp_dir dir;
    auto big = testsupport::image_disk::create(dir.file("big.img"), 64, 2048);
    // A given size of 0 means "ask the drive", which needs a drive to ask. A nonzero size must
    // equal the drive's when there is one, and is taken as it stands without one.
    const struct {
        const char* name;
        simpledisk* drive;
        std::uint32_t given;
        const EngineMessage* error;
        std::uint32_t taken;
    } rows[] = {
        {"drive of 2048 with 512 given", big.get(), 512, &msg::SectorSizeMismatch, 0},
        {"0 with a drive", big.get(), 0, nullptr, 2048},
        {"equal", big.get(), 2048, nullptr, 2048},
        {"0 without a drive", nullptr, 0, &msg::SectorSizeNotSpecified, 0},
        {"given without a drive", nullptr, 4096, nullptr, 4096},
    };
    for (const auto& r : rows) {
        MinimalProcessor p;
        const EngineMessage* m =
            FailureOf([&] { p.Init(r.drive, r.given, 7, 30, nullptr, nullptr, nullptr); });
        EXPECT_EQ(m, r.error) << r.name;
        // After a failed Init the sector size is not examined, so the 0 in the error rows is a
        // filler.
        if (!r.error) {
            EXPECT_EQ(p.sector_size, r.taken) << r.name;
        }
    }
    EXPECT_STREQ(msg::SectorSizeMismatch.text, "Internal error: sector size does not match in generic/fs");
    EXPECT_STREQ(msg::SectorSizeNotSpecified.text, "Internal error: sector size not specified in generic/fs");

    // Before Init the sizes and counts start at 1, not 0, and cancel already points at a flag that
    // reads 0, so it can be polled without a null check.
    MinimalProcessor fresh;
    EXPECT_EQ(fresh.partition_size, 1u);
    EXPECT_EQ(fresh.fs_size, 1u);
    EXPECT_EQ(fresh.block, 1u);
    EXPECT_EQ(fresh.dirs, 1u);
    EXPECT_EQ(fresh.cancel->load(), 0);
    fresh.ReportProgress(1, 2);  // the default callback does nothing

    // Static because the progress callback is a plain function pointer: the lambda below can have
    // no captures, and a static local can be named without one.
    static std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
    resizer::CancelFlag flag{0};
    const std::uint32_t copies[4] = {9, 0, 11, 12};
    MinimalProcessor bound;
    bound.Init(
        big.get(), 0, 100, 40, &flag,
        +[](std::uint32_t d, std::uint32_t t) {
            seen.push_back({d, t});
        },
        copies);
    // Both pointers refer to the caller's flag, not to a copy, so the flag has to outlive the
    // processor's use of it.
    EXPECT_EQ(bound.cancel, &flag);
    EXPECT_EQ(bound.cancel_given, &flag);
    EXPECT_EQ(bound.start, 100u);
    EXPECT_EQ(bound.partition_size, 40u);
    EXPECT_EQ(bound.fs_size, 40u);
    EXPECT_EQ(0, std::memcmp(bound.boot_copies, copies, sizeof copies));
    bound.ReportProgress(3, 4);
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{3, 4}}));
}

TEST(FSProcessorDescriptor, FillWritesTheBaseFiguresAndLoadsBack) {
    testsupport::temp_dir dir;
    auto disk = testsupport::image_disk::create(dir.file("d.img"), 1000);
    resizer::CancelFlag flag{0};
    const std::uint32_t copies[4] = {120, 0, 0, 7};
    MinimalProcessor a(6);
    a.Init(disk.get(), 0, 100, 800, &flag, nullptr, copies);
    // Init set fs_size to the partition size, 800. A different value here makes a mix-up of the
    // two fields in Fill visible.
    a.fs_size = 790;
    a.blocks = 98;
    a.blocks_free = 40;
    a.blocks_bad = 3;
    a.block = 8;
    a.files = 11;
    a.dirs = 4;
    // Needs more than 32 bits: cut to 32 it would become 0x23456789 and the comparison below would
    // fail.
    a.useful = 0x123456789ull;
    a.warnings = 2;
    std::memcpy(a.label, "VOLUME", 6);

    PartitionDescriptor d;
    // Starting from 0xFF bytes exposes whatever Fill leaves untouched, padding included, because
    // the later memcmp covers the whole object.
    std::memset(static_cast<void*>(&d), 0xFF, sizeof d);
    a.Fill(d);
    PartitionDescriptor expected;  // zero, then exactly the listed fields
    expected.drive = disk.get();
    expected.sector_size = 512;
    expected.begin = 100;
    expected.size = 800;
    expected.fs_size = 790;
    expected.fs = 6;
    expected.blocks_free = 40;
    expected.blocks_bad = 3;
    expected.block = 8;
    expected.blocks = 98;
    expected.files = 11;
    expected.dirs = 4;
    expected.useful = 0x123456789ull;
    std::memcpy(expected.boot_copies, copies, sizeof copies);
    expected.fs_warnings = 2;
    expected.cancel = &flag;
    // The serial is made when the processor is constructed and differs between processors, so the
    // expected value has to come from a.
    std::memcpy(expected.sernum, a.serial, 16);
    std::memcpy(expected.label, "VOLUME", 6);
    EXPECT_EQ(0, std::memcmp(&d, &expected, sizeof d));

    MinimalProcessor b(6);
    // Drive, start, size and boot copies must come from Init, since LoadDescriptor does not supply
    // them. With the same arguments as a, a second Fill can then match byte for byte, which also
    // shows that b took over the serial of a.
    b.Init(disk.get(), 0, 100, 800, &flag, nullptr, copies);
    b.LoadDescriptor(d);
    PartitionDescriptor again;
    b.Fill(again);
    EXPECT_EQ(0, std::memcmp(&d, &again, sizeof d));

    // LoadDescriptor never reads drive, begin, size or boot_copies.
    PartitionDescriptor moved = d;
    moved.drive = nullptr;
    moved.begin = 5;
    moved.size = 1;
    moved.boot_copies[0] = 77;
    // Without Init, c still has its constructor values, so anything copied from the altered fields
    // would stand out in the checks below.
    MinimalProcessor c(6);
    c.LoadDescriptor(moved);
    EXPECT_EQ(c.start, 0u);
    EXPECT_EQ(c.partition_size, 1u);
    EXPECT_EQ(c.boot_copies[0], 0u);
    EXPECT_EQ(c.drive, nullptr);
}

TEST(FSProcessorDescriptor, LoadDescriptorInvariants) {
    // The baseline has 50 blocks, 5 of them bad, so at most 45 may be free. Rows change a fresh
    // copy, which leaves one broken rule per row.
    auto valid = [] {
        PartitionDescriptor d;
        d.sector_size = 512;
        d.fs_size = 100;
        d.blocks = 50;
        d.blocks_free = 20;
        d.blocks_bad = 5;
        return d;
    };
    const struct {
        const char* name;
        std::function<void(PartitionDescriptor&)> change;
        bool accepted;
    } rows[] = {
        {"valid", [](PartitionDescriptor&) {}, true},
        {"sector_size 0", [](PartitionDescriptor& d) { d.sector_size = 0; }, false},
        {"fs_size 0", [](PartitionDescriptor& d) { d.fs_size = 0; }, false},
        {"blocks 0",
         [](PartitionDescriptor& d) {
             // Free and bad are cleared too, so that the zero block count is the sole reason for
             // refusal.
             d.blocks = 0;
             d.blocks_free = 0;
             d.blocks_bad = 0;
         },
         false},
        {"blocks_bad = blocks + 1",
         [](PartitionDescriptor& d) {
             d.blocks_free = 0;
             // Bad has to be compared with blocks before subtracting: 50 - 51 wraps to 0xFFFFFFFF
             // and would let through any free count.
             d.blocks_bad = 51;
         },
         false},
        {"free + bad = blocks + 1", [](PartitionDescriptor& d) { d.blocks_free = 46; }, false},
        {"free + bad = blocks", [](PartitionDescriptor& d) { d.blocks_free = 45; }, true},
        {"free would wrap below bad",
         [](PartitionDescriptor& d) {
             // Added in 32 bits, 50 + 0xFFFFFFFF gives 49, which is below the 50 blocks and would
             // pass. The check must not rely on that sum.
             d.blocks_bad = 50;
             d.blocks_free = 0xFFFFFFFF;
         },
         false},
    };
    for (const auto& r : rows) {
        PartitionDescriptor d = valid();
        r.change(d);
        MinimalProcessor p;
        EXPECT_EQ(FailureOf([&] { p.LoadDescriptor(d); }), r.accepted ? nullptr : &msg::InvalidPartitionInfo)
            << r.name;
    }
}

// A processor that overrides none of the optional operations refuses Snapshot, SetLabel and
// GetUsedBitmap with an error, whereas Fixup succeeds without doing anything.
TEST(FSProcessorDefaults, OptionalOperations) {
    MinimalProcessor p;
    PackedArray map;
    Bitmap bits;
    EXPECT_EQ(FailureOf([&] { p.Snapshot(); })->code, 33);
    EXPECT_EQ(FailureOf([&] { p.SetLabel(FormatParameters()); })->code, 9);
    EXPECT_STREQ(FailureOf([&] { p.GetUsedBitmap(map, bits); })->text,
                 "Internal error: VistrelAPI is not supported for this filesystem in generic/fs");
    EXPECT_EQ(FailureOf([&] { p.Fixup(FormatParameters(), PartitionDescriptor()); }), nullptr);
}

// Global because the clock is installed as a bare function pointer and cannot carry state of its
// own.
std::uint32_t g_now = 1000;
std::uint32_t TestClock() { return g_now; }

TEST(FSProcessorSeams, SerialsTimestampAndGeometry) {
    MinimalProcessor a, b;
    EXPECT_NE(0, std::memcmp(a.serial, b.serial, 16));

    // The processors already exist when the clock is swapped, so the timestamp is taken at the
    // first GetTimestamp call, not at construction: a keeps 1000, and b, first asked later, gets
    // 2000.
    TimestampClock old = SetTimestampClock(&TestClock);
    g_now = 1000;
    EXPECT_EQ(a.GetTimestamp(), 1000u);
    g_now = 2000;
    EXPECT_EQ(a.GetTimestamp(), 1000u);  // taken once per processor
    EXPECT_EQ(b.GetTimestamp(), 2000u);
    SetTimestampClock(old);

    SerialSource old_source = SetSerialSource(+[](void* buf, std::size_t n) { std::memset(buf, 0xAB, n); });
    // The serial is drawn in the constructor, so c has to be created between installing the fake
    // source and restoring the old one.
    MinimalProcessor c;
    SetSerialSource(old_source);
    for (std::uint8_t byte : c.serial) EXPECT_EQ(byte, 0xAB);

    testsupport::temp_dir dir;
    auto disk = testsupport::image_disk::create(dir.file("g.img"), 100000);
    // The drive stores the highest head number, so the count is one more. 255 gives 256, which no
    // longer fits in 8 bits and is why the result is 16 bits wide.
    const struct {
        std::uint8_t last_head, sectors;
        std::uint16_t heads;
    } rows[] = {{15, 63, 16}, {255, 63, 256}, {254, 32, 255}};
    for (const auto& r : rows) {
        disk->geometry.head = r.last_head;
        disk->geometry.sector = r.sectors;
        MinimalProcessor p;
        p.Init(disk.get(), 0, 0, 10, nullptr, nullptr, nullptr);
        std::uint16_t heads = 0, spt = 0;
        p.GetGeometry(heads, spt);
        EXPECT_EQ(heads, r.heads);
        EXPECT_EQ(spt, r.sectors);
    }
}

TEST(FSProcessorBlocks, TransferBlockListJoinsRuns) {
    testing::SectorCallRecorder r;
    r.sector_size = 512;
    r.block = 2;
    std::vector<std::uint8_t> buf(6 * 2 * 512);
    r.base = buf.data();
    // With 2 sectors of 512 bytes per block, 5 to 7 become sectors 10 to 15 at buffer offset 0, 10
    // and 11 become 20 to 23 after three blocks, and 3 becomes 6 after five. Runs follow list
    // order, without sorting.
    const std::uint32_t blocks[] = {5, 6, 7, 10, 11, 3};
    r.TransferBlockList(r, &testing::SectorCallRecorder::Record, blocks, 6, static_cast<void*>(buf.data()));
    using Call = testing::SectorCallRecorder::Call;
    EXPECT_EQ(r.calls, (std::vector<Call>{{10, 6, 0}, {20, 4, 3 * 1024}, {6, 2, 5 * 1024}}));

    // A block number whose sector would not fit in 32 bits is refused.
    const std::uint32_t huge[] = {0x80000000u};
    r.calls.clear();
    EXPECT_EQ(FailureOf([&] {
                  r.TransferBlockList(r, &testing::SectorCallRecorder::Record, huge, 1,
                                      static_cast<void*>(buf.data()));
              }),
              &msg::InvalidBlockList);
    EXPECT_TRUE(r.calls.empty());
}

// A block-list read takes small gaps along (and drops them), in spans of at
// most one copy buffer, so that used blocks alternating with free ones are
// not read one by one; the buffer holds what exact runs would have put
// there. Writes, descending lists, wide gaps and snapshot drives keep the
// exact runs.
TEST(FSProcessorBlocks, BlockListReadsThroughSmallGaps) {
    testsupport::temp_dir dir;
    constexpr std::uint32_t kSectors = 24000;
    auto image = testsupport::image_disk::create(dir.file("gaps.img"), kSectors);
    auto pattern = Pattern(0, kSectors, 512);
    std::uint32_t done = 0;
    ASSERT_TRUE(image->transfer(disk_write, 0, pattern.data(), kSectors, done));
    testsupport::fault_disk logged(*image);
    MinimalProcessor p;
    p.Init(&logged, 512, 0, kSectors, nullptr, nullptr, nullptr);
    p.block = 8;  // 4 KiB: a 64 KiB gap is 16 blocks
    using Call = testsupport::fault_disk::call;

    std::vector<std::uint32_t> alternate;
    // 1300 even blocks with one-block gaps. The 4 MiB copy buffer holds 1024 blocks of 4 KiB, so a
    // span runs from 0 to 1022: taking 1024 as well would need 1025. The last span, 2048 to 2598,
    // is 551 blocks.
    for (std::uint32_t b = 0; b < 2600; b += 2) alternate.push_back(b);
    const struct {
        const char* name;
        std::vector<std::uint32_t> blocks;
        // In the first row, 2 to 10 skips 7 blocks and 11 to 28 skips 16, giving one read of
        // blocks 0 to 28. From 28 to 46 is 17, over the limit, so block 46 is read separately.
        std::vector<Call> reads;
    } rows[] = {
        {"gaps of 7 and 16 blocks are read through, 17 is not",
         {0, 1, 2, 10, 11, 28, 46},
         {{disk_read, 0, 29 * 8}, {disk_read, 46 * 8, 8}}},
        {"a block below the span starts a new one",
         {30, 31, 29, 40},
         {{disk_read, 30 * 8, 16}, {disk_read, 29 * 8, 12 * 8}}},
        {"a repeated block is read again", {5, 5}, {{disk_read, 40, 8}, {disk_read, 40, 8}}},
        {"spans end at the copy buffer",
         alternate,
         {{disk_read, 0, 1023 * 8}, {disk_read, 1024 * 8, 1023 * 8}, {disk_read, 2048 * 8, 551 * 8}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The filler makes a block that was never copied out of the span show up in the comparison
        // below.
        std::vector<std::uint8_t> buf(row.blocks.size() * 4096, 0xEE);
        logged.clear_log();
        ASSERT_EQ(FailureOf([&] {
                      p.TransferBlockList(p, &FSProcessor::ReadSectors, row.blocks.data(),
                                          std::uint32_t(row.blocks.size()), static_cast<void*>(buf.data()));
                  }),
                  nullptr);
        EXPECT_EQ(logged.log(), row.reads);
        // The data is packed in list order: entry k sits at k * 4096 whatever its block number,
        // with the gap blocks squeezed out.
        for (std::size_t k = 0; k < row.blocks.size(); ++k)
            ASSERT_EQ(0, std::memcmp(buf.data() + k * 4096,
                                     pattern.data() + std::size_t{row.blocks[k]} * 4096, 4096))
                << "block " << row.blocks[k];

        // Written back, every run is its own request: a gap is never written.
        logged.clear_log();
        ASSERT_EQ(FailureOf([&] {
                      p.TransferBlockList(p, &FSProcessor::WriteSectors, row.blocks.data(),
                                          std::uint32_t(row.blocks.size()),
                                          static_cast<const void*>(buf.data()));
                  }),
                  nullptr);
        for (const Call& c : logged.log()) EXPECT_EQ(c.op, disk_write);
        std::uint32_t runs = 0;
        // A run starts at the first entry and wherever a block is not its predecessor plus one.
        // The k == 0 test comes first so that k - 1 cannot wrap. The list 0, 1, 2, 10, 11, 28, 46
        // has 4 runs.
        for (std::size_t k = 0; k < row.blocks.size(); ++k)
            runs += k == 0 || row.blocks[k] != row.blocks[k - 1] + 1;
        EXPECT_EQ(logged.log().size(), runs);
    }
    // The writes put back the data just read, so the whole disk must be unchanged. A write that
    // spilled into a gap with other data would show here.
    std::vector<std::uint8_t> after(std::size_t{kSectors} * 512);
    ASSERT_TRUE(image->transfer(disk_read, 0, after.data(), kSectors, done));
    EXPECT_EQ(after, pattern);

    // With no gap allowed, and on a snapshot drive, the reads are the exact runs.
    const std::uint32_t blocks[] = {0, 1, 3};
    std::vector<std::uint8_t> buf(3 * 4096);
    // The setter returns the previous limit, which is restored straight after the transfer so that
    // the next checks run with gaps allowed again.
    const std::uint32_t old = SetReadThroughGap(0);
    logged.clear_log();
    p.TransferBlockList(p, &FSProcessor::ReadSectors, blocks, 3, static_cast<void*>(buf.data()));
    SetReadThroughGap(old);
    EXPECT_EQ(logged.log(), (std::vector<Call>{{disk_read, 0, 16}, {disk_read, 24, 8}}));
    // A read of the exact runs asked for, with the gap allowed.
    logged.clear_log();
    std::fill(buf.begin(), buf.end(), 0xEE);
    // Block 2 would be a small enough gap to read through, yet this call keeps to the runs 0 to 1
    // and 3.
    p.ReadBlockRuns(blocks, 3, buf.data());
    EXPECT_EQ(logged.log(), (std::vector<Call>{{disk_read, 0, 16}, {disk_read, 24, 8}}));
    EXPECT_EQ(0, std::memcmp(buf.data(), pattern.data(), 2 * 4096));
    EXPECT_EQ(0, std::memcmp(buf.data() + 2 * 4096, pattern.data() + 3 * 4096, 4096));

    testing::FakeSnapshotSource source(*image);
    MinimalProcessor q;
    q.Init(&source, 512, 0, kSectors, nullptr, nullptr, nullptr);
    q.block = 8;
    // The gap limit is back at its old value, so the split into two reads comes from the drive
    // being a snapshot source.
    q.TransferBlockList(q, &FSProcessor::ReadSectors, blocks, 3, static_cast<void*>(buf.data()));
    ASSERT_EQ(source.reads.size(), 2u);
    EXPECT_EQ(source.reads[1].sector, 24u);
    EXPECT_EQ(source.reads[1].count, 8u);
}

// A span read through a gap fails as a whole when any of its sectors is
// bad; a bad sector that no listed block holds must not reach the user's
// I/O-error question, one that a listed block holds still does.
TEST(FSProcessorBlocks, BadSectorInAGapAsksNobody) {
    testsupport::temp_dir dir;
    constexpr std::uint32_t kSectors = 200;
    auto image = testsupport::image_disk::create(dir.file("bad.img"), kSectors);
    auto pattern = Pattern(0, kSectors, 512);
    std::uint32_t done = 0;
    ASSERT_TRUE(image->transfer(disk_write, 0, pattern.data(), kSectors, done));
    using Call = testsupport::fault_disk::call;
    const std::uint32_t blocks[] = {0, 1, 2, 10, 11};  // 8-sector blocks; 3-9 are a gap
    const struct {
        const char* name;
        std::uint32_t bad;                  // the failing sector
        std::vector<std::uint32_t> answers;  // the I/O-error question's script
        // Just the start of the log is compared, because single-sector reads follow once a listed
        // run has failed. The first read spans blocks 0 to 11, 96 sectors. When it fails, the runs
        // are retried as 24 sectors at 0 and 16 at 80.
        std::vector<Call> first_reads;      // the log's start
        // Sector 81 is the second sector of block 10, and 14 is the seventh of block 1. Sector 43
        // lies in block 5, inside the gap, so it must never appear here.
        std::vector<std::uint32_t> asked;   // sectors put to the question
        const EngineMessage* failure;
    } rows[] = {
        {"bad sector in the gap: the listed runs are read again, nobody is asked",
         5 * 8 + 3,
         {},
         {{disk_read, 0, 96}, {disk_read, 0, 24}, {disk_read, 80, 16}},
         {},
         nullptr},
        {"bad sector in a listed block, skipped: asked once, it reads as zeros",
         10 * 8 + 1,
         {io_skip},
         {{disk_read, 0, 96}, {disk_read, 0, 24}, {disk_read, 80, 16}, {disk_read, 80, 1}},
         {81},
         nullptr},
        {"bad sector in a listed block, aborted: the read fails",
         1 * 8 + 6,
         {io_abort},
         {{disk_read, 0, 96}, {disk_read, 0, 24}},
         {14},
         &msg::ReadError},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testsupport::fault_disk faulty(*image);
        faulty.fail(disk_read, row.bad, testsupport::fault_disk::always);
        testsupport::hook_recorder hooks;
        hooks.script("io_error_hook", row.answers);
        MinimalProcessor p;
        p.Init(&faulty, 512, 0, kSectors, nullptr, nullptr, nullptr);
        p.block = 8;
        std::vector<std::uint8_t> buf(5 * 4096, 0xEE);
        EXPECT_EQ(FailureOf([&] {
                      p.TransferBlockList(p, &FSProcessor::ReadSectors, blocks, 5, static_cast<void*>(buf.data()));
                  }),
                  row.failure);
        // Guards the iterator arithmetic below, which would run past the end of a shorter log.
        ASSERT_GE(faulty.log().size(), row.first_reads.size());
        EXPECT_EQ(std::vector<Call>(faulty.log().begin(), faulty.log().begin() + row.first_reads.size()),
                  row.first_reads);
        std::vector<std::uint32_t> asked;
        for (const auto& c : hooks.calls_of("io_error_hook")) {
            // The hook's arguments carry the operation at index 1 and the sector at index 2.
            EXPECT_EQ(c.args.at(1), std::uint32_t{disk_read});
            asked.push_back(c.args.at(2));
        }
        EXPECT_EQ(asked, row.asked);
        // An aborted read leaves no defined buffer contents to compare.
        if (row.failure) continue;
        auto expected = std::vector<std::uint8_t>();
        for (std::uint32_t b : blocks)
            expected.insert(expected.end(), pattern.begin() + b * 4096, pattern.begin() + (b + 1) * 4096);
        if (!row.asked.empty()) {
            // The skipped sector: block 10 is the fourth listed block, the sector its second.
            const auto at = static_cast<std::ptrdiff_t>(3 * 4096 + 512);
            // The skipped sector reads as zeros while the other seven sectors of its block keep
            // their real data, so one bad sector does not cost the whole block.
            std::fill(expected.begin() + at, expected.begin() + at + 512, 0);
        }
        EXPECT_EQ(buf, expected);
    }
}

TEST(FSProcessorSnapshot, PassThroughsReachTheSnapshotSource) {
    testsupport::temp_dir dir;
    auto image = testsupport::image_disk::create(dir.file("s.img"), 100);
    testing::FakeSnapshotSource source(*image);
    // The source hands these out one per query and then reports 0xFFFFFFFF, as the three
    // SnapshotDriveLimit calls below show.
    source.changed = {40, 7};
    MinimalProcessor p;
    p.Init(&source, 0, 0, 100, nullptr, nullptr, nullptr);
    Bitmap units;
    units.Resize(40);
    // The end is exclusive: bits 3 to 8 are set, which is 0x1F8. The 40 units take two 32-bit
    // words, and the second stays 0.
    units.SetRange(3, 9, true);
    p.StartSnapshotMap(2, 8, units);
    p.StartSnapshotRange(0, 1, 100);
    using Start = testing::FakeSnapshotSource::Start;
    EXPECT_EQ(source.starts, (std::vector<Start>{{2, 8, 40, std::vector<std::uint32_t>{0x1F8, 0}},
                                                 {0, 1, 100, std::nullopt}}));
    EXPECT_EQ(p.SnapshotDriveLimit(), 40u);
    EXPECT_EQ(p.SnapshotDriveLimit(), 7u);
    EXPECT_EQ(p.SnapshotDriveLimit(), 0xFFFFFFFFu);

    MinimalProcessor plain;
    plain.Init(image.get(), 0, 0, 100, nullptr, nullptr, nullptr);
    MinimalProcessor unbound;
    // One has a drive that is not a snapshot source, the other has no drive at all. Both must be
    // refused with an error, so the null drive may not be dereferenced.
    for (MinimalProcessor* q : {&plain, &unbound}) {
        EXPECT_EQ(FailureOf([&] { q->StartSnapshotRange(0, 1, 100); })->code, 1);
        EXPECT_EQ(FailureOf([&] { q->StartSnapshotMap(0, 1, units); })->code, 1);
        EXPECT_EQ(FailureOf([&] { (void)q->SnapshotDriveLimit(); })->code, 1);
    }
}

std::unique_ptr<FSProcessor> MakeKind3() { return std::make_unique<MinimalProcessor>(3); }

TEST(FactoryTable, ScopedOverridePutsTheOldEntryBack) {
    // Kept so that the check after the inner scope can prove the original entry returned, whatever
    // it was.
    ProcessorFactory before = GetProcessorFactory(3);
    {
        testing::ScopedFactoryOverride o(3, &MakeKind3);
        EXPECT_EQ(GetProcessorFactory(3)()->GetKind(), 3);
    }
    EXPECT_EQ(GetProcessorFactory(3), before);
    // Lookups for kinds 9 and -1 yield nullptr, so a caller has to test the result before calling
    // it.
    EXPECT_EQ(GetProcessorFactory(9), nullptr);
    EXPECT_EQ(GetProcessorFactory(-1), nullptr);
    EXPECT_EQ(GetCopyBufferSize(), 0x400000u);
}

TEST(Records, ConstructorsZero) {
    PartitionDescriptor d;
    FormatParameters f;
    // Looking at raw bytes covers padding as well as fields. The memcmp checks on descriptors
    // depend on this, since a default-constructed one serves as the expected value there.
    const auto* db = reinterpret_cast<const unsigned char*>(&d);
    const auto* fb = reinterpret_cast<const unsigned char*>(&f);
    for (std::size_t i = 0; i < sizeof d; ++i) ASSERT_EQ(db[i], 0) << i;
    for (std::size_t i = 0; i < sizeof f; ++i) ASSERT_EQ(fb[i], 0) << i;
    // Checked at compile time, because these tests copy and compare the records as plain bytes,
    // which needs a trivially copyable type.
    static_assert(std::is_trivially_copyable_v<PartitionDescriptor>);
    static_assert(std::is_trivially_copyable_v<FormatParameters>);
    static_assert(sizeof(PartitionDescriptor::useful) == 8);
    static_assert(kFat12ClusterLimit == 4085);
}

}  // namespace
}  // namespace resizer

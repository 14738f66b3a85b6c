// Swap headers written byte by byte into image files and read through the
// engine's entry, the layout it plans, and the header page as a backup.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "resizer/processors.h"
#include "resizer/generic/iface.h"
#include "resizer/swap/fs_swap.h"
#include "resizer/swap/swap_header.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace resizer {
namespace {

using swap::HeaderPage;

// The raw processor and the swap processor only: what detection falls back to
// is then the raw processor, and nothing else can claim a region.
struct SwapEngine : ::testing::Test {
    // The two registrations below fill the slots just emptied. The factories that were there
    // before are kept, because the table is shared by every test in the process and TearDown has
    // to put it back.
    void SetUp() override {
        old_none = SetProcessorFactory(kKindNone, nullptr);
        old_swap = SetProcessorFactory(kKindSwap, nullptr);
        RegisterNoFSProcessor();
        RegisterLinuxSwapProcessor();
    }
    // GoogleTest runs this even after a failed ASSERT in the test body, so the previous factories
    // return whatever the outcome.
    void TearDown() override {
        SetProcessorFactory(kKindNone, old_none);
        SetProcessorFactory(kKindSwap, old_swap);
    }

    // A region of `sectors` sectors at sector 0 of a fresh image, starting
    // with `page`.
    PartitionDescriptor Region(const std::string& name, const HeaderPage& page, std::uint32_t sectors,
                               std::uint32_t sector_size = 512) {
        // The image has room for the whole header page even when the region is shorter. For the
        // row of 7 sectors of 512 bytes, the page needs 8 sectors, so the image gets 8 while the
        // descriptor still says 7.
        const std::uint64_t image_sectors =
            std::max<std::uint64_t>(sectors, (sizeof page + sector_size - 1) / sector_size);
        disks.push_back(testsupport::image_disk::create(dir.file(name), image_sectors, sector_size));
        std::uint32_t done = 0;
        // Rounded up, since a transfer moves whole sectors: a 4096-byte page takes 8 sectors of
        // 512 bytes, 2 of 2048, and 1 of 8192. In the last case the zeros of the vector fill the
        // rest of the sector.
        const std::uint32_t count = (sizeof page + sector_size - 1) / sector_size;
        std::vector<std::uint8_t> bytes(std::size_t{count} * sector_size);
        std::memcpy(bytes.data(), &page, sizeof page);
        EXPECT_TRUE(disks.back()->transfer(disk_write, 0, bytes.data(), count, done));
        PartitionDescriptor d;
        // The descriptor borrows the disk, which the fixture owns. Holding the disks through
        // unique_ptr keeps this address valid when a later call makes the vector grow.
        d.drive = disks.back().get();
        d.sector_size = sector_size;
        // This is the size under test, not the size of the image, which may be larger.
        d.size = sectors;
        return d;
    }

    // Declared before the disks so that it is destroyed after them: the images are closed before
    // their directory goes.
    testsupport::temp_dir dir;
    std::vector<std::unique_ptr<testsupport::image_disk>> disks;
    ProcessorFactory old_none = nullptr, old_swap = nullptr;
};

// A failure as its text, success as "none", for readable comparisons.
std::string Text(const EngineMessage* m) { return m ? m->text : "none"; }

// Zeroing the whole page means that a field which a builder does not set reads as zero, so the
// headers hold no stray UUID, label or bad page.
HeaderPage Blank() {
    HeaderPage page;
    std::memset(&page, 0, sizeof page);
    return page;
}

// The old header: pages first..last usable, except those in `clear`.
HeaderPage OldHeader(std::uint32_t first, std::uint32_t last, std::initializer_list<std::uint32_t> clear) {
    // The old format is a bitmap over the page itself: bit i % 8 of byte i / 8 stands for page i.
    // Page 500, for example, is bit 4 of byte 62. The signature is copied last, over the final 10
    // bytes, which leaves 4086 bytes or 32688 bits, so 32687 is the highest page a header can
    // mark.
    HeaderPage page = Blank();
    auto* bits = reinterpret_cast<std::uint8_t*>(&page);
    // With first at 0 the loop sets no bit at all, which is how a row asks for a header without
    // usable pages. Page 0 holds the header and is never marked.
    for (std::uint32_t i = first; i <= last && first != 0; ++i) bits[i / 8] |= 1u << (i % 8);
    for (std::uint32_t i : clear) bits[i / 8] &= ~(1u << (i % 8));
    std::memcpy(page.signature, swap::kOldSignature, sizeof page.signature);
    return page;
}

// last_page is the index of the last page, not a count: 1023 describes an area of 1024 pages,
// header page included. The fields are byte arrays in little-endian order, hence put_le32 instead
// of plain assignments.
HeaderPage CurrentHeader(std::uint32_t version, std::uint32_t last_page,
                         const std::vector<std::uint32_t>& bad = {}) {
    HeaderPage page = Blank();
    put_le32(page.version, version);
    put_le32(page.last_page, last_page);
    put_le32(page.bad_page_count, static_cast<std::uint32_t>(bad.size()));
    // A count beyond what fits is written as a count only.
    for (std::size_t i = 0; i < bad.size() && i < swap::kMaxBadPages; ++i)
        put_le32(page.bad_pages + 4 * i, bad[i]);
    std::memcpy(page.signature, swap::kSignature, sizeof page.signature);
    return page;
}

// Consecutive page numbers, so a list from here has no duplicates and can be refused only for its
// length or its range.
std::vector<std::uint32_t> Pages(std::uint32_t first, std::uint32_t count) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < count; ++i) out.push_back(first + i);
    return out;
}

// 1024 pages of 512-byte sectors unless a row says otherwise.
constexpr std::uint32_t kRegion = 8192;

// One header and what the engine must make of it. The expected failure is held as the address of a
// message object, so that the test can also branch on which failure it is. The figures stay 0 in
// rows that fail, where they are not compared.
struct HeaderRow {
    const char* name;
    HeaderPage page;
    std::uint32_t sectors;
    std::uint32_t sector_size;
    const EngineMessage* failure;  // null: it opens with the figures below
    std::uint32_t blocks = 0, blocks_bad = 0, blocks_free = 0;
};

TEST_F(SwapEngine, HeadersReadThroughTheEntry) {
    // A header that is valid but for its signature, so that the signature alone can be the cause
    // of the refusal.
    HeaderPage unknown = CurrentHeader(1, 1023);
    std::memcpy(unknown.signature, "SWAPSPACE3", 10);
    // The figures are pages, page 0 included, and free is what remains after the header page and
    // the bad ones: 1001 - 1 - 1 = 999 in the first row, 1024 - 1 - 637 = 386 with 637 bad pages.
    // In an old header, a clear bit below the last set one counts as a bad page. A region of 8192
    // sectors holds 1024 pages, so a last page of 1023 just fits and 1024 is one too many.
    const HeaderRow rows[] = {
        {"old, 1-1000 without 500", OldHeader(1, 1000, {500}), kRegion, 512, nullptr, 1001, 1, 999},
        {"old, last usable bit", OldHeader(1, 32687, {}), 32688 * 8, 512, nullptr, 32688, 0, 32687},
        {"old, no page usable", OldHeader(0, 0, {}), kRegion, 512, &msg::InvalidFormat},
        {"old, more pages than the region", OldHeader(1, 1024, {}), kRegion, 512, &msg::InvalidPartitionSize},
        {"current, whole region", CurrentHeader(1, 1023), kRegion, 512, nullptr, 1024, 0, 1023},
        {"current, 2048-byte sectors", CurrentHeader(1, 1023), 2048, 2048, nullptr, 1024, 0, 1023},
        {"current, one page beyond", CurrentHeader(1, 1024), kRegion, 512, &msg::InvalidPartitionSize},
        {"current, version 0", CurrentHeader(0, 1023), kRegion, 512, &msg::InvalidFormat},
        {"current, version 2", CurrentHeader(2, 1023), kRegion, 512, &msg::UnsupportedVersion},
        {"current, last page 0", CurrentHeader(1, 0), kRegion, 512, &msg::InvalidFormat},
        // 0x20000000 pages of 8 sectors are 0 sectors in 32 bits.
        {"current, pages x sectors wraps", CurrentHeader(1, 0x1FFFFFFF), kRegion, 512,
         &msg::InvalidPartitionSize},
        {"current, last page 0xFFFFFFFF", CurrentHeader(1, 0xFFFFFFFF), kRegion, 512,
         &msg::InvalidPartitionSize},
        {"current, 637 bad pages", CurrentHeader(1, 1023, Pages(1, 637)), kRegion, 512, nullptr, 1024, 637,
         386},
        {"current, 638 bad pages", CurrentHeader(1, 1023, Pages(1, 638)), kRegion, 512, &msg::InvalidFormat},
        {"current, bad page 0", CurrentHeader(1, 1023, {0}), kRegion, 512, &msg::InvalidFormat},
        {"current, bad page = pages", CurrentHeader(1, 1023, {1024}), kRegion, 512, &msg::InvalidFormat},
        {"current, bad page twice", CurrentHeader(1, 1023, {7, 9, 7}), kRegion, 512, &msg::InvalidFormat},
        {"current, 2 pages with 1 bad", CurrentHeader(1, 1, {1}), kRegion, 512, &msg::InvalidFormat},
        {"7 sectors", CurrentHeader(1, 1), 7, 512, &msg::InvalidFormat},
        {"8192-byte sectors", CurrentHeader(1, 1), 16, 8192, &msg::InvalidFormat},
        {"unknown signature", unknown, kRegion, 512, &msg::InvalidFormat},
    };
    // Image files are numbered because the row names contain spaces and commas, and each row needs
    // an image of its own.
    int n = 0;
    for (const HeaderRow& row : rows) {
        SCOPED_TRACE(row.name);
        const PartitionDescriptor region =
            Region("area" + std::to_string(n++) + ".img", row.page, row.sectors, row.sector_size);

        // First pass, with the kind already recorded as swap. It works on a copy so that the
        // detection pass below starts from the same untouched descriptor.
        PartitionDescriptor recorded = region;
        recorded.fs = kKindSwap;
        const EngineMessage* m = CheckPartition(&recorded);
        EXPECT_EQ(Text(m), Text(row.failure));
        // A recognised area that does not fit still names its kind; an
        // unsupported version is no verdict on the kind.
        const bool names_swap = !row.failure || row.failure == &msg::InvalidPartitionSize;
        EXPECT_EQ(recorded.fs, names_swap ? kKindSwap : kKindNone);
        if (!row.failure) {
            // A block is one page counted in sectors: 8 for 512-byte sectors, 2 for 2048. The row
            // with 8192-byte sectors would give 0, but it fails and does not get here.
            const std::uint32_t block = 4096 / row.sector_size;
            EXPECT_EQ(recorded.block, block);
            EXPECT_EQ(recorded.blocks, row.blocks);
            EXPECT_EQ(recorded.blocks_bad, row.blocks_bad);
            EXPECT_EQ(recorded.blocks_free, row.blocks_free);
            // fs_size is the extent of the area in sectors, while size remains that of the region.
            // For the first row these are 1001 * 8 = 8008 and 8192.
            EXPECT_EQ(recorded.fs_size, row.blocks * block);
            EXPECT_EQ(recorded.size, row.sectors);
            EXPECT_EQ(recorded.dirs, 0u);
            const std::uint8_t zeros[16] = {};
            // None of these headers carries a UUID, so the serial number has to come out as zeros.
            EXPECT_EQ(std::memcmp(recorded.sernum, zeros, sizeof zeros), 0);
        }

        // Detection: "Invalid format" hands the region to the next kind and
        // finally to the raw processor; every other failure stops it.
        PartitionDescriptor detected = region;
        detected.detect = 1;
        const EngineMessage* d = CheckPartition(&detected);
        // For a region passed on, the raw processor accepts it, so the call succeeds and the kind
        // is kKindNone. An unsupported version also ends with kKindNone, but with its failure
        // reported.
        const bool moves_on = row.failure == &msg::InvalidFormat;
        EXPECT_EQ(Text(d), Text(moves_on ? nullptr : row.failure));
        EXPECT_EQ(detected.fs, names_swap ? kKindSwap : kKindNone);
    }
}

// A request and the plan expected for it. A block of 0 leaves the choice to the engine; any other
// value is in sectors and has to amount to exactly one page.
struct PlanRow {
    const char* name;
    std::uint32_t sector_size, sectors;
    std::uint8_t block;
    bool minimal;
    const EngineMessage* failure;
    std::uint32_t blocks = 0;  // pages planned
};

TEST_F(SwapEngine, LayoutPlannedForAPartition) {
    // Pages planned are the sectors divided by the sectors in a page, rounded down: 204807 / 8
    // gives 25600 with 7 sectors left over. An area needs at least two pages, the header and one
    // to use, so 16 sectors pass and 15 do not. The last row would give 536870911 pages without
    // the cap.
    const PlanRow rows[] = {
        {"100 MiB", 512, 204800, 0, false, nullptr, 25600},
        {"part of a page left over", 512, 204807, 0, false, nullptr, 25600},
        {"block given as a page", 512, 204800, 8, false, nullptr, 25600},
        {"block of half a page", 512, 204800, 4, false, &msg::FormatImpossible},
        {"minimal", 512, 204800, 0, true, nullptr, 2},
        {"2048-byte sectors", 2048, 51200, 0, false, nullptr, 25600},
        {"4096-byte sectors", 4096, 25600, 0, false, nullptr, 25600},
        {"sectors larger than a page", 8192, 25600, 0, false, &msg::FormatImpossible},
        {"sectors that do not divide a page", 1536, 25600, 0, false, &msg::FormatImpossible},
        {"two pages", 512, 16, 0, false, nullptr, 2},
        {"one page and a half", 512, 15, 0, false, &msg::FormatImpossible},
        {"one page", 512, 8, 0, false, &msg::FormatImpossible},
        {"capped at 2^24 - 1 pages", 512, 0xFFFFFFFF, 0, false, nullptr, 0xFFFFFF},
    };
    for (const PlanRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The descriptor gets no drive: a plan is worked out from the sector size and the
        // partition size alone.
        PartitionDescriptor out;
        out.sector_size = row.sector_size;
        out.size = row.sectors;
        FormatParameters params;
        params.kind = kKindSwap;
        params.block = row.block;
        params.minimal = row.minimal;
        const EngineMessage* m = PlanFormat(&out, &params);
        EXPECT_EQ(Text(m), Text(row.failure));
        // After a refusal the descriptor's figures carry no promise, so they are not looked at.
        if (row.failure) continue;
        const std::uint32_t block = 4096 / row.sector_size;
        EXPECT_EQ(out.fs, kKindSwap);
        EXPECT_EQ(out.block, block);
        EXPECT_EQ(out.blocks, row.blocks);
        // Page 0 holds the header and is not available for swapping, hence one less than the
        // total.
        EXPECT_EQ(out.blocks_free, row.blocks - 1);
        EXPECT_EQ(out.blocks_bad, 0u);
        EXPECT_EQ(out.fs_size, row.blocks * block);
    }
}

// The source's image is created but no header is ever written to it, so a plan that went to the
// disk would both raise the read counter and find no swap area. The expected pages follow from the
// destination: 409600 sectors / 8 = 51200.
TEST_F(SwapEngine, ResizePlannedFromRecordedFiguresWithoutReading) {
    struct Row {
        const char* name;
        FileSystemKind source_kind;
        bool minimal;
        const EngineMessage* failure;
        std::uint32_t blocks = 0;
    } rows[] = {
        {"larger destination", kKindSwap, false, nullptr, 51200},
        {"minimal", kKindSwap, true, nullptr, 2},
        {"raw source", kKindNone, false, &msg::ResizeImpossible},
    };
    auto disk = testsupport::image_disk::create(dir.file("source.img"), 204800);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PartitionDescriptor source;
        source.drive = disk.get();
        source.sector_size = 512;
        source.size = source.fs_size = 204800;
        // The raw row keeps the same figures as the others and differs in the kind alone, so the
        // refusal must come from the kind.
        source.fs = row.source_kind;
        source.block = 8;
        source.blocks = 25600;
        source.blocks_free = 25599;
        // The same value that a successful RepairPartition leaves in the backup test below: the
        // source counts as checked, and its recorded figures can be used.
        source.check = 1;
        PartitionDescriptor out;
        out.sector_size = 512;
        out.size = 409600;
        FormatParameters params;
        params.kind = kKindSwap;
        params.minimal = row.minimal;
        const EngineMessage* m = PlanResize(&out, &source, &params);
        EXPECT_EQ(Text(m), Text(row.failure));
        if (!row.failure) {
            EXPECT_EQ(out.blocks, row.blocks);
        }
    }
    // Checked once after the loop, so it covers the refused row as well as the two that succeed.
    EXPECT_EQ(disk->read_counter, 0u);
}

TEST_F(SwapEngine, BackupCarriesTheHeaderPageOnly) {
    for (std::uint32_t sector_size : {512u, 2048u, 4096u}) {
        SCOPED_TRACE(sector_size);
        // The image is 4 MiB for each sector size, that is 8192, 2048 or 1024 sectors, so only the
        // number of sectors per page changes from one round to the next.
        const std::uint32_t sectors = (4u << 20) / sector_size;  // 4 MiB
        const std::string name = std::to_string(sector_size);
        auto source = testsupport::image_disk::create(dir.file("src" + name), sectors, sector_size);
        auto backup = testsupport::image_disk::create(dir.file("bak" + name), sectors, sector_size);
        // Data after the header page that a backup must not carry.
        std::vector<std::uint8_t> filler(std::size_t{sectors} * sector_size, 0x5A);
        std::uint32_t done = 0;
        ASSERT_TRUE(source->transfer(disk_write, 0, filler.data(), sectors, done));

        PartitionDescriptor d;
        d.drive = source.get();
        d.sector_size = sector_size;
        d.size = sectors;
        FormatParameters params;
        params.kind = kKindSwap;
        ASSERT_EQ(FormatPartition(&d, &params), nullptr);
        d.fs = kKindSwap;
        // The format is followed by a repair, which must leave check at 1 and the figures, d.block
        // among them, that the rest of the test relies on.
        ASSERT_EQ(RepairPartition(&d), nullptr);
        ASSERT_EQ(d.check, 1);

        // The counter is compared as a difference, so writes made before the backup do not matter.
        // The backup may add one page's worth: 8, 2 or 1 sectors for the three sector sizes. Any
        // filler carried along would exceed that.
        const std::uint32_t writes_before = backup->write_counter;
        BackupPartition(&d, backup.get(), nullptr);
        EXPECT_EQ(backup->write_counter - writes_before, d.block);

        // The buffers hold one page, and d.block sectors are read into them, so d.block times the
        // sector size must be 4096 here.
        std::vector<std::uint8_t> a(4096), b(4096);
        ASSERT_TRUE(source->transfer(disk_read, 0, a.data(), d.block, done));
        ASSERT_TRUE(backup->transfer(disk_read, 0, b.data(), d.block, done));
        EXPECT_EQ(a, b);
    }
}

// A deterministic serial source: every fresh UUID is sixteen bytes of 0x5A.
void FreshSerial(void* to, std::size_t n) { std::memset(to, 0x5A, n); }

using Uuid = std::array<std::uint8_t, 16>;
constexpr Uuid kNoUuid{};
// Must match what FreshSerial fills in. The UUID is compared whole, so the test also requires that
// the source's bytes reach the header unaltered.
constexpr Uuid kFresh{0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A,
                      0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A};
// Differs from kFresh in every byte, so a kept UUID cannot be mistaken for a new one.
constexpr Uuid kOwn{0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x33, 0x33,
                    0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};

// strncpy suits the fixed-size name field: a short label is padded with zeros, and a label of 16
// bytes fills the field with no terminator. Readers must therefore bound their search for the end,
// as LabelOf does.
HeaderPage Identified(const Uuid& uuid, const char* label) {
    HeaderPage page = CurrentHeader(1, 1023);
    std::memcpy(page.uuid, uuid.data(), uuid.size());
    std::strncpy(reinterpret_cast<char*>(page.volume_name), label, sizeof page.volume_name);
    return page;
}

// Copies exactly 16 bytes into an array, which can be compared with == and printed by the test
// framework.
Uuid UuidOf(const std::uint8_t* bytes) {
    Uuid u;
    std::memcpy(u.data(), bytes, u.size());
    return u;
}

// The label bytes up to the first zero.
std::string LabelOf(const std::uint8_t* bytes, std::size_t n) {
    const char* text = reinterpret_cast<const char*>(bytes);
    // strnlen stops at the end of the field, since a label that fills it has no zero to stop at.
    return std::string(text, strnlen(text, n));
}

// What each operation writes into the new header, and what the plan (the
// model's view) and the finished operation report for it: a move or resize
// keeps the area's UUID and label, a copy beside its source keeps the label
// and takes a fresh UUID, a format takes a fresh UUID and no label, and an
// area without them gives one without them.
TEST_F(SwapEngine, IdentityGoesWithTheArea) {
    // A move or resize and a copy run through the same calls below; what separates them is the
    // new_identity flag in the parameters.
    enum Operation { kFormat, kMoveOrResize, kCopy };
    struct Row {
        const char* name;
        HeaderPage source;
        Operation op;
        // What checking the source must report before anything is planned from it. The format row
        // has no source, so these two are not compared there.
        Uuid source_uuid;
        std::string source_label;
        Uuid uuid;  // the new header's
        std::string label;
    } const rows[] = {
        {"format", Blank(), kFormat, kNoUuid, "", kFresh, ""},
        {"resize", Identified(kOwn, "MYSWAP"), kMoveOrResize, kOwn, "MYSWAP", kOwn, "MYSWAP"},
        {"resize, label of 16 bytes", Identified(kOwn, "0123456789abcdef"), kMoveOrResize, kOwn,
         "0123456789abcdef", kOwn, "0123456789abcdef"},
        {"copy", Identified(kOwn, "MYSWAP"), kCopy, kOwn, "MYSWAP", kFresh, "MYSWAP"},
        {"resize, no UUID nor label", Identified(kNoUuid, ""), kMoveOrResize, kNoUuid, "", kNoUuid, ""},
        {"copy, no UUID nor label", Identified(kNoUuid, ""), kCopy, kNoUuid, "", kNoUuid, ""},
        {"copy, a label without UUID", Identified(kNoUuid, "old"), kCopy, kNoUuid, "old", kNoUuid, "old"},
        {"resize, old header", OldHeader(1, 1023, {}), kMoveOrResize, kNoUuid, "", kNoUuid, ""},
        {"copy, old header", OldHeader(1, 1023, {}), kCopy, kNoUuid, "", kNoUuid, ""},
    };
    // Installed before the first plan, because the plan already reports a UUID. The plan and the
    // operation run on separate descriptors, and a fixed source lets both be held against one
    // expected value.
    const SerialSource old_source = SetSerialSource(&FreshSerial);
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = std::to_string(n++);
        FormatParameters params;
        params.kind = kKindSwap;
        params.new_identity = row.op == kCopy;
        // Twice the size of the source region, 2048 pages against 1024, so the operation has to
        // build a header for the new size and carry the identity into it.
        auto target = testsupport::image_disk::create(dir.file("dst" + name + ".img"), 2 * kRegion);
        PartitionDescriptor planned, done;
        planned.sector_size = done.sector_size = 512;
        planned.size = done.size = 2 * kRegion;
        // Only the descriptor that is really written to gets a drive; the planned one has to reach
        // the same identity without one.
        done.drive = target.get();
        if (row.op == kFormat) {
            ASSERT_EQ(Text(PlanFormat(&planned, &params)), "none");
            ASSERT_EQ(Text(FormatPartition(&done, &params)), "none");
        } else {
            PartitionDescriptor source = Region("src" + name + ".img", row.source, kRegion);
            source.fs = kKindSwap;
            // The check fills in the serial number and label that the plan and the copy take over,
            // so it has to come before both.
            ASSERT_EQ(Text(CheckPartition(&source)), "none");
            EXPECT_EQ(UuidOf(source.sernum), row.source_uuid);
            EXPECT_EQ(LabelOf(source.label, sizeof source.label), row.source_label);
            ASSERT_EQ(Text(PlanResize(&planned, &source, &params)), "none");
            ASSERT_EQ(Text(CopyPartition(&done, &source, &params, nullptr)), "none");
        }
        HeaderPage written;
        std::uint32_t count = 0;
        // 8 sectors of 512 bytes are the whole header page, read back from the disk so that the
        // test judges what was written and not what was reported.
        ASSERT_TRUE(target->transfer(disk_read, 0, &written, 8, count));
        EXPECT_EQ(UuidOf(written.uuid), row.uuid);
        EXPECT_EQ(LabelOf(written.volume_name, sizeof written.volume_name), row.label);
        // Nothing but the label in the name field.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.volume_name), sizeof written.volume_name),
                  row.label + std::string(sizeof written.volume_name - row.label.size(), '\0'));
        for (const PartitionDescriptor* d : {&planned, &done}) {
            EXPECT_EQ(UuidOf(d->sernum), row.uuid);
            EXPECT_EQ(LabelOf(d->label, sizeof d->label), row.label);
        }
    }
    SetSerialSource(old_source);
}

// The progress a format reports, call by call.
std::vector<std::pair<std::uint32_t, std::uint32_t>> g_progress;
// Its address is handed to the format as the progress callback. A plain function carries no state
// of its own, so the calls are gathered in g_progress, which has to be cleared before each format.
void RecordProgress(std::uint32_t done, std::uint32_t total) { g_progress.emplace_back(done, total); }

// A new area zeroes the sectors where a volume of another kind keeps its
// signature beyond the header page, as far as the area reaches, and nothing
// else; the progress counts what is written.
TEST_F(SwapEngine, OtherKindsSignaturesZeroedInsideTheAreaOnly) {
    // The cleared sectors begin at bytes 8192 and 65536, which is sector 16 and 128 at 512 bytes.
    // What counts is the reach of the area, not of the partition: 129 sectors contain sector 128
    // but hold only 16 whole pages, which end at byte 65536, so that sector stays. 17 pages do
    // include it. An area of 2 pages ends at byte 8192, before either one.
    struct Row {
        const char* name;
        std::uint32_t sector_size, sectors;
        bool minimal;
        std::vector<std::uint32_t> zeroed;  // sectors besides the header page
    } const rows[] = {
        {"512-byte sectors", 512, 1024, false, {16, 128}},
        {"2048-byte sectors", 2048, 256, false, {4, 32}},
        {"4096-byte sectors", 4096, 128, false, {2, 16}},
        {"area of 17 pages", 512, 136, false, {16, 128}},
        {"area of 16 pages in 129 sectors", 512, 129, false, {16}},
        {"area of 2 pages", 512, 16, false, {}},
        {"minimal", 512, 1024, true, {}},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The image reaches 128 KiB past the partition: nothing may land there.
        const std::uint32_t spare = (128u << 10) / row.sector_size;
        // The comparison below covers the partition and the spare part together, so a write past
        // the partition shows up too.
        const std::uint32_t image_sectors = row.sectors + spare;
        auto disk = testsupport::image_disk::create(dir.file("z" + std::to_string(n++) + ".img"),
                                                    image_sectors, row.sector_size);
        std::vector<std::uint8_t> filler(std::size_t{image_sectors} * row.sector_size);
        // The high bit keeps every byte nonzero, so a zeroed sector always shows. The value also
        // changes every 512 bytes, so data landing in a neighbouring sector shows as well.
        for (std::size_t i = 0; i < filler.size(); ++i)
            filler[i] = static_cast<std::uint8_t>(0x80 | (i >> 9));
        std::uint32_t count = 0;
        ASSERT_TRUE(disk->transfer(disk_write, 0, filler.data(), image_sectors, count));

        PartitionDescriptor d;
        d.drive = disk.get();
        d.sector_size = row.sector_size;
        d.size = row.sectors;
        FormatParameters params;
        params.kind = kKindSwap;
        params.minimal = row.minimal;
        params.progress = &RecordProgress;
        // Drops the calls gathered for the previous row, which would otherwise come first and
        // break the checks on order and total.
        g_progress.clear();
        ASSERT_EQ(Text(FormatPartition(&d, &params)), "none");

        std::vector<std::uint8_t> after(filler.size());
        ASSERT_TRUE(disk->transfer(disk_read, 0, after.data(), image_sectors, count));
        std::vector<std::uint8_t> expected = filler;
        std::memcpy(expected.data(), after.data(), swap::kPageBytes);  // the header, judged elsewhere
        for (std::uint32_t sector : row.zeroed)
            std::memset(expected.data() + std::size_t{sector} * row.sector_size, 0, row.sector_size);
        // Looks for the first byte that departs from the expected image; its offset goes into the
        // message, which tells more than a bare comparison of two large buffers.
        const auto differs = std::mismatch(after.begin(), after.end(), expected.begin()).first;
        EXPECT_EQ(differs, after.end()) << "first difference at byte " << (differs - after.begin());

        // The header page in sectors plus one for each cleared sector: 8 + 2 = 10 in the first
        // row, 1 + 2 = 3 with 4096-byte sectors, and 8 for an area of 2 pages.
        const std::uint32_t written =
            swap::kPageBytes / row.sector_size + static_cast<std::uint32_t>(row.zeroed.size());
        // Must stop the test when no call was recorded, since front and back on an empty vector
        // are undefined.
        ASSERT_FALSE(g_progress.empty());
        EXPECT_EQ(g_progress.front(), std::make_pair(0u, written));
        EXPECT_EQ(g_progress.back(), std::make_pair(written, written));
        // The total must be final from the first call on, and the count may stand still or jump
        // but not go back.
        for (std::size_t i = 1; i < g_progress.size(); ++i) {
            EXPECT_EQ(g_progress[i].second, written);
            EXPECT_GE(g_progress[i].first, g_progress[i - 1].first);
        }
    }
}

}  // namespace
}  // namespace resizer

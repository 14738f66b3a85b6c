// Moves and resizes over the source's own sectors, watched through the
// transfer log: what is written, in which order, and what is left alone.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "resizer/library/rank_index.h"
#include "resizer/reiserfs/tests/reiserfs_relocation.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/long_tests.h"

namespace resizer::reiserfs_test {
namespace {

constexpr std::uint32_t kPart = 2048;

// A populated 300 MiB volume at 1 MiB inside a partitioned disk image with
// room to move, and what the fixture tool lists of it.
struct Placed {
    std::string disk;
    Source src;
    std::uint32_t sectors = 0;
};

Placed Place(const testsupport::temp_dir& dir, std::uint32_t at, const FixtureSpec& spec) {
    Placed p;
    p.src = BuildSource(dir, spec);
    p.sectors = p.src.checked.blocks * 8;
    p.disk = dir.file("disk.img");
    PartitionedDisk(p.disk, 2'000'000, 2'000'000 - kPart);
    CopyRange(p.src.image, 0, p.disk, at, p.sectors);
    return p;
}

const FixtureSpec kHalfFull{"half_full", "3.6", 300, "3", "half", "600", "600000", "31", ""};

// For every block of the volume, how many reads of the log touched one of
// its sectors.
std::vector<std::uint32_t> ReadsPerBlock(const testsupport::fault_disk& disk, const ReiserFSProcessor& fs) {
    std::vector<std::uint32_t> n(fs.blocks, 0);
    const std::uint64_t begin = fs.start, end = begin + std::uint64_t{fs.blocks} * 8;
    for (const auto& c : disk.log()) {
        const std::uint64_t lo = std::max<std::uint64_t>(c.lba, begin);
        const std::uint64_t hi = std::min<std::uint64_t>(std::uint64_t{c.lba} + c.count, end);
        if ((c.op != disk_read && c.op != disk_read_quiet) || lo >= hi) continue;
        for (std::uint64_t b = (lo - begin) / 8; b <= (hi - 1 - begin) / 8; ++b) ++n[b];
    }
    return n;
}

// Processors over one logged disk: the source checked, the destination planned.
struct LoggedCopy {
    std::unique_ptr<testsupport::image_disk> inner;
    std::unique_ptr<testsupport::fault_disk> disk;
    ReiserFSProcessor src, dst;
    std::vector<std::uint32_t> used_before;  // the source's used blocks

    // `node_budget`: the bytes of tree nodes the check may keep for the copy.
    LoggedCopy(const std::string& image, std::uint32_t src_begin, std::uint32_t src_size,
               std::uint32_t dst_begin, std::uint32_t dst_size, const FormatParameters& params,
               std::size_t node_budget = KeptBlocks{}.byte_limit) {
        inner = testsupport::image_disk::open(image);
        disk = std::make_unique<testsupport::fault_disk>(*inner);
        src.Init(disk.get(), 0, src_begin, src_size, nullptr, nullptr, nullptr);
        src.Open();
        src.kept_nodes.byte_limit = node_budget;
        src.copy_follows = true;
        src.Check(false, false, nullptr);
        for (std::uint32_t b = 0; b < src.blocks; ++b)
            if (src.used.Test(b)) used_before.push_back(b);
        dst.Init(disk.get(), 0, dst_begin, dst_size, nullptr, nullptr, nullptr);
        dst.Plan(params, &src);
        kept_by_check.assign(src.blocks, false);
        for (std::uint32_t b : used_before)
            kept_by_check[b] = src.kept_nodes.Find(b, src.sectors_written) != nullptr;
        disk->clear_log();
    }
    // Source blocks whose bytes the check kept for the copy.
    std::vector<bool> kept_by_check;
    void Copy() { dst.Copy(src); }

    std::vector<testsupport::fault_disk::call> Calls(std::uint32_t op) const {
        std::vector<testsupport::fault_disk::call> out;
        for (const auto& c : disk->log())
            if (c.op == op) out.push_back(c);
        return out;
    }
    // For every source block, the index in the log of the first call of `op`
    // that touched one of its sectors (-1: none).
    std::vector<long> FirstTouch(std::uint32_t op) const {
        std::vector<long> first(src.blocks, -1);
        const auto& log = disk->log();
        const std::uint64_t begin = src.start, end = begin + std::uint64_t{src.blocks} * 8;
        for (std::size_t i = 0; i < log.size(); ++i) {
            const std::uint64_t lo = std::max<std::uint64_t>(log[i].lba, begin);
            const std::uint64_t hi = std::min<std::uint64_t>(std::uint64_t{log[i].lba} + log[i].count, end);
            if (log[i].op != op || lo >= hi) continue;
            for (std::uint64_t b = (lo - begin) / 8; b <= (hi - 1 - begin) / 8; ++b)
                if (first[b] < 0) first[b] = static_cast<long>(i);
        }
        return first;
    }
    // For every source block, how many reads touched one of its sectors.
    std::vector<std::uint32_t> Reads() const { return ReadsPerBlock(*disk, src); }
    // Every used source block is read before anything is written over it
    // (or its bytes were kept from the check that read it).
    void ExpectReadBeforeOverwritten() const {
        const auto reads = FirstTouch(2), writes = FirstTouch(3);
        for (std::uint32_t b : used_before)
            if (writes[b] >= 0 && !kept_by_check[b]) {
                ASSERT_TRUE(reads[b] >= 0 && reads[b] < writes[b]) << "block " << b << " overwritten unread";
            }
    }
};

FormatParameters Params(bool nofit = false) {
    FormatParameters p;
    p.kind = kKindReiserFS;
    p.nofit = nofit;
    return p;
}

void ExpectResult(const testsupport::temp_dir& dir, const Placed& placed, const ReiserFSProcessor& dst) {
    PartitionDescriptor out;
    dst.Fill(out);
    ExpectSameVolume(dir, placed.src, placed.disk, out);
}

struct InPlaceCase {
    const char* name;
    bool grow;  // else: shrink to just above the used end
};
void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

class ReiserResizeInPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(ReiserResizeInPlace, WritesOnlyTheSuperblockAndTheChangedBitmaps) {
    // The grow stands for both in `make test`.
    if (!testsupport::row_runs(GetParam().name, "grow")) GTEST_SKIP() << testsupport::long_run_only;
    RegisterReiserKinds();
    testsupport::temp_dir dir;
    const Placed placed = Place(dir, kPart, kHalfFull);
    const std::uint32_t size =
        GetParam().grow ? placed.sectors / 10 * 19 : placed.src.checked.safe_shrink_size + 8 * 9;
    ASSERT_LT(placed.src.checked.safe_shrink_size, placed.sectors);
    LoggedCopy run(placed.disk, kPart, placed.sectors, kPart, size, Params());
    EXPECT_NE(run.dst.used_end, 0u) << "planned as a resize in place";
    EXPECT_EQ(run.dst.zone_end, 0u);
    run.Copy();

    const std::uint32_t old_last = (run.src.blocks - 1) / kBitmapSpan,
                        new_last = (run.dst.blocks - 1) / kBitmapSpan;
    std::vector<testsupport::fault_disk::call> expected{{3, kPart + 16 * 8, 8}};
    for (std::uint32_t i = std::min(old_last, new_last); i <= new_last; ++i)
        expected.push_back({3, kPart + (i == 0 ? 17 : i * kBitmapSpan) * 8, 8});
    EXPECT_EQ(run.Calls(3), expected);
    EXPECT_EQ(run.dst.sectors_written, run.dst.progress_total);

    ExpectResult(dir, placed, run.dst);
    const std::string report = Debug(dir.file("result.img"));
    EXPECT_EQ(DebugNumber(report, "Count of blocks on the device:"), run.dst.blocks);
    EXPECT_EQ(DebugNumber(report, "Number of bitmaps:"), new_last + 1);
    EXPECT_EQ(DebugNumber(report,
                          "Free blocks (count of blocks - used [journal, bitmaps, data, reserved] blocks):"),
              run.dst.blocks_free);
}

INSTANTIATE_TEST_SUITE_P(Reiser, ReiserResizeInPlace,
                         ::testing::Values(InPlaceCase{"grow", true}, InPlaceCase{"shrink", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ZoneCase {
    const char* name;
    std::uint32_t src_begin, dst_begin;
    double factor;
    bool nodes_stay;  // tree nodes among the blocks that keep their place
};
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class ReiserZoneMove : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ReiserZoneMove, LeavesStayingDataUnwrittenAndRewritesNodesInPlace) {
    const ZoneCase& c = GetParam();
    // The move by three sectors, the zone overlapping itself, stands for
    // the rows in `make test`.
    if (!testsupport::row_runs(c.name, "right_by_three_sectors")) GTEST_SKIP() << testsupport::long_run_only;
    RegisterReiserKinds();
    testsupport::temp_dir dir;
    const Placed placed = Place(dir, c.src_begin, kHalfFull);
    LoggedCopy run(placed.disk, c.src_begin, placed.sectors, c.dst_begin,
                   static_cast<std::uint32_t>(placed.sectors * c.factor), Params());
    ASSERT_EQ(run.dst.used_end, 0u);
    ASSERT_NE(run.dst.zone_end, 0u) << "a zone is kept";
    EXPECT_EQ(run.dst.zone_end - run.dst.zone_start, run.src.zone_end - run.src.zone_start);
    EXPECT_EQ(std::uint64_t{run.dst.zone_start} * 8 + run.dst.start,
              std::uint64_t{run.src.zone_start} * 8 + run.src.start)
        << "the zone is the same sectors";
    run.Copy();

    std::uint32_t stayed = 0, nodes_rewritten = 0;
    const auto writes = run.FirstTouch(3);
    for (std::uint32_t b : run.used_before) {
        if (b < run.src.zone_start || b >= run.src.zone_end) continue;
        if ((b - run.src.zone_start + run.dst.zone_start) % kBitmapSpan == 0) continue;
        const bool node = run.src.nodes.Test(run.src.used_rank->rank(b));
        if (node) {
            EXPECT_GE(writes[b], 0) << "node " << b << " rewritten in place";
            ++nodes_rewritten;
        } else {
            EXPECT_LT(writes[b], 0) << "data block " << b << " left alone";
            ++stayed;
        }
    }
    EXPECT_GT(stayed, 0u);
    EXPECT_EQ(nodes_rewritten > 0, c.nodes_stay);
    run.ExpectReadBeforeOverwritten();
    EXPECT_EQ(run.dst.sectors_written, run.dst.progress_total);
    ExpectResult(dir, placed, run.dst);
}

INSTANTIATE_TEST_SUITE_P(Reiser, ReiserZoneMove,
                         ::testing::Values(ZoneCase{"right_by_64MiB", kPart, kPart + 131072, 1.0, true},
                                           ZoneCase{"left_by_64MiB", kPart + 131072, kPart, 1.0, true},
                                           ZoneCase{"right_by_three_sectors", kPart, kPart + 3, 1.0, true},
                                           ZoneCase{"shrink_below_the_used_end", kPart, kPart, 0.55, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tree nodes of a zone copy, those that keep their place in the zone and
// those that move, are written from the bytes the check read: the copy reads
// none of them again, or, when the check's budget for nodes ran out, only
// those past it, each once. The volume written is the same whatever was
// kept, and the checker passes it.
TEST(ReiserZoneNodes, RewrittenFromWhatTheCheckReadNotReadAgain) {
    RegisterReiserKinds();
    // Reads name exactly the blocks asked for.
    struct NoReadThrough {
        std::uint32_t was = SetReadThroughGap(0);
        ~NoReadThrough() { SetReadThroughGap(was); }
    } no_read_through;
    testsupport::temp_dir dir;
    const Placed placed = Place(dir, kPart, kHalfFull);
    const std::string pristine = dir.file("pristine.img");
    ASSERT_EQ(testsupport::run_command({"cp", "--sparse=always", placed.disk, pristine}).status, 0);
    // The middle one of the source's tree nodes, in block order.
    std::uint32_t middle_node = 0;
    {
        auto disk = testsupport::image_disk::open(placed.disk);
        ReiserFSProcessor probe;
        probe.Init(disk.get(), 0, kPart, placed.sectors, nullptr, nullptr, nullptr);
        probe.Open();
        probe.Check(false, false, nullptr);
        std::vector<std::uint32_t> nodes;
        for (std::uint32_t b = 0; b < probe.blocks; ++b)
            if (probe.used.Test(b) && probe.nodes.Test(probe.used_rank->rank(b))) nodes.push_back(b);
        ASSERT_GT(nodes.size(), 20u);
        middle_node = nodes[nodes.size() / 2];
    }
    // Moved right by three sectors: shrunk so that every node stays, and
    // shrunk so that the zone ends among the nodes and half of them move.
    struct Shape {
        const char* name;
        std::uint32_t dst_size;
        bool nodes_move;
    };
    struct Row {
        const char* name;
        std::size_t budget;
    };
    for (const Shape shape : {Shape{"nodes stay", static_cast<std::uint32_t>(placed.sectors * 0.9), false},
                              Shape{"zone ends among the nodes", middle_node * 8, true}}) {
        SCOPED_TRACE(shape.name);
        std::string results[3];
        int row_index = 0;
        for (const Row row : {Row{"every node kept", KeptBlocks{}.byte_limit},
                              Row{"ten nodes kept", 10 * 4096}, Row{"none kept", 0}}) {
            // The row with both kinds of node stands for all in `make test`.
            if (!testsupport::row_runs(row.name, "ten nodes kept")) continue;
            SCOPED_TRACE(row.name);
            ASSERT_EQ(testsupport::run_command({"cp", "--sparse=always", pristine, placed.disk}).status, 0);
            LoggedCopy run(placed.disk, kPart, placed.sectors, kPart + 3, shape.dst_size, Params(),
                           row.budget);
            ASSERT_NE(run.dst.zone_end, 0u) << "a zone is kept";
            // The nodes that stay and those that move, and which of them
            // the check kept.
            std::vector<std::uint32_t> staying, moving;
            std::uint32_t staying_kept = 0, moving_kept = 0;
            for (std::uint32_t b : run.used_before) {
                if (!run.src.nodes.Test(run.src.used_rank->rank(b))) continue;
                const bool was_kept = run.src.kept_nodes.Find(b, run.src.sectors_written) != nullptr;
                const bool stays = b >= run.src.zone_start && b < run.src.zone_end &&
                                   (b - run.src.zone_start + run.dst.zone_start) % kBitmapSpan != 0;
                (stays ? staying : moving).push_back(b);
                (stays ? staying_kept : moving_kept) += was_kept;
            }
            ASSERT_GT(staying.size(), 10u);
            ASSERT_EQ(!moving.empty(), shape.nodes_move);
            EXPECT_EQ(staying_kept + moving_kept,
                      std::min<std::size_t>(staying.size() + moving.size(), row.budget / 4096));
            run.Copy();
            const auto reads = run.Reads();
            std::uint32_t staying_read = 0, moving_read = 0;
            for (const auto* list : {&staying, &moving})
                for (std::uint32_t b : *list) {
                    EXPECT_LE(reads[b], 1u) << "node " << b;
                    (list == &staying ? staying_read : moving_read) += reads[b];
                }
            EXPECT_EQ(staying_read, staying.size() - staying_kept) << "nodes that stay read again";
            EXPECT_EQ(moving_read, moving.size() - moving_kept) << "nodes that move read again";
            EXPECT_EQ(run.src.kept_nodes.Count(), 0u) << "nothing kept past the copy";
            EXPECT_EQ(run.dst.sectors_written, run.dst.progress_total);
            results[row_index++] = Digest(placed.disk);
            ExpectResult(dir, placed, run.dst);
        }
        if (row_index == 3) {
            EXPECT_EQ(results[0], results[2]);
            EXPECT_EQ(results[1], results[2]);
        }
    }
}

// The check keeps tree nodes only for a zone copy: a check alone or one
// before a grow in place keeps none, and a plan that is no zone copy gives
// back what its check kept.
TEST(ReiserZoneNodes, KeptOnlyForAZoneCopy) {
    RegisterReiserKinds();
    testsupport::temp_dir dir;
    const Placed placed = Place(dir, kPart, kHalfFull);
    auto disk = testsupport::image_disk::open(placed.disk);
    auto opened = [&] {
        auto p = std::make_unique<ReiserFSProcessor>();
        p->Init(disk.get(), 0, kPart, placed.sectors, nullptr, nullptr, nullptr);
        p->Open();
        return p;
    };
    {
        SCOPED_TRACE("check alone");
        auto src = opened();
        src->Check(false, false, nullptr);
        EXPECT_EQ(src->kept_nodes.Count(), 0u);
    }
    struct Row {
        const char* name;
        std::uint32_t dst_begin, dst_size;
        bool zone;
    };
    for (const Row row : {Row{"zone copy", kPart + 3, placed.sectors / 10 * 9, true},
                          Row{"grow in place", kPart, placed.sectors / 10 * 19, false},
                          Row{"copy elsewhere", kPart + placed.sectors + 8000, placed.sectors, false}}) {
        SCOPED_TRACE(row.name);
        auto src = opened();
        src->copy_follows = true;
        src->copy_in_place = row.dst_begin == kPart;
        src->copy_grows_in_place = src->copy_in_place && row.dst_size >= placed.sectors;
        src->Check(false, false, nullptr);
        // A grow in place moves no block: its check keeps nothing.
        EXPECT_EQ(src->kept_nodes.Count() != 0, !src->copy_grows_in_place) << "kept until the plan";
        ReiserFSProcessor dst;
        dst.Init(disk.get(), 0, row.dst_begin, row.dst_size, nullptr, nullptr, nullptr);
        dst.Plan(Params(), src.get());
        EXPECT_EQ(dst.zone_end != 0, row.zone);
        EXPECT_EQ(src->kept_nodes.Count() != 0, row.zone);
    }
}

// The half-full volume in its disk image, opened through a logging disk.
struct LoggedHalfFull {
    bool registered = (RegisterReiserKinds(), true);
    testsupport::temp_dir dir;
    Placed placed = Place(dir, kPart, kHalfFull);
    std::unique_ptr<testsupport::image_disk> inner = testsupport::image_disk::open(placed.disk);
    testsupport::fault_disk disk{*inner};
    ReiserFSProcessor fs;
    LoggedHalfFull() {
        fs.Init(&disk, 0, kPart, placed.sectors, nullptr, nullptr, nullptr);
        fs.Open();
    }
    std::tuple<testsupport::temp_dir&, Placed&, testsupport::fault_disk&, ReiserFSProcessor&> parts() {
        return {dir, placed, disk, fs};
    }
};

// File data lies between the tree's nodes, so the check reads the nodes in
// their exact runs and takes no block of a gap along, unless a copy to
// another place follows, which reads that data anyway; the copy still reads
// its blocks through small gaps, in few requests.
TEST(ReiserZoneNodes, CheckReadsNodesAloneCopyReadsThroughGaps) {
    LoggedHalfFull v;
    auto [dir, placed, disk, src] = v.parts();
    struct Row {
        const char* name;
        bool copy_follows, in_place, reads_gaps;
    };
    for (const Row row : {Row{"check alone", false, false, false}, Row{"resize in place", true, true, false},
                          Row{"copy elsewhere", true, false, true}}) {
        SCOPED_TRACE(row.name);
        src.copy_follows = row.copy_follows;
        src.copy_in_place = row.in_place;
        disk.clear_log();
        src.Check(false, false, nullptr);
        const std::vector<std::uint32_t> reads = ReadsPerBlock(disk, src);
        std::vector<std::uint32_t> nodes;
        for (std::uint32_t b = 0; b < src.blocks; ++b)
            if (src.used.Test(b) && src.nodes.Test(src.used_rank->rank(b))) nodes.push_back(b);
        ASSERT_GT(nodes.size(), 20u);
        // Nodes close enough for a read through the gap, with data between them.
        std::uint32_t close_pairs = 0;
        for (std::size_t i = 1; i < nodes.size(); ++i)
            close_pairs += nodes[i] - nodes[i - 1] > 1 && nodes[i] - nodes[i - 1] <= 16;
        ASSERT_GT(close_pairs, 10u);
        for (std::uint32_t b : nodes) EXPECT_EQ(reads[b], 1u) << "node " << b;
        std::uint32_t data_read = 0;
        for (std::uint32_t b = nodes.front(); b < nodes.back(); ++b)
            data_read += reads[b] != 0 && !(src.used.Test(b) && src.nodes.Test(src.used_rank->rank(b))) &&
                         b % kBitmapSpan != 0;
        if (row.reads_gaps)
            EXPECT_GT(data_read, 0u) << "the gaps between nodes read in the same requests";
        else
            EXPECT_EQ(data_read, 0u) << "blocks between nodes read by the check";
    }

    // A copy elsewhere on the disk reads every used block, through gaps.
    ReiserFSProcessor dst;
    dst.Init(&disk, 0, kPart + placed.sectors + 8000, placed.sectors, nullptr, nullptr, nullptr);
    dst.Plan(Params(), &src);
    disk.clear_log();
    dst.Copy(src);
    std::uint32_t runs = 0, requests = 0;
    for (std::uint32_t b = 0; b < src.blocks; ++b)
        runs += src.used.Test(b) && (b == 0 || !src.used.Test(b - 1));
    for (const auto& c : disk.log()) requests += c.op == disk_read || c.op == disk_read_quiet;
    EXPECT_LT(requests * 4, runs) << "used blocks read run by run";
    ExpectResult(dir, placed, dst);
}

// Through the engine's entry, a grow in place reads no block that a check
// alone would not read: the copy that follows moves nothing, so the check has
// no reason to read the file data between the tree's nodes.
TEST(ReiserZoneNodes, GrowInPlaceThroughTheEntryReadsNoMoreThanTheCheck) {
    LoggedHalfFull v;
    auto [dir, placed, disk, tree] = v.parts();
    disk.clear_log();
    tree.Check(false, false, nullptr);
    const std::vector<std::uint32_t> by_check = ReadsPerBlock(disk, tree);
    std::uint32_t unread = 0;
    for (std::uint32_t b = 0; b < tree.blocks; ++b) unread += tree.used.Test(b) && by_check[b] == 0;
    ASSERT_GT(unread, 10000u) << "used blocks the check leaves unread";

    PartitionDescriptor source;
    source.drive = &disk;
    source.sector_size = 512;
    source.begin = kPart;
    source.size = placed.sectors;
    source.fs = kKindReiserFS;
    PartitionDescriptor out = source;
    out.size = placed.sectors / 10 * 19;
    const FormatParameters params = Params();
    disk.clear_log();
    std::uint8_t changed = 0;
    const EngineMessage* m = CopyPartition(&out, &source, &params, &changed);
    ASSERT_EQ(m, nullptr) << m->text;

    const std::vector<std::uint32_t> by_grow = ReadsPerBlock(disk, tree);
    // The superblock, journal and first bitmap below the data are read by
    // every open.
    std::vector<std::uint32_t> extra;
    for (std::uint32_t b = tree.first_data_block; b < tree.blocks; ++b)
        if (by_grow[b] != 0 && by_check[b] == 0) extra.push_back(b);
    EXPECT_EQ(extra, std::vector<std::uint32_t>{}) << "blocks read by the grow and not by a check";
    ExpectSameVolume(dir, placed.src, placed.disk, out);
}

// Without a zone an overlapping copy orders its writes so that nothing is
// overwritten before it is read: upwards it copies from the top down.
struct OrderCase {
    const char* name;
    FixtureSpec spec;
    std::int32_t move;  // sectors; 0: past the source's used end
    bool nofit;
    bool descending;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class ReiserOverlapOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ReiserOverlapOrder, ReadsEveryBlockBeforeItsSectorIsWritten) {
    const OrderCase& c = GetParam();
    if (!testsupport::row_runs(c.name, "up_three_sectors_nofit")) GTEST_SKIP() << testsupport::long_run_only;
    RegisterReiserKinds();
    testsupport::temp_dir dir;
    const std::uint32_t at = kPart + 4096;
    const Placed placed = Place(dir, at, c.spec);
    const std::int64_t move = c.move ? c.move : std::int64_t{placed.src.checked.safe_shrink_size} + 8 * 1000;
    const std::uint32_t dst_begin = static_cast<std::uint32_t>(at + move);
    const std::uint32_t dst_size = placed.sectors;
    FormatParameters params = Params(c.nofit);
    LoggedCopy run(placed.disk, at, placed.sectors, dst_begin, dst_size, params);
    // No zone: the plan is a full packing on the destination's own grid.
    EXPECT_EQ(run.dst.zone_end, 0u);
    EXPECT_EQ(run.src.zone_end, 0u);
    EXPECT_EQ(run.src.zone_start | run.src.used_before_zone | run.src.free_in_zone | run.src.zone_must_move |
                  run.src.zone_first_bitmap | run.dst.slots_before_zone | run.dst.linear_at_zone_end,
              0u);
    EXPECT_EQ(run.dst.start, dst_begin);
    EXPECT_EQ(run.dst.blocks, dst_size / 8 / 8 * 8) << "figures from before the zone was tried";
    run.Copy();

    // The data writes come before the superblock's; their order follows the move.
    const auto writes = run.Calls(3);
    const std::uint32_t sb_lba = dst_begin + 16 * 8;
    std::size_t data_end = 0;
    while (data_end < writes.size() && writes[data_end].lba != sb_lba) ++data_end;
    ASSERT_GT(data_end, 2u);
    for (std::size_t i = 1; i < data_end; ++i) {
        if (c.descending) {
            EXPECT_LT(writes[i].lba, writes[i - 1].lba) << i;
        } else {
            EXPECT_GT(writes[i].lba, writes[i - 1].lba) << i;
        }
    }
    run.ExpectReadBeforeOverwritten();
    ExpectResult(dir, placed, run.dst);
}

const FixtureSpec kFrontOnly{"front_only", "3.6", 300, "3", "none", "300", "300000", "32", ""};

INSTANTIATE_TEST_SUITE_P(Reiser, ReiserOverlapOrder,
                         ::testing::Values(OrderCase{"zone_without_data_falls_back", kFrontOnly, 0, false,
                                                     true},
                                           OrderCase{"up_three_sectors_nofit", kFrontOnly, 3, true, true},
                                           OrderCase{"down_three_sectors_nofit", kHalfFull, -3, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace resizer::reiserfs_test

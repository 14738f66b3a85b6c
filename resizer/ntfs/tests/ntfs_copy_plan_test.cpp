// The arithmetic of an NTFS copy over small cluster maps (new places, the
// zone's holes, contiguity, the copy order), and the engine's refusals,
// cancels and transfer order on real volumes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "diskmodel/disks/disk.h"
#include "resizer/library/rank_index.h"
#include "resizer/generic/iface.h"
#include "resizer/ntfs/file_record.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/runlist.h"
#include "resizer/ntfs/tests/error_capture.h"
#include "resizer/ntfs/tests/ntfs_volume_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/file_bytes.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using namespace resizer;
using namespace ntfs_test;
using testsupport::run_command;

// A source of 300 one-sector clusters: used 0-59, every second one of
// 100-198, 250-259 and 290-299; a zone over [50, 200).
struct SmallCopy {
    // The source keeps a pointer to the target beside it, so a SmallCopy must stay where it was
    // built; a copied one would still point at the first one's target.
    NTFSProcessor source, target;
    SmallCopy(uint32_t source_start = 0, uint32_t target_start = 0) {
        // With one sector to a cluster, cluster and sector numbers are the same apart from the
        // volume's start, which keeps the expected places easy to reckon.
        source.block = target.block = 1;
        // A file record fills two clusters here, which matters wherever a length is given in
        // records.
        source.sectors_per_record = 2;
        source.blocks = 300;
        source.start = source_start;
        target.start = target_start;
        source.cluster_map.Resize(300);
        // The end is exclusive, so a step of 2 from 100 to 200 stops at 198. The four calls mark
        // 60, 50, 10 and 10 clusters, 130 in all.
        auto use = [&](uint32_t from, uint32_t to, uint32_t step) {
            for (uint32_t c = from; c < to; c += step) source.cluster_map.Set(c);
        };
        use(0, 60, 1);
        use(100, 200, 2);
        use(250, 260, 1);
        use(290, 300, 1);
        // Built after the last cluster is marked, because the ranks are counted from the finished
        // map.
        source.rank_index = std::make_unique<RankIndex>(source.cluster_map);
        source.destination = &target;
    }
    // Sets the zone by hand, in source clusters, with the counts that go with it. For [50, 200),
    // 50 used clusters lie before it and 60 inside, which leaves 90 holes. The target's zone
    // covers the same disk sectors: with starts of 100 and 0 it is [150, 300).
    void Zone(uint32_t first, uint32_t end) {
        source.zone_start = first;
        source.zone_end = end;
        source.used_before_zone = source.rank_index->rank(first);
        source.free_in_zone = (end - first) - source.rank_index->count(first, end);
        target.zone_start = first + source.start - target.start;
        target.zone_end = end + source.start - target.start;
    }
};

TEST(NtfsCopyPlan, NewPlacesAroundTheZone) {
    SmallCopy copy;
    copy.Zone(50, 200);
    EXPECT_EQ(copy.source.free_in_zone, 90u);
    struct Row {
        uint32_t cluster, place;
    } rows[] = {
        {0, 0},    {49, 49},                           // packed below the zone
        {50, 50},  {59, 59},  {100, 100}, {198, 198},  // inside: same sectors
        {250, 60}, {259, 69},                          // behind the zone: its holes in order
        {290, 70}, {299, 79},
    };
    // A cluster behind the zone is placed by its rank without the zone's own clusters. Cluster 250
    // has 110 used ones before it, 60 of them in the zone, so it takes position 50, which is the
    // first hole, 60.
    for (const Row& row : rows) EXPECT_EQ(copy.source.RemapBlock(row.cluster), row.place) << row.cluster;
    // Holes of the zone: 60-99, then every second cluster from 101, across
    // the 128-cluster blocks of the rank index; then behind the zone end.
    const std::pair<uint32_t, uint32_t> positions[] = {
        {49, 49}, {50, 60}, {89, 99}, {90, 101}, {95, 111}, {110, 141}, {139, 199}, {140, 200}, {141, 201}};
    // Positions below 50 precede the zone, 50 to 139 are its 90 holes, and 140 is the first
    // cluster behind it. Position 95 is hole 45 counted from zero: 40 holes lie in 60-99, and five
    // steps of two from 101 lead to 111.
    for (auto [position, place] : positions)
        EXPECT_EQ(copy.source.PlaceAfterZone(position), place) << position;
    // Clusters past the map count as free.
    copy.source.zone_start = 295;
    // Clusters 295 to 299 are all used, so the first clear one is 300, just past the map, and the
    // fifth is 304.
    EXPECT_EQ(copy.source.SelectClearInZone(0), 300u);
    EXPECT_EQ(copy.source.SelectClearInZone(4), 304u);
    copy.source.zone_start = 0;
    EXPECT_EQ(copy.source.SelectClearInZone(0), 60u);

    // Cluster 60 is free and 300 is the first number past the volume. Neither has data to move, so
    // asking for its new place is an error and not an answer of zero.
    EXPECT_EQ(ErrorText([&] { copy.source.RemapBlock(60); }),
              "Internal error: free block in RemapBlock in ntfs/fs_ntfs");
    EXPECT_EQ(ErrorText([&] { copy.source.RemapBlock(300); }),
              "Internal error: invalid block in RemapBlock in ntfs/fs_ntfs");

    // Without a zone every cluster takes its rank.
    SmallCopy packed;
    // Cluster 100 follows 60 used ones and so goes to 60. Cluster 299 is the last of 130 and goes
    // to 129.
    EXPECT_EQ(packed.source.RemapBlock(100), 60u);
    EXPECT_EQ(packed.source.RemapBlock(299), 129u);
}

TEST(NtfsCopyPlan, RunsSplitByTheZoneAreFragmented) {
    // The source lies 100 sectors behind the target: zone clusters move by
    // 100, those below it are packed.
    SmallCopy copy(100, 0);
    copy.Zone(50, 200);
    EXPECT_NO_THROW(copy.source.CheckRunContiguous(250, 5));  // 60-69 in the holes
    EXPECT_NO_THROW(copy.source.CheckRunContiguous(40, 5));   // 40-49
    // The length is in records of two clusters, so this run covers 45 to 54 and crosses the zone's
    // start. Clusters 45-49 stay packed at their numbers while 50-54 move on by 100, which tears
    // the run apart.
    EXPECT_EQ(ErrorTextOf<NTFSProcessor::FullCopyingRequired>([&] { copy.source.CheckRunContiguous(45, 5); }),
              "Internal error: MFT is fragmented in ntfs/fs_ntfs");
    // The same start passes with no records, since an empty run has nothing to tear.
    EXPECT_NO_THROW(copy.source.CheckRunContiguous(45, 0));
}

// A remap that sends a cluster up after another went down.
class CrossingRemap : public NTFSProcessor {
public:
    // Cluster 1 goes down to 0 and cluster 2 up to 5; the others stay. A remap by rank and zone is
    // expected to have its upward moves before its downward ones.
    uint32_t RemapBlock(uint32_t cluster) override { return cluster == 1 ? 0 : cluster == 2 ? 5 : cluster; }
};

TEST(NtfsCopyPlan, OverlappingCopyRefusesACrossingRemap) {
    CrossingRemap source;
    NTFSProcessor target;
    source.block = target.block = 1;
    source.blocks = 10;
    source.fs_size = target.fs_size = 10;
    source.cluster_map.Resize(10);
    source.cluster_map.Set(1);
    source.cluster_map.Set(2);
    source.destination = &target;
    EXPECT_EQ(ErrorText([&] { source.CopyClusters(); }),
              "Internal error: block remap function is incorrect in ntfs/fs_ntfs");
    // The refusal has to come before the first write, because an overlapping copy overwrites its
    // own source and could not be taken back.
    EXPECT_EQ(target.sectors_written, 0u);
}

// A resident $FILE_NAME of the given value length at the cursor.
void AddFileName(FileRecord& record, ntfs::AttributeHeader*& cursor, uint32_t length) {
    // The resident header takes 0x18 bytes and the value follows it directly, so a value of 0x30
    // bytes asks for an attribute of 0x48.
    record.ResizeAttribute(cursor, 0x18 + length);
    cursor->type = ntfs::kAttrFileName;
    ntfs::AsResident(cursor)->value_offset = 0x18;
    ntfs::AsResident(cursor)->value_length = length;
    // Steps by the length the attribute itself now holds. The cursor is passed by reference, so
    // the caller's next attribute goes behind this one.
    cursor = RecordAt<ntfs::AttributeHeader>(reinterpret_cast<uint8_t*>(cursor), cursor->length);
}

std::vector<std::pair<uint32_t, uint32_t>> Runs(NTFSProcessor& p, FileRecord& record, uint32_t skip = 0) {
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    for (ntfs::AttributeHeader* a = record.Atributes(); a->type != ntfs::kAttrEnd;
         a = RecordAt<ntfs::AttributeHeader>(reinterpret_cast<uint8_t*>(a), a->length)) {
        // Resident attributes are passed over without using up the skip count, because the first
        // half of the test already decides. Once skip is 0 its last decrement wraps, which does no
        // harm as the loop ends in this round.
        if (!a->non_resident || skip-- > 0) continue;
        RunlistReader reader(0xFFFFFFFF, a);
        uint32_t lcn = 0, length = 0;
        while (reader.Next(lcn, length)) runs.emplace_back(lcn, length);
        break;
    }
    return runs;
}

TEST(NtfsCopyPlan, RecordsAreRewrittenForTheDestination) {
    SmallCopy copy;
    // These figures set the packed layout the expected runs follow: data in 0-129, the new log of
    // 10 clusters in 130-139 and $Bitmap from 140.
    copy.source.used_clusters = 130;
    copy.target.blocks = 500;
    copy.target.log_clusters = 10;
    FileRecord record(copy.source);
    ntfs::AttributeHeader* cursor = nullptr;

    // $Bitmap: its names' sizes and one cluster behind the new log.
    record.Create(ntfs::kBitmapRecord);
    cursor = record.Atributes();
    AddFileName(record, cursor, 0x30);
    // The data size in a $FILE_NAME value takes the eight bytes from 0x30 on. A value of 0x30
    // bytes ends just before it, so there is no room to update it.
    EXPECT_EQ(ErrorText([&] { copy.source.UpdateRecord(record); }), "File record corrupted");
    // The record is made anew for the valid case, and the cursor is taken again because it points
    // into the record's contents.
    record.Create(ntfs::kBitmapRecord);
    cursor = record.Atributes();
    AddFileName(record, cursor, 0x42);
    copy.source.AddNonResidentAttribute(record, cursor, ntfs::kAttrData, nullptr, 250, 4 * 512);
    EXPECT_TRUE(copy.source.UpdateRecord(record));
    const uint8_t* name = record.Data() + record.Header()->first_attribute + 0x18;
    // The value holds the allocated size at 0x28 and the data size at 0x30. A bitmap for 500
    // clusters needs 63 bytes, rounded up to 64 as a multiple of eight, and these fit into one
    // cluster of 512 bytes.
    EXPECT_EQ(static_cast<uint64_t>(*RecordAt<le64>(name, 0x28)), 512u);
    EXPECT_EQ(static_cast<uint64_t>(*RecordAt<le64>(name, 0x30)), 64u);
    EXPECT_EQ(Runs(copy.source, record), (std::vector<std::pair<uint32_t, uint32_t>>{{140, 1}}));

    // $LogFile: all its clusters from the packed end of the data on.
    record.Create(ntfs::kLogFileRecord);
    cursor = record.Atributes();
    // The old log has two clusters at 250. Neither its place nor its length survives: the target's
    // log_clusters gives the new length.
    copy.source.AddNonResidentAttribute(record, cursor, ntfs::kAttrData, nullptr, 250, 2 * 512);
    EXPECT_TRUE(copy.source.UpdateRecord(record));
    EXPECT_EQ(Runs(copy.source, record), (std::vector<std::pair<uint32_t, uint32_t>>{{130, 10}}));

    // $BadClus: one hole over the new volume.
    record.Create(ntfs::kBadClusRecord);
    cursor = record.Atributes();
    copy.source.AddNonResidentAttribute(record, cursor, ntfs::kAttrData, "$Bad", 250, 512);
    EXPECT_TRUE(copy.source.UpdateRecord(record));
    EXPECT_EQ(Runs(copy.source, record),
              (std::vector<std::pair<uint32_t, uint32_t>>{{ntfs::kNoCluster, 500}}));

    // A file: its clusters go to their ranks; one that stays is untouched.
    record.Create(20);
    cursor = record.Atributes();
    // Without a zone the rank decides: 60, 50 and 10 used clusters lie before 290, so the run
    // starts at 120.
    copy.source.AddNonResidentAttribute(record, cursor, ntfs::kAttrData, nullptr, 290, 10 * 512);
    EXPECT_TRUE(copy.source.UpdateRecord(record));
    EXPECT_EQ(Runs(copy.source, record), (std::vector<std::pair<uint32_t, uint32_t>>{{120, 10}}));
    record.Create(21);
    cursor = record.Atributes();
    copy.source.AddNonResidentAttribute(record, cursor, ntfs::kAttrData, nullptr, 5, 10 * 512);
    // Clusters 5 to 14 have no gap before them and keep their numbers. The result false tells the
    // caller that the record did not change.
    EXPECT_FALSE(copy.source.UpdateRecord(record));
    // Clears the in-use flag. Only live records may be rewritten, since the runs of a deleted one
    // can name clusters that are free and have no new place.
    record.Header()->flags = 0;
    EXPECT_EQ(ErrorText([&] { copy.source.UpdateRecord(record); }),
              "Internal error: attempt to update unused FILE record in ntfs/fs_ntfs");
}

class NtfsCopyEngine : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0 || !NtfsToolsPresent())
            GTEST_SKIP() << "needs root, /dev/fuse, ntfs-3g and the ntfs tools";
        RegisterNTFSProcessor();
        // A 64 MiB volume of 4 KiB clusters with files spread over it.
        ASSERT_TRUE(MakeEmptyNtfs(image, 64u << 20, 4096));
        // Removing every second file leaves gaps between the others, so a copy has clusters to
        // pack and places to fill. The big file adds 12 MiB to carry.
        ASSERT_EQ(InMount(image, dir.file("mnt"),
                          "for i in $(seq 60); do head -c $((i * 9000)) /dev/urandom > f$i; done; "
                          "for i in $(seq 2 2 60); do rm f$i; done; head -c 12M /dev/urandom > big",
                          "rw")
                      .status,
                  0);
    }

    // begin and size are in sectors of 512 bytes, so 131072 is the whole 64 MiB volume. The full
    // analysis fills in the figures the copy is then given with the descriptor.
    PartitionDescriptor Checked(simpledisk* disk, uint32_t begin, uint32_t size) {
        PartitionDescriptor d = NtfsRange(disk, begin, size);
        const EngineMessage* m = RepairPartition(&d);
        EXPECT_EQ(m, nullptr) << m->text;
        return d;
    }

    std::vector<uint8_t> Bytes(const std::string& path) {
        const std::string bytes = testsupport::file_bytes(path);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // Declared before image, whose initialiser calls it; members are initialised in the order of
    // their declaration.
    testsupport::temp_dir dir;
    const std::string image = dir.file("src.img");
};

TEST_F(NtfsCopyEngine, RefusalsLeaveTheDestinationAlone) {
    auto source_disk = testsupport::image_disk::open(image);
    const std::string other = dir.file("dst.img");
    auto target_disk = testsupport::image_disk::create(other, 200000);
    const PartitionDescriptor source = Checked(source_disk.get(), 0, 131072);
    const std::vector<uint8_t> before = Bytes(other);

    // The smallest size a copy can have, as planned and as made.
    FormatParameters params;
    params.kind = kKindNTFS;
    params.minimal = 1;
    PartitionDescriptor planned;
    planned.sector_size = 512;
    planned.size = 131072;
    ASSERT_EQ(PlanResize(&planned, &source, &params), nullptr);
    // The smallest volume has every cluster in use, so a plan that left any free would not be the
    // minimum.
    EXPECT_EQ(planned.blocks_free, 0u);

    // The source has clusters of 8 sectors. The first row asks for 16, the second offers one
    // cluster less than the planned minimum, and the third has room for a single cluster.
    struct Row {
        const char* what;
        uint32_t size;
        uint8_t block;
        const char* error;
    } rows[] = {
        {"other cluster size", 200000, 16, "Resize impossible"},
        {"below the minimum", planned.fs_size - 8, 0, "Resize impossible"},
        {"one cluster", 8, 0, "Format impossible"},
    };
    for (const Row& row : rows) {
        PartitionDescriptor out;
        out.drive = target_disk.get();
        out.sector_size = 512;
        out.size = row.size;
        FormatParameters p;
        p.kind = kKindNTFS;
        p.block = row.block;
        uint8_t changed = 0;
        const EngineMessage* m = CopyPartition(&out, &source, &p, &changed);
        ASSERT_NE(m, nullptr) << row.what;
        EXPECT_STREQ(m->text, row.error) << row.what;
        // changed tells the caller whether the destination was touched. The comparison of the
        // whole image after the loop confirms it byte for byte.
        EXPECT_EQ(changed, 0) << row.what;
    }
    EXPECT_EQ(Bytes(other), before);

    // The planned minimum is what a copy makes.
    PartitionDescriptor out;
    out.drive = target_disk.get();
    out.sector_size = 512;
    out.size = 200000;
    uint8_t changed = 0;
    // The same parameters are used as for the plan, with minimal set, so the volume must shrink to
    // the planned size although the target has room for 200000 sectors.
    ASSERT_EQ(CopyPartition(&out, &source, &params, &changed), nullptr);
    EXPECT_EQ(out.fs_size, planned.fs_size);

    // 2048-byte sectors take no NTFS volume.
    auto wide = testsupport::image_disk::create(dir.file("wide.img"), 50000, 2048);
    // The disk holds about 97 MiB, more than the source needs, so it is the sector size and not
    // the room that leads to the refusal.
    PartitionDescriptor wide_out;
    wide_out.drive = wide.get();
    wide_out.sector_size = 2048;
    wide_out.size = 50000;
    FormatParameters p;
    p.kind = kKindNTFS;
    const EngineMessage* m = CopyPartition(&wide_out, &source, &p, &changed);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->text, "Format impossible");

    // A source with a bad cluster: $Bad holds a free cluster, now marked used.
    const uint32_t bad = 15000;
    {
        NTFSProcessor patch;
        OpenWithMft(patch, *source_disk);
        FileRecord record(patch);
        record.Read(ntfs::kBadClusRecord);
        ntfs::AttributeHeader* found = nullptr;
        record.EnumAttrs(ntfs::kAttrData, [&](ntfs::AttributeHeader* a) {
            // $BadClus can also have an unnamed $DATA. The name length of four picks "$Bad", and
            // the callback returns false once it is found to end the search.
            if (a->non_resident && a->name_length == 4) found = a;
            return found == nullptr;
        });
        ASSERT_NE(found, nullptr);
        RunlistWriter runs(patch.RecordBytes());
        // The three runs must span the whole volume: a hole of 15000 clusters, the one bad
        // cluster, and a hole over the blocks - 15001 left.
        runs.AddRun(ntfs::kNoCluster, bad);
        runs.AddRun(bad, 1);
        runs.AddRun(ntfs::kNoCluster, patch.blocks - bad - 1);
        runs.Close();
        const uint32_t pairs = ntfs::AsNonResident(found)->mapping_pairs_offset;
        // The attribute is resized before the bytes are copied in, so that a longer run list does
        // not run over whatever follows it in the record.
        record.ResizeAttribute(found, pairs + runs.Size());
        std::memcpy(reinterpret_cast<uint8_t*>(found) + pairs, runs.Data(), runs.Size());
        record.Store();
    }
    const auto bitmap_runs = ToolRuns(image, ntfs::kBitmapRecord, ntfs::kAttrData);
    ASSERT_FALSE(bitmap_runs.empty());
    ASSERT_FALSE(BitmapBit(image, uint64_t(bitmap_runs[0][1]) * 4096, bad));
    // $Bitmap must agree with the new run, because a cluster that a record owns but the bitmap
    // shows as free would fail the full analysis before the copy is tried.
    SetBitmapBit(image, uint64_t(bitmap_runs[0][1]) * 4096, bad, true);
    const PartitionDescriptor damaged = Checked(source_disk.get(), 0, 131072);
    EXPECT_EQ(damaged.blocks_bad, 1u);
    PartitionDescriptor bad_out;
    bad_out.drive = target_disk.get();
    bad_out.sector_size = 512;
    bad_out.size = 200000;
    m = CopyPartition(&bad_out, &damaged, &p, &changed);
    ASSERT_NE(m, nullptr);
    // The target is large enough and the cluster size unchanged, so the bad cluster alone accounts
    // for this refusal.
    EXPECT_STREQ(m->text, "Resize impossible");
}

TEST_F(NtfsCopyEngine, CancelStopsACopyButNotAMove) {
    const std::vector<uint8_t> pristine = Bytes(image);
    {
        auto inner = testsupport::image_disk::open(image);
        testsupport::fault_disk source_disk(*inner);
        auto target_disk = testsupport::image_disk::create(dir.file("dst.img"), 200000);
        resizer::CancelFlag cancel{0};
        PartitionDescriptor source = Checked(&source_disk, 0, 131072);
        source.cancel = &cancel;
        source_disk.clear_log();
        // Armed only after the analysis, whose own disk calls would otherwise raise the cancel
        // before the copy begins.
        source_disk.cancel_after_calls(&cancel, 5);
        PartitionDescriptor out;
        out.drive = target_disk.get();
        out.sector_size = 512;
        out.size = 200000;
        FormatParameters p;
        p.kind = kKindNTFS;
        uint8_t changed = 0;
        const EngineMessage* m = CopyPartition(&out, &source, &p, &changed);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->code, 34);
        // The cancel came while the copy had not yet written to the destination, so the caller can
        // still treat it as untouched.
        EXPECT_EQ(changed, 0);
    }
    EXPECT_EQ(Bytes(image), pristine);

    // A move over its own sectors cannot stop half way: a cancel once the
    // move has begun is ignored.
    const std::string moved = dir.file("moved.img");
    // At 96 MiB the image has 196608 sectors. The moved volume ends at 16384 + 131072 = 147456 and
    // so fits, while still overlapping its old place.
    run_command({"bash", "-c", "truncate -s 96M \"$1\"", "-", image});
    {
        auto inner = testsupport::image_disk::open(image);
        testsupport::fault_disk disk(*inner);
        resizer::CancelFlag cancel{0};
        PartitionDescriptor source = Checked(&disk, 0, 131072);
        source.cancel = &cancel;
        // Set when the new backup boot sector is written, half way through.
        disk.cancel_at_sector(&cancel, 16384 + 131071);
        disk.clear_log();
        PartitionDescriptor out;
        out.drive = &disk;
        out.sector_size = 512;
        out.begin = 16384;
        out.size = 131072;
        FormatParameters p;
        p.kind = kKindNTFS;
        uint8_t changed = 0;
        const EngineMessage* m = CopyPartition(&out, &source, &p, &changed);
        EXPECT_EQ(m, nullptr) << int(m->code) << " " << m->text;
        // Shows that the cancel was really raised during the move; without this, a success could
        // also mean that the sector was never written.
        EXPECT_EQ(cancel.load(), 1);
    }
    // Cuts the moved volume out into a file of its own, because ntfsfix expects the boot sector at
    // the start of its argument. Offsets are in bytes, so they need not be multiples of the 64K
    // block.
    run_command({"bash", "-c", "dd if=\"$1\" of=\"$2\" bs=64K iflag=skip_bytes,count_bytes skip=$((16384 * 512)) "
                 "count=$((131072 * 512)) status=none", "-",
                 image, moved});
    EXPECT_EQ(run_command({"ntfsfix", "-n", moved}).status, 0);
}

TEST_F(NtfsCopyEngine, OverlappingMovesReadEveryClusterBeforeOverwritingIt) {
    run_command({"bash", "-c", "truncate -s 96M \"$1\"", "-", image});
    // Each move starts where the last one ended: 0, 24576, 8200 and finally 8203. The first two
    // shifts are multiples of the 8-sector cluster, so clusters can keep their sectors; a shift of
    // 3 puts the two cluster grids out of step.
    uint32_t begin = 0;
    // Right with a zone, left with one, and right by 3 sectors without one:
    // everything is packed and the clusters moving up go from the top down.
    const std::pair<int64_t, uint8_t> moves[] = {{24576, 0}, {-16376, 0}, {3, 1}};
    for (auto [shift, nofit] : moves) {
        SCOPED_TRACE("shift " + std::to_string(shift));
        auto inner = testsupport::image_disk::open(image);
        testsupport::fault_disk disk(*inner);
        const PartitionDescriptor source = Checked(&disk, begin, 131072);
        // The sectors of the clusters a copy carries.
        NTFSProcessor p;
        // A second processor works out the used clusters on its own, so the expectation does not
        // come from the copy under test.
        p.Init(&disk, 512, begin, 131072, nullptr, nullptr, nullptr);
        p.Open();
        p.Check(false, false, nullptr);
        std::set<uint32_t> carried;
        for (uint32_t c = 0; c < p.blocks; ++c)
            if (p.cluster_map.Test(c))
                for (uint32_t k = 0; k < 8; ++k) carried.insert(begin + c * 8 + k);
        // Drops the reads made by the analyses above. Left in the log, they could make a sector
        // count as read before the move had touched it.
        disk.clear_log();
        PartitionDescriptor out;
        out.drive = &disk;
        out.sector_size = 512;
        out.begin = static_cast<uint32_t>(begin + shift);
        out.size = 131072;
        FormatParameters params;
        params.kind = kKindNTFS;
        params.nofit = nofit;
        uint8_t changed = 0;
        const EngineMessage* m = CopyPartition(&out, &source, &params, &changed);
        ASSERT_EQ(m, nullptr) << m->text;
        EXPECT_EQ(out.begin, begin + shift);
        // Until the boot sector is rewritten, only clusters move: each must
        // be read before anything lands on its sectors.
        std::set<uint32_t> read;
        uint32_t violations = 0;
        for (const auto& call : disk.log()) {
            // The first write of a single sector is taken as the boot sector and ends the phase in
            // which clusters move.
            if (call.op == disk_write && call.count == 1) break;
            for (uint32_t x = call.lba; x < call.lba + call.count; ++x) {
                if (call.op == disk_read)
                    read.insert(x);
                else if (call.op == disk_write && carried.count(x) && !read.count(x))
                    ++violations;
                // Once overwritten, a sector no longer holds source data, so later writes to it
                // are not violations.
                if (call.op == disk_write) carried.erase(x);
            }
        }
        EXPECT_EQ(violations, 0u);
        const std::string moved = dir.file("moved.img");
        run_command({"bash", "-c", "dd if=\"$1\" of=\"$2\" bs=64K iflag=skip_bytes,count_bytes skip=$(($3 * 512)) "
                     "count=$((131072 * 512)) status=none", "-",
                     image, moved, std::to_string(out.begin)});
        EXPECT_EQ(run_command({"ntfsfix", "-n", moved}).status, 0);
        // The volume now lives at its new place, and the next round must analyse and move it from
        // there.
        begin = out.begin;
    }
}

}  // namespace

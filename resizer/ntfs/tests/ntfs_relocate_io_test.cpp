// NTFS copies inside one disk image through the engine's entry over a logged
// disk: how often the MFT's records are read, and the same result whether
// the check before the copy walked the records or took the figures of an
// earlier check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "resizer/generic/fs.h"
#include "resizer/generic/iface.h"
#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/tests/ntfs_volume_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/long_tests.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using namespace resizer;
using namespace ntfs_test;

constexpr uint32_t kClusterBytes = 4096;
constexpr uint64_t kVolumeBytes = 256ull << 20;
constexpr uint32_t kVolumeSectors = kVolumeBytes / 512;

// The absolute first sector of every MFT record of the volume at begin.
std::vector<uint64_t> RecordSectors(const std::string& image, uint32_t begin) {
    auto disk = testsupport::image_disk::open(image);
    NTFSProcessor p;
    p.Init(disk.get(), 512, begin, kVolumeSectors, nullptr, nullptr, nullptr);
    p.Open();
    p.LoadMft();
    std::vector<uint64_t> sectors;
    for (uint32_t r = 0; r < p.record_count; ++r) {
        const uint64_t sector = uint64_t{r} * p.sectors_per_record;
        const uint32_t lcn = p.mft_runlist.VcnToLcn(static_cast<uint32_t>(sector / p.block));
        sectors.push_back(begin + uint64_t{lcn} * p.block + sector % p.block);
    }
    return sectors;
}

class NtfsRelocateIo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (geteuid() != 0 || !NtfsToolsPresent()) return;
        suite_dir = new testsupport::temp_dir;
        const std::string image = suite_dir->file("src.img");
        if (MakeNtfsTree(image, suite_dir->file("mnt"), kClusterBytes, kVolumeBytes)) source = image;
    }
    static void TearDownTestSuite() {
        delete suite_dir;
        suite_dir = nullptr;
        source.clear();
    }
    void SetUp() override {
        if (geteuid() != 0 || !NtfsToolsPresent())
            GTEST_SKIP() << "needs root, /dev/fuse, mkntfs and ntfs-3g";
        ASSERT_FALSE(source.empty()) << "the source volume could not be made";
        RegisterNTFSProcessor();
    }

    // A disk image of that many bytes holding the source volume at begin.
    std::string Fresh(const std::string& name, uint64_t bytes, uint32_t begin) {
        return FreshOf(source, name, bytes, begin);
    }
    std::string FreshOf(const std::string& volume, const std::string& name, uint64_t bytes, uint32_t begin) {
        const std::string image = dir.file(name);
        const auto r = testsupport::run_command(
            {"bash", "-c",
             "rm -f \"$1\" && truncate -s \"$3\" \"$1\" && dd if=\"$2\" of=\"$1\" bs=1M seek=$(( $4 * 512 )) "
             "oflag=seek_bytes conv=notrunc,sparse status=none",
             "-", image, volume, std::to_string(bytes), std::to_string(begin)});
        EXPECT_EQ(r.status, 0) << r.out;
        return image;
    }

    static testsupport::temp_dir* suite_dir;
    static std::string source;
    testsupport::temp_dir dir;
};

testsupport::temp_dir* NtfsRelocateIo::suite_dir = nullptr;
std::string NtfsRelocateIo::source;

// How often each record's first sector was read.
std::vector<uint32_t> ReadsPerRecord(const testsupport::fault_disk& disk,
                                     const std::vector<uint64_t>& records) {
    std::vector<uint32_t> reads(records.size(), 0);
    for (const auto& c : disk.log()) {
        if (c.op != disk_read) continue;
        for (size_t r = 0; r < records.size(); ++r)
            if (records[r] >= c.lba && records[r] < uint64_t{c.lba} + c.count) ++reads[r];
    }
    return reads;
}

// Grows the volume at the disk's start in place to out; the failure, or null.
const EngineMessage* GrowInPlace(testsupport::fault_disk& disk, PartitionDescriptor& out) {
    PartitionDescriptor source_range = NtfsRange(&disk, 0, kVolumeSectors);
    FormatParameters params;
    params.kind = kKindNTFS;
    uint8_t changed = 0;
    return CopyPartition(&out, &source_range, &params, &changed);
}

// A grow in place keeps every cluster: the zone search learns that from the
// runs the check met, so the grow reads a user's record no more often than
// the full check alone does.
TEST_F(NtfsRelocateIo, GrowReadsUserRecordsOnlyInTheCheck) {
    const std::string checked = Fresh("check.img", kVolumeBytes, 0);
    const std::vector<uint64_t> records = RecordSectors(checked, 0);
    ASSERT_GT(records.size(), 1000u);
    std::vector<uint32_t> check_reads;
    {
        auto inner = testsupport::image_disk::open(checked, 512, false);
        testsupport::fault_disk disk(*inner);
        PartitionDescriptor d = NtfsRange(&disk, 0, kVolumeSectors);
        ASSERT_EQ(RepairPartition(&d), nullptr);
        check_reads = ReadsPerRecord(disk, records);
    }

    const std::string image = Fresh("grow.img", kVolumeBytes * 3 / 2, 0);
    auto inner = testsupport::image_disk::open(image, 512, false);
    testsupport::fault_disk disk(*inner);
    PartitionDescriptor out = NtfsRange(&disk, 0, kVolumeSectors * 3 / 2);
    const EngineMessage* m = GrowInPlace(disk, out);
    ASSERT_EQ(m, nullptr) << m->text;
    const std::vector<uint32_t> grow_reads = ReadsPerRecord(disk, records);

    for (size_t r = ntfs::kFirstUserRecord; r < records.size(); ++r) {
        ASSERT_GE(check_reads[r], 1u) << "record " << r;
        ASSERT_EQ(grow_reads[r], check_reads[r]) << "record " << r;
    }
    const auto fix = testsupport::run_command({"ntfsfix", "-n", image});
    EXPECT_EQ(fix.status, 0) << fix.out;
}

// The full check walks the MFT in spans of records that follow each other
// on the disk: every record is read once, in far fewer requests than there
// are records, and a grow in place reads none of them again.
TEST_F(NtfsRelocateIo, CheckReadsTheMftInSpans) {
    const std::string image = Fresh("walk.img", kVolumeBytes * 3 / 2, 0);
    const std::vector<uint64_t> records = RecordSectors(image, 0);
    ASSERT_GT(records.size(), 1000u);
    auto inner = testsupport::image_disk::open(image, 512, false);
    testsupport::fault_disk disk(*inner);
    // Reads that take at least one record along.
    auto mft_requests = [&] {
        size_t n = 0;
        for (const auto& c : disk.log()) {
            if (c.op != disk_read) continue;
            for (uint64_t first : records)
                if (first >= c.lba && first < uint64_t{c.lba} + c.count) {
                    ++n;
                    break;
                }
        }
        return n;
    };
    PartitionDescriptor d = NtfsRange(&disk, 0, kVolumeSectors);
    ASSERT_EQ(RepairPartition(&d), nullptr);
    const std::vector<uint32_t> check_reads = ReadsPerRecord(disk, records);
    for (size_t r = ntfs::kFirstUserRecord; r < records.size(); ++r)
        ASSERT_EQ(check_reads[r], 1u) << "record " << r;
    // A record at a time would be one request per record.
    EXPECT_LT(mft_requests(), records.size() / 16);

    disk.clear_log();
    PartitionDescriptor out = NtfsRange(&disk, 0, kVolumeSectors * 3 / 2);
    const EngineMessage* m = GrowInPlace(disk, out);
    ASSERT_EQ(m, nullptr) << m->text;
    const std::vector<uint32_t> grow_reads = ReadsPerRecord(disk, records);
    for (size_t r = ntfs::kFirstUserRecord; r < records.size(); ++r)
        ASSERT_EQ(grow_reads[r], 1u) << "record " << r;
    EXPECT_LT(mft_requests(), records.size() / 16);
    EXPECT_EQ(out.files, d.files);
    EXPECT_EQ(out.dirs, d.dirs);
    const auto fix = testsupport::run_command({"ntfsfix", "-n", image});
    EXPECT_EQ(fix.status, 0) << fix.out;
}

// Every copy inside one image writes the same volume whether the check
// walked the records (and the zone search used the runs it met) or took the
// figures of an earlier full check (and the zone search read the records).
TEST_F(NtfsRelocateIo, ZoneSearchAgreesWithAndWithoutTheWalk) {
    struct Case {
        const char* name;
        uint32_t from, to, size;
        bool nofit;
    };
    const uint32_t s = kVolumeSectors;
    const Case cases[] = {
        {"grow in place", 0, 0, s * 3 / 2, false},
        {"shrink in place", 0, 0, s * 7 / 10 / 8 * 8, false},
        {"move right by a quarter", 2048, 2048 + s / 4, s, false},
        {"move left", 2048 + s / 4, 2048, s, false},
        {"move by 11 sectors", 2048, 2059, s, false},
        {"move by 11 sectors without fitting", 2048, 2059, s, true},
        {"grow and move right", 2048, 2048 + s / 8, s * 3 / 2, false},
        {"shrink and move left", 2048, 1024, s * 6 / 10, false},
    };
    for (const Case& c : cases) {
        // `make test` takes a grow that keeps every cluster and a move that
        // shifts the zone; `make test-long` every row.
        if (!testsupport::row_runs(c.name, "grow in place") &&
            !testsupport::row_runs(c.name, "move by 11 sectors"))
            continue;
        SCOPED_TRACE(c.name);
        std::string images[2];
        for (int walked = 0; walked < 2; ++walked) {
            images[walked] =
                Fresh(std::string(walked ? "walked" : "recorded") + ".img", kVolumeBytes * 2, c.from);
            auto disk = testsupport::image_disk::open(images[walked], 512, false);
            PartitionDescriptor from = NtfsRange(disk.get(), c.from, s);
            if (!walked) {
                ASSERT_EQ(RepairPartition(&from), nullptr);
                ASSERT_EQ(from.check, 1);
            }
            PartitionDescriptor out = NtfsRange(disk.get(), c.to, c.size);
            FormatParameters params;
            params.kind = kKindNTFS;
            params.nofit = c.nofit;
            uint8_t changed = 0;
            const EngineMessage* m = CopyPartition(&out, &from, &params, &changed);
            ASSERT_EQ(m, nullptr) << m->text;
        }
        const auto same = testsupport::run_command({"cmp", images[0], images[1]});
        EXPECT_EQ(same.status, 0) << same.out;
    }
}

// The volume at begin of an image, copied out for the tools.
std::string Extract(const std::string& image, uint32_t begin, uint32_t sectors, const std::string& out) {
    const auto r = testsupport::run_command(
        {"bash", "-c",
         "rm -f \"$2\" && dd if=\"$1\" of=\"$2\" bs=512 skip=\"$3\" count=\"$4\" conv=sparse status=none",
         "-", image, out, std::to_string(begin), std::to_string(sectors)});
    EXPECT_EQ(r.status, 0) << r.out;
    return out;
}

// The tree as ntfs-3g lists it: every name with its type and size, and the
// contents of the files but the sparse one.
std::string TreeListing(const std::string& volume, const std::string& mount_dir) {
    const auto r = InReadOnlyMount(volume, mount_dir,
                                   "find . -printf '%y %s %n %p\\n' | LC_ALL=C sort; "
                                   "find . -path ./sparse -prune -o -type f -print0 | xargs -0 md5sum | "
                                   "LC_ALL=C sort");
    EXPECT_EQ(r.status, 0) << r.out;
    return r.out;
}

// A zone copy rewrites the records whose clusters move: in place where the
// MFT keeps its clusters (a shrink), at the MFT's new place where it moves
// (a move to the right). The zone search reads each MFT cluster it needs
// once, and the copy takes from it those it moves or rewrites: with every
// one kept, no user's record is read again; with room for the system
// records and ten clusters more, only the others; with none kept, each once
// more, as when nothing was kept at all. The volume written is the same
// whatever was kept, and the tools find it sound and holding the source's
// tree. Records share 4 KiB clusters; in the long
// run also records of two 512-byte clusters each.
TEST_F(NtfsRelocateIo, MovedAndRewrittenRecordsComeFromTheZoneSearch) {
    // Reads name exactly the clusters asked for.
    struct Seams {
        uint32_t gap = SetReadThroughGap(0);
        ~Seams() { SetReadThroughGap(gap); }
    } seams;
    struct Shape {
        const char* name;
        uint32_t from, to, size;
        uint64_t image_bytes;
    };
    struct Budget {
        const char* name;
        uint32_t clusters;
    };
    const uint32_t s = kVolumeSectors;
    const size_t system_bytes = size_t{ntfs::kFirstUserRecord} * 1024;
    const std::string source_tree = TreeListing(source, dir.file("mnt"));
    ASSERT_NE(source_tree.find("zwanzig"), std::string::npos) << source_tree;
    std::vector<std::pair<uint32_t, std::string>> volumes = {{kClusterBytes, source}};
    if (testsupport::long_tests_enabled()) {
        const std::string small = dir.file("small.img");
        ASSERT_TRUE(MakeNtfsTree(small, dir.file("mnt"), 512, kVolumeBytes));
        volumes.push_back({512, small});
    }
    for (const auto& [cluster_bytes, volume] : volumes) {
        SCOPED_TRACE("clusters of " + std::to_string(cluster_bytes));
        const std::string tree =
            cluster_bytes == kClusterBytes ? source_tree : TreeListing(volume, dir.file("mnt"));
        for (const Shape shape :
             {Shape{"shrink in place", 0, 0, s * 7 / 10 / 8 * 8, kVolumeBytes},
              Shape{"move right by a quarter", 2048, 2048 + s / 4, s, kVolumeBytes * 2}}) {
            SCOPED_TRACE(shape.name);
            std::vector<std::string> results;
            std::vector<uint32_t> read_again_per_budget;
            for (const Budget budget : {Budget{"every cluster kept", ~0u},
                                        Budget{"system and ten clusters kept", 10}, Budget{"none kept", 0}}) {
                SCOPED_TRACE(budget.name);
                const std::string image = FreshOf(volume, "work.img", shape.image_bytes, shape.from);
                const std::vector<uint64_t> records = RecordSectors(image, shape.from);
                auto inner = testsupport::image_disk::open(image, 512, false);
                testsupport::fault_disk disk(*inner);
                NTFSProcessor src;
                src.Init(&disk, 512, shape.from, s, nullptr, nullptr, nullptr);
                src.Open();
                src.copy_follows = true;
                src.Check(false, false, nullptr);
                // The clusters of the system records come first.
                if (budget.clusters != ~0u)
                    src.kept_clusters.byte_limit =
                        size_t{budget.clusters} * cluster_bytes + (budget.clusters ? system_bytes : 0);
                NTFSProcessor dst;
                dst.Init(&disk, 512, shape.to, shape.size, nullptr, nullptr, nullptr);
                FormatParameters params;
                params.kind = kKindNTFS;
                dst.Plan(params, &src);
                disk.clear_log();
                dst.Copy(src);
                EXPECT_EQ(src.kept_clusters.Count(), 0u) << "nothing kept past the copy";

                // Reads of each user's record over the whole copy, the zone
                // search included: twice for a record read again.
                std::vector<uint32_t> reads(records.size(), 0);
                for (const auto& c : disk.log()) {
                    if (c.op != disk_read && c.op != disk_read_quiet) continue;
                    for (size_t r = ntfs::kFirstUserRecord; r < records.size(); ++r)
                        reads[r] += records[r] >= c.lba && records[r] < uint64_t{c.lba} + c.count;
                }
                uint32_t read = 0, read_again = 0;
                for (size_t r = ntfs::kFirstUserRecord; r < records.size(); ++r) {
                    EXPECT_LE(reads[r], 2u) << "record " << r;
                    read += reads[r] != 0;
                    read_again += reads[r] == 2;
                }
                EXPECT_GT(read, 40u);
                read_again_per_budget.push_back(read_again);

                const std::string result = Extract(image, shape.to, dst.fs_size, dir.file("result.img"));
                const auto fix = testsupport::run_command({"ntfsfix", "-n", result});
                EXPECT_EQ(fix.status, 0) << fix.out;
                if (results.empty()) {
                    EXPECT_EQ(TreeListing(result, dir.file("mnt")), tree);
                }
                results.push_back(
                    testsupport::run_command({"bash", "-c", "sha256sum < \"$1\"", "-", image}).out);
            }
            ASSERT_EQ(read_again_per_budget.size(), 3u);
            EXPECT_EQ(read_again_per_budget[0], 0u) << "every cluster kept";
            // A budget saves at most the records it holds.
            const uint32_t saved_at_most = static_cast<uint32_t>((10 * cluster_bytes + system_bytes) / 1024);
            EXPECT_GT(read_again_per_budget[2], saved_at_most) << "none kept";
            EXPECT_LT(read_again_per_budget[1], read_again_per_budget[2]);
            EXPECT_GE(read_again_per_budget[1] + saved_at_most, read_again_per_budget[2]);
            EXPECT_EQ(results[0], results[2]);
            EXPECT_EQ(results[1], results[2]);
        }
    }
}

}  // namespace

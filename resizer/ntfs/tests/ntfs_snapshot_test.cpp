// The check of a mounted NTFS volume through a snapshot drive: whatever
// order the drive reports the metadata units in, the scan reads each unit
// once and comes to the verdict and the figures of the full check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "resizer/generic/iface.h"
#include "resizer/ntfs/file_record.h"
#include "resizer/ntfs/ntfs_boot_sector.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/tests/ntfs_bound_volume.h"
#include "resizer/ntfs/tests/ntfs_volume_fixture.h"
#include "resizer/testsupport/fake_snapshot_source.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/long_tests.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/text_match.h"
#include "tools/testsupport/tool_path.h"

namespace {

using namespace resizer;
using namespace resizer::ntfs;
using namespace ntfs_test;
using resizer::testing::FakeSnapshotSource;
using resizer::testing::ParseSnapshotOrder;
using resizer::testing::SnapshotOrder;
using testsupport::run_command;

class NtfsSnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0 || !NtfsToolsPresent())
            GTEST_SKIP() << "needs root, /dev/fuse, mkntfs, ntfs-3g and the ntfs tools";
        RegisterNTFSProcessor();
    }

    // The 4 KiB tree, made once per test that needs it.
    const std::string& Tree4k() {
        // gtest builds a new fixture for each test, so the image is shared within one test only.
        // Tests that change it work on a copy from CopyOf.
        if (tree4k_.empty()) {
            tree4k_ = dir.file("tree4k.img");
            // A fatal ASSERT can't be used in a function that returns a value, so a failure here
            // is recorded and the test runs on.
            EXPECT_TRUE(MakeNtfsTree(tree4k_, dir.file("mnt"), 4096, 100u << 20));
        }
        return tree4k_;
    }

    // An existing copy of the same name is overwritten, which the fault cases rely on when they
    // reuse one file name.
    std::string CopyOf(const std::string& image, const std::string& name) {
        const std::string copy = dir.file(name);
        EXPECT_EQ(run_command({"cp", "--sparse=always", image, copy}).status, 0);
        return copy;
    }

    testsupport::temp_dir dir;
    std::string tree4k_;
};

// Every order the drive stand-in knows, as fsctl spells them.
// The fixed orders and seeded random ones: twenty seeds under `make
// test-long`, one under `make test`.
std::vector<std::string> AllOrders() {
    std::vector<std::string> orders = {"none", "mft-first", "bitmaps-first", "reverse"};
    const int seeds = testsupport::long_tests_enabled() ? 20 : 1;
    // Seeds start at 1: fsctl turns down random:0, as the order test checks at its end.
    for (int seed = 1; seed <= seeds; ++seed) orders.push_back("random:" + std::to_string(seed));
    return orders;
}

// A check through the fake drive over a whole image, as the boot-time
// executor runs it: open, snapshot in place of the check, describe.
const EngineMessage* CheckThrough(FakeSnapshotSource& source, PartitionDescriptor& d,
                                  resizer::CancelFlag* cancel = nullptr) {
    // Starts from an empty descriptor, so figures of an earlier scan can't pass for those of this
    // one when a test reuses its variable.
    d = PartitionDescriptor();
    d.drive = &source;
    d.sector_size = 512;
    d.size = source.last_sector + 1;
    d.fs = kKindNTFS;
    d.cancel = cancel;
    // The same descriptor serves as source and as result, so the figures the tests compare end up
    // in d.
    return process_guarded(kOpenSource | kFullCheck | kSnapshot, nullptr, &d, &d, nullptr);
}

// The units of a bitmap's runs that hold its bits: the first `clusters`
// clusters of the tool's runs.
std::vector<uint32_t> CoveringClusters(const std::vector<std::array<int64_t, 3>>& runs, uint32_t clusters) {
    // Each run holds its first cluster in run[1] and its length in run[2]. The limit counts across
    // runs: with 3 clusters wanted, runs of 2 from 100 and 4 from 500 give 100, 101 and 500.
    std::vector<uint32_t> out;
    for (const auto& run : runs)
        for (int64_t c = 0; c < run[2] && out.size() < clusters; ++c)
            out.push_back(static_cast<uint32_t>(run[1] + c));
    return out;
}

// Where a volume keeps what the scan reads: the MFT's sectors by VCN, and
// the clusters of the two bitmaps that hold their bits.
struct Layout {
    // The volume is bound only while the constructor runs. The members are plain copies, so a
    // Layout remains usable after the image is closed, but it doesn't follow later changes to the
    // image.
    explicit Layout(const std::string& image) {
        BoundVolume v(image);
        spc = v.p.block;
        spr = v.p.sectors_per_record;
        records = v.p.record_count;
        clusters = v.p.blocks;
        mft_start = v.p.mft_start;
        for (uint32_t vcn = 0; vcn < v.p.mft_runlist.EndVcn(); ++vcn)
            mft_lcn.push_back(v.p.mft_runlist.VcnToLcn(vcn));
        // Bits in one cluster: a sector has 512 * 8 = 4096. With 8 sectors per cluster that is
        // 32768.
        const uint32_t per_cluster = spc * 4096;
        // Rounds up to whole clusters: at 32768 bits per cluster, 32768 records need one cluster
        // and 32769 need two. Any clusters allocated beyond that hold no bits and are left out.
        mft_bitmap = CoveringClusters(ToolRuns(image, 0, kAttrBitmap), (records - 1) / per_cluster + 1);
        bitmap = CoveringClusters(ToolRuns(image, 6, kAttrData), (clusters - 1) / per_cluster + 1);
    }

    // The volume sector of sector i of the MFT's data.
    uint32_t MftSector(uint64_t i) const { return mft_lcn[i / spc] * spc + i % spc; }
    // With 8 sectors per cluster and 2 per record, record 5 starts at MFT sector 10, which is
    // sector 2 of the cluster at VCN 1. Going through the VCN table keeps this right when the MFT
    // is fragmented.
    uint32_t RecordSector(uint32_t record) const { return MftSector(uint64_t{record} * spr); }

    uint32_t spc = 0, spr = 0, records = 0, clusters = 0, mft_start = 0;
    // Indexed by VCN, one entry for each cluster of the MFT's data, including any past the last
    // record.
    std::vector<uint32_t> mft_lcn;
    std::vector<uint32_t> mft_bitmap, bitmap;
};

// fsctl's description with the serial cut to the volume's own 8 bytes: the
// other 8 are drawn afresh for every processor.
std::string Normalised(const std::string& out) {
    return testsupport::replace_matches(out, "(sernum=[0-9a-f]{16})[0-9a-f]*", "$1");
}

std::string Fsctl() { return testsupport::tool_path("fsctl"); }

// Compares the whole printed description, so verdict, warnings and figures all have to agree. The
// full check runs once per volume and is the reference for every order.
TEST_F(NtfsSnapshot, EveryOrderPrintsWhatTheFullCheckPrints) {
    const std::string fsctl = Fsctl();
    if (access(fsctl.c_str(), X_OK) != 0) GTEST_SKIP() << "fsctl not built";

    // The expected line proves that the full check really saw what the row was built for. Without
    // it, two outputs that both missed the condition would still be equal.
    struct Case {
        std::string name;
        std::string image;
        std::string expect;  // a line the full check must print
    };
    std::vector<Case> cases;
    cases.push_back({"4 KiB tree", Tree4k(), "fs_warnings=0\n"});
    // The trees of the smallest and the largest clusters run under `make test-long`.
    const std::vector<uint32_t> other_clusters =
        testsupport::long_tests_enabled() ? std::vector<uint32_t>{512, 65536} : std::vector<uint32_t>{};
    for (const uint32_t cluster : other_clusters) {
        const std::string image = dir.file("tree" + std::to_string(cluster) + ".img");
        // The largest clusters get a bigger volume: 256 MiB is 4096 clusters of 64 KiB, where 100
        // MiB would be only 1600.
        ASSERT_TRUE(MakeNtfsTree(image, dir.file("mnt"), cluster, cluster == 512 ? 100u << 20 : 256u << 20));
        cases.push_back({std::to_string(cluster) + "-byte clusters", image, "fs_warnings=0\n"});
    }
    const std::string fresh = dir.file("fresh.img");
    ASSERT_TRUE(MakeEmptyNtfs(fresh, 50u << 20, 4096));
    cases.push_back({"fresh volume", fresh, "fs_warnings=0\n"});

    // A volume of our own format after ntfs-3g wrote files into it.
    const std::string ours = dir.file("ours.img");
    ASSERT_EQ(run_command({"truncate", "-s", "100M", ours}).status, 0);
    ASSERT_EQ(run_command({fsctl, "format", ours, "--kind", "ntfs"}).status, 0);
    // The commands leave many small files, a large one, a second hard link and a file that was
    // only extended, so the scan meets more than a freshly formatted volume offers.
    ASSERT_EQ(InMount(ours, dir.file("rw"),
                      "mkdir -p a/b && for i in $(seq 300); do echo $i > a/f$i; done && "
                      "head -c 3M /dev/urandom > a/b/big && ln a/f1 a/b/second && truncate -s 20M grown",
                      "rw")
                  .status,
              0);
    cases.push_back({"engine-formatted volume", ours, "fs_warnings=0\n"});

    // A cluster marked used that no file uses.
    const std::string lost = CopyOf(Tree4k(), "lost.img");
    {
        const Layout layout(lost);
        uint32_t free_cluster = 1000;
        // Looks for a free cluster from 1000 upwards. The middle cluster is passed over because
        // the old layout keeps its backup boot sector there, so a used bit at that place need not
        // mean a lost cluster. At 4 KiB clusters the 100 MiB volume has at most 25600 bits, so the
        // first bitmap cluster covers them all.
        while (BitmapBit(lost, uint64_t{layout.bitmap[0]} * 4096, free_cluster) ||
               free_cluster == layout.clusters / 2)
            ++free_cluster;
        SetBitmapBit(lost, uint64_t{layout.bitmap[0]} * 4096, free_cluster, true);
    }
    cases.push_back({"lost cluster", lost, "fs_warnings=8\n"});

    // The older layout: the backup boot sector in the middle cluster.
    const std::string middle = dir.file("middle.img");
    ASSERT_TRUE(MakeOldLayoutNtfs(middle));
    cases.push_back({"old layout", middle, "middle_backup=1\n"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A lost cluster is a warning and not a failure, so status 0 is required of that row too.
        const auto full = run_command({fsctl, "check", c.image});
        ASSERT_EQ(full.status, 0) << full.out;
        EXPECT_NE(full.out.find(c.expect), std::string::npos) << full.out;
        for (const std::string& order : AllOrders()) {
            SCOPED_TRACE(order);
            const auto snap = run_command({fsctl, "check", "--snapshot=" + order, c.image});
            EXPECT_EQ(snap.status, 0) << snap.out;
            // The two outputs come from separate runs of fsctl, so the part of the serial that
            // differs from run to run has to be cut first.
            EXPECT_EQ(Normalised(snap.out), Normalised(full.out));
        }
    }
    // A kind without a snapshot scan: the failure leaves the description as
    // it was before the engine ran.
    const std::string swap = dir.file("swap.img");
    ASSERT_EQ(run_command({"bash", "-c", "truncate -s 20M \"$1\" && mkswap -q \"$1\"", "-", swap}).status, 0);
    const auto refused = run_command({fsctl, "check", "--snapshot=random:1", swap});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("kind=none\n"), std::string::npos) << refused.out;
    // The output must carry no message line either, although the command itself fails with status
    // 1.
    EXPECT_EQ(refused.out.find("message="), std::string::npos) << refused.out;

    // Bad arguments end with status 2, unlike the 1 of a scan that was started and refused: a seed
    // of 0 isn't accepted, and info doesn't take the snapshot option.
    EXPECT_EQ(run_command({fsctl, "check", "--snapshot=random:0", fresh}).status, 2);
    EXPECT_EQ(run_command({fsctl, "info", "--snapshot", fresh}).status, 2);
}

// Rebuilds the map of watched units from the runs the outside tool lists and compares it with the
// one the drive received, so the engine's own reading of the runs isn't its own witness.
TEST_F(NtfsSnapshot, TheDriveIsToldTheMetadataUnitsFirst) {
    const std::string tree512 = dir.file("tree512.img");
    ASSERT_TRUE(MakeNtfsTree(tree512, dir.file("mnt"), 512, 100u << 20));
    for (const std::string& image : {Tree4k(), tree512}) {
        SCOPED_TRACE(image);
        const Layout layout(image);
        // A unit is one record, or one cluster where clusters are smaller than records. With 8
        // sectors per cluster and 2 per record it is 4; with 1 and 2 the division gives 0, which
        // is raised to 1.
        const uint32_t units_per_cluster = std::max(layout.spc / layout.spr, 1u);

        // One bit per unit in 32-bit words, rounded up so that a last partial word is kept.
        std::vector<uint32_t> expected((uint64_t{layout.clusters} * units_per_cluster + 31) / 32);
        auto mark = [&](uint32_t cluster) {
            // With 4 units per cluster, cluster 10 covers units 40 to 43, which are bits 8 to 11
            // of word 1.
            for (uint32_t u = cluster * units_per_cluster; u < (cluster + 1) * units_per_cluster; ++u)
                expected[u / 32] |= 1u << (u % 32);
        };
        // The MFT is marked over the full length of its runs, whereas of the bitmaps only the
        // clusters that hold bits are marked.
        for (const auto& run : ToolRuns(image, 0, kAttrData))
            for (int64_t c = 0; c < run[2]; ++c) mark(static_cast<uint32_t>(run[1] + c));
        for (uint32_t c : layout.mft_bitmap) mark(c);
        for (uint32_t c : layout.bitmap) mark(c);

        auto disk = testsupport::image_disk::open(image);
        FakeSnapshotSource source(*disk);
        PartitionDescriptor d;
        ASSERT_EQ(CheckThrough(source, d), nullptr);
        // The drive is started exactly once, with the complete map. Units can't be added by a
        // later call.
        ASSERT_EQ(source.starts.size(), 1u);
        // The second value is the size of a unit in sectors: 8 / 4 = 2 with 4 KiB clusters and 1 /
        // 1 = 1 with 512-byte ones. The third is the number of units on the volume.
        EXPECT_EQ(source.starts[0],
                  (FakeSnapshotSource::Start{0, layout.spc / units_per_cluster,
                                             layout.clusters * units_per_cluster, expected}));
    }

    // $Bitmap's data moved onto the MFT: refused before the drive hears of it.
    const std::string overlap = CopyOf(Tree4k(), "overlap.img");
    const Layout layout(overlap);
    // One cluster still has room for the volume's bits, at most 25600 of the 32768 it can hold, so
    // the only thing wrong with the run is that it lies on the MFT's second cluster.
    BoundVolume(overlap).RewriteRuns(kBitmapRecord, kAttrData, {{layout.mft_start + 1, 1}});
    auto disk = testsupport::image_disk::open(overlap);
    FakeSnapshotSource source(*disk);
    PartitionDescriptor d;
    const EngineMessage* m = CheckThrough(source, d);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->text, "Runlist corrupted");
    EXPECT_TRUE(source.starts.empty());
}

TEST_F(NtfsSnapshot, AReportedSectorIsScannedAtOnce) {
    const std::string tree512 = dir.file("tree512.img");
    ASSERT_TRUE(MakeNtfsTree(tree512, dir.file("mnt"), 512, 100u << 20));
    const Layout l4(Tree4k());
    const Layout l512(tree512);
    // The last row takes the final entry of this list, which would be undefined on an empty one.
    ASSERT_GE(l4.bitmap.size(), 1u);

    struct Case {
        const char* name;
        std::string image;
        uint32_t reported;
        FakeSnapshotSource::Read first;  // the first read after the start
    };
    // The expected read is first sector, sector count, and whether it came after the start. A
    // reported sector stands for its whole unit: sector 5 of the MFT gives the record in sectors 4
    // and 5, and sector 7 of a bitmap cluster gives all 8 sectors from its beginning.
    const Case cases[] = {
        // Four 1 KiB records per 4 KiB cluster: sector 5 lies in record 2.
        {"4 KiB clusters, MFT sector 5", Tree4k(), l4.mft_start * 8 + 5, {l4.mft_start * 8 + 4, 2, true}},
        // A record spans two 512-byte clusters: VCN 7 is record 3's second half.
        {"512-byte clusters, MFT VCN 7", tree512, l512.mft_lcn[7], {l512.mft_lcn[6], 2, true}},
        {"MFT bitmap cluster", Tree4k(), l4.mft_bitmap[0] * 8 + 7, {l4.mft_bitmap[0] * 8, 8, true}},
        {"$Bitmap cluster", Tree4k(), l4.bitmap.back() * 8 + 3, {l4.bitmap.back() * 8, 8, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto disk = testsupport::image_disk::open(c.image);
        FakeSnapshotSource source(*disk);
        source.changed = {c.reported};
        PartitionDescriptor d;
        ASSERT_EQ(CheckThrough(source, d), nullptr);
        // The reads made while opening the volume come before the start and are passed over; the
        // first one after it must be for the reported unit.
        auto first = std::find_if(source.reads.begin(), source.reads.end(),
                                  [](const FakeSnapshotSource::Read& r) { return r.after_start; });
        ASSERT_NE(first, source.reads.end());
        EXPECT_EQ(*first, c.first);
    }
}

// Counts reads per sector and not per request, so the scan is free to join or split its requests
// as long as no sector is missed or read twice.
TEST_F(NtfsSnapshot, EveryUnitIsReadOnceInEveryOrder) {
    const std::string tree512 = dir.file("tree512.img");
    ASSERT_TRUE(MakeNtfsTree(tree512, dir.file("mnt"), 512, 100u << 20));
    for (const std::string& image : {Tree4k(), tree512}) {
        SCOPED_TRACE(image);
        const Layout layout(image);
        std::map<uint32_t, int> expected;
        // Goes only as far as the last record. Clusters of the MFT beyond it are watched but need
        // not be read.
        for (uint64_t i = 0; i < uint64_t{layout.records} * layout.spr; ++i) ++expected[layout.MftSector(i)];
        // A bitmap cluster is expected in full, including the sectors behind its last valid bit.
        for (const auto* clusters : {&layout.mft_bitmap, &layout.bitmap})
            for (uint32_t c : *clusters)
                for (uint32_t s = 0; s < layout.spc; ++s) ++expected[c * layout.spc + s];

        auto disk = testsupport::image_disk::open(image);
        PartitionDescriptor full = WholeNtfsVolume(*disk);
        ASSERT_EQ(RepairPartition(&full), nullptr);

        for (const std::string& order : AllOrders()) {
            SCOPED_TRACE(order);
            FakeSnapshotSource source(*disk);
            source.SetOrder(*ParseSnapshotOrder(order), [&](uint32_t sector) {
                const uint32_t cluster = sector / layout.spc;
                return std::find(layout.mft_lcn.begin(), layout.mft_lcn.end(), cluster) !=
                       layout.mft_lcn.end();
            });
            PartitionDescriptor d;
            ASSERT_EQ(CheckThrough(source, d), nullptr);
            std::map<uint32_t, int> read;
            for (const auto& r : source.reads)
                if (r.after_start)
                    for (uint32_t s = r.sector; s < r.sector + r.count; ++s) ++read[s];
            // Equal maps rule out three things at once: a sector left out, one read again, and one
            // read after the start that isn't metadata.
            EXPECT_EQ(read, expected);
            EXPECT_EQ(source.writes_refused, 0u);
            // The figures have to match those of the full check as well, since reading everything
            // once doesn't yet show that it was counted correctly.
            EXPECT_EQ(
                std::make_tuple(d.files, d.dirs, d.links_hard, d.useful, d.inodes_free, d.blocks_free,
                                d.kind_private[0], d.journal, d.fs_warnings),
                std::make_tuple(full.files, full.dirs, full.links_hard, full.useful, full.inodes_free,
                                full.blocks_free, full.kind_private[0], full.journal, full.fs_warnings));
        }
    }
}

// Each damage is scanned twice, with the records first and with the bitmaps first. A fault between
// a record and a bitmap comes to light only when the second of the two is read, so both directions
// need a test.
TEST_F(NtfsSnapshot, FaultsGetOneVerdictWhicheverUnitComesFirst) {
    const std::string pristine = Tree4k();
    const Layout layout(pristine);
    const uint64_t bitmap_at = uint64_t{layout.bitmap[0]} * 4096;
    const uint64_t mft_bitmap_at = uint64_t{layout.mft_bitmap[0]} * 4096;
    const uint32_t five = static_cast<uint32_t>(RecordOfPath(pristine, "/eins/fuenf_1"));
    const uint32_t twenty = static_cast<uint32_t>(RecordOfPath(pristine, "/eins/zwei/zwanzig"));
    const auto five_runs = ToolRuns(pristine, five, kAttrData);
    const auto twenty_runs = ToolRuns(pristine, twenty, kAttrData);
    ASSERT_FALSE(five_runs.empty());
    ASSERT_FALSE(twenty_runs.empty());
    // The last row sets this bit itself. If record 20 were already marked as used, the row would
    // no longer be about a free slot.
    ASSERT_FALSE(BitmapBit(pristine, mft_bitmap_at, 20));

    // Two texts per row, because the last one is reported differently depending on the order.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        const char* record_first;
        const char* bitmap_first;
    };
    const Case cases[] = {
        {"a file's cluster clear in $Bitmap",
         [&](const std::string& img) {
             // Clears the bit of the fourth cluster in the file's first run, so the record claims
             // a cluster that the bitmap calls free.
             SetBitmapBit(img, bitmap_at, static_cast<uint32_t>(five_runs[0][1] + 3), false);
         },
         "Block bitmap corrupted", "Block bitmap corrupted"},
        {"two files' runs on one cluster",
         [&](const std::string& img) {
             // Places the first file's data where the second file's begins, so both claim that
             // cluster. The new run is 1280 clusters, or 5 MiB.
             BoundVolume(img).RewriteRuns(five, kAttrData,
                                          {{static_cast<uint32_t>(twenty_runs[0][1]), 1280}});
         },
         "Runlist corrupted", "Runlist corrupted"},
        {"an in-use record clear in the MFT bitmap",
         [&](const std::string& img) { SetBitmapBit(img, mft_bitmap_at, five, false); },
         "MFT bitmap corrupted", "MFT bitmap corrupted"},
        {"a zeroed free slot with its bit set",
         [&](const std::string& img) {
             // Record 20 lies 20 * 1024 bytes into the MFT, in its sixth cluster. With the records
             // first, the zeroed slot passes as free until the bitmap contradicts it; with the
             // bitmap first, the slot is already known as used and has to hold a proper record, so
             // the record is blamed.
             const std::vector<uint8_t> zeros(1024);
             WriteImage(img, uint64_t{layout.mft_start} * 4096 + 20 * 1024, zeros.data(), zeros.size());
             SetBitmapBit(img, mft_bitmap_at, 20, true);
         },
         "MFT bitmap corrupted", "File record corrupted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string image = CopyOf(pristine, "damaged.img");
        c.damage(image);
        auto disk = testsupport::image_disk::open(image);
        for (const bool bitmaps_first : {false, true}) {
            SCOPED_TRACE(bitmaps_first ? "bitmap clusters first" : "records first");
            FakeSnapshotSource source(*disk);
            // Unreported units go in map order: records before bitmaps.
            if (bitmaps_first) {
                // Reports the first sector of each bitmap cluster, 8 sectors to a cluster. The MFT
                // units are left unreported and so follow afterwards.
                for (uint32_t cl : layout.mft_bitmap) source.changed.push_back(cl * 8);
                for (uint32_t cl : layout.bitmap) source.changed.push_back(cl * 8);
            }
            PartitionDescriptor d;
            const EngineMessage* m = CheckThrough(source, d);
            ASSERT_NE(m, nullptr);
            EXPECT_STREQ(m->text, bitmaps_first ? c.bitmap_first : c.record_first);
            EXPECT_EQ(source.writes_refused, 0u);
        }
    }
}

// The extension records of a file: in use, their base reference naming it.
std::vector<uint32_t> ExtensionsOf(NTFSProcessor& p, uint32_t base) {
    std::vector<uint32_t> out;
    FileRecord r(p);
    // Starts at the first user record, so extensions of system files are not looked for.
    for (uint32_t n = kFirstUserRecord; n < p.record_count; ++n) {
        try {
            // Slots that don't hold a readable record make Read throw. They can't be extensions,
            // so the search goes on with the next one.
            r.Read(n);
        } catch (const Error&) {
            continue;
        }
        // Matches by record number alone and ignores the sequence number. The base itself isn't
        // returned, since its own base reference doesn't name it.
        if (r.InUse() && r.Header()->base_record.record == base) out.push_back(n);
    }
    return out;
}

TEST_F(NtfsSnapshot, ExtensionRecordsReportedBeforeTheirBase) {
    const std::string image = CopyOf(Tree4k(), "links.img");
    const Layout layout(image);
    const uint32_t linked = static_cast<uint32_t>(RecordOfPath(image, "/linked"));
    std::vector<uint32_t> extensions;
    {
        // The scope ends the binding before the image is opened again for the scans.
        BoundVolume v(image);
        extensions = ExtensionsOf(v.p, linked);
    }
    // A file whose attributes all fit into one record would have no extension, and the test would
    // then prove nothing.
    ASSERT_FALSE(extensions.empty());

    auto disk = testsupport::image_disk::open(image);
    PartitionDescriptor full = WholeNtfsVolume(*disk);
    ASSERT_EQ(RepairPartition(&full), nullptr);
    FakeSnapshotSource source(*disk);
    // Puts every extension ahead of the base, so the scan meets parts of a file before the record
    // they belong to.
    for (uint32_t n : extensions) source.changed.push_back(layout.RecordSector(n));
    PartitionDescriptor d;
    ASSERT_EQ(CheckThrough(source, d), nullptr);
    EXPECT_EQ(std::make_tuple(d.files, d.dirs, d.links_hard, d.useful, d.inodes_free, d.kind_private[0]),
              std::make_tuple(full.files, full.dirs, full.links_hard, full.useful, full.inodes_free,
                              full.kind_private[0]));

    // A stale base reference is seen only by an extension scanned first.
    {
        BoundVolume v(image);
        FileRecord r(v.p);
        r.Read(extensions[0]);
        // The record number still names the right base, but the sequence number is one too high,
        // as if the reference were to an earlier or later use of that slot.
        r.Header()->base_record.sequence = r.Header()->base_record.sequence + 1;
        r.Store();
    }
    for (const bool extension_first : {true, false}) {
        SCOPED_TRACE(extension_first ? "extension first" : "map order");
        auto stale = testsupport::image_disk::open(image);
        FakeSnapshotSource again(*stale);
        // Without a reported sector the units go in map order, and there the base comes before
        // this extension, so the same image passes.
        if (extension_first) again.changed = {layout.RecordSector(extensions[0])};
        const EngineMessage* m = CheckThrough(again, d);
        if (extension_first) {
            ASSERT_NE(m, nullptr);
            EXPECT_STREQ(m->text, "Invalid file reference");
        } else {
            EXPECT_EQ(m, nullptr) << m->text;
        }
    }
}

// Two ways a scan ends early: the drive reports sectors that it shouldn't, or the caller cancels.
// Both must come back as a message from the check.
TEST_F(NtfsSnapshot, AFaultyDriveOrACancelEndsTheScan) {
    const Layout layout(Tree4k());
    // Records are 2 sectors long, so the third one, record 2, starts 4 sectors into the MFT.
    const uint32_t record2 = layout.mft_start * 8 + 4;
    // Clusters are numbered from 0, so sector clusters * 8 is already the first one behind the
    // last cluster.
    const uint32_t past_volume = layout.clusters * 8 + 3;
    struct Case {
        const char* name;
        std::deque<uint32_t> reported;
        const char* text;
    };
    // The repeats needn't name the same sector: record2 and record2 + 1 are the two halves of one
    // record, so the second report hits a unit that is already done. The boot sector lies inside
    // the volume but isn't among the watched units.
    const Case cases[] = {
        {"a record twice",
         {record2, record2 + 1},
         "Internal error: MFT record already processed in ntfs/fs_ntfs"},
        {"an MFT bitmap cluster twice",
         {layout.mft_bitmap[0] * 8, layout.mft_bitmap[0] * 8 + 1},
         "Internal error: MFT bitmap block already processed in ntfs/fs_ntfs"},
        {"a $Bitmap cluster twice",
         {layout.bitmap[0] * 8, layout.bitmap[0] * 8},
         "Internal error: block bitmap block already processed in ntfs/fs_ntfs"},
        {"the boot sector",
         {0},
         "Internal error: sector outside the watched units for snapshot check in ntfs/fs_ntfs"},
        {"a sector past the clusters",
         {past_volume},
         "Internal error: sector outside the watched units for snapshot check in ntfs/fs_ntfs"},
    };
    auto disk = testsupport::image_disk::open(Tree4k());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSnapshotSource source(*disk);
        source.changed = c.reported;
        PartitionDescriptor d;
        const EngineMessage* m = CheckThrough(source, d);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->text, c.text);
    }

    // The reads are counted from the drive's first one, those before the start included, so the
    // three values stop the check at different depths.
    for (const uint32_t n : {1u, 20u, 500u}) {
        SCOPED_TRACE(n);
        FakeSnapshotSource source(*disk);
        source.SetOrder(*ParseSnapshotOrder("random:7"));
        resizer::CancelFlag cancel{0};
        // The hook raises the flag right after the nth read, while the check is still running, and
        // so stands in for a cancel from outside.
        source.after_read = [&] {
            if (source.reads.size() == n) cancel = 1;
        };
        PartitionDescriptor d;
        const EngineMessage* m = CheckThrough(source, d, &cancel);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->code, 34);
        // No further read may follow once the flag is set, so the flag has to be looked at between
        // any two reads.
        EXPECT_EQ(source.reads.size(), n);
    }
}

}  // namespace

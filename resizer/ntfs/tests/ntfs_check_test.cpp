// Opening and checking filled NTFS volumes, judged by the ntfs-3g tools,
// and the check's verdict on volumes damaged one way at a time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "resizer/generic/iface.h"
#include "resizer/ntfs/attribute_enumerator.h"
#include "resizer/ntfs/ntfs_boot_sector.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/runlist.h"
#include "resizer/ntfs/tests/ntfs_bound_volume.h"
#include "resizer/ntfs/tests/ntfs_volume_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace {

using namespace resizer;
using namespace resizer::ntfs;
using namespace ntfs_test;
using testsupport::run_command;

// Makes NTFS images in a temporary directory, runs the engine's quick or full analysis over them
// and compares the resulting descriptors with the figures of external tools. An undamaged volume
// is checked at three cluster sizes. Copies of another are then damaged in one place each and must
// give a set error code or warning. The last test covers a volume whose backup boot sector lies in
// its middle cluster. The analyses hand back a message that is null on success, and the
// descriptor's figures count only after that has been tested.
class NtfsCheck : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0 || !NtfsToolsPresent())
            GTEST_SKIP() << "needs root, /dev/fuse, mkntfs, ntfs-3g and the ntfs tools";
        RegisterNTFSProcessor();
    }

    // The descriptor of a whole image after a quick or full analysis.
    PartitionDescriptor Analyse(testsupport::image_disk& disk, bool full, const EngineMessage** message) {
        PartitionDescriptor d = WholeNtfsVolume(disk);
        *message = full ? RepairPartition(&d) : CheckPartition(&d);
        return d;
    }

    // The disk opened here is closed on return, so a descriptor that is to be analysed again needs
    // an open disk put into its drive first, as the middle cluster test does.
    PartitionDescriptor Analyse(const std::string& image, bool full, const EngineMessage** message) {
        auto disk = testsupport::image_disk::open(image);
        return Analyse(*disk, full, message);
    }

    testsupport::temp_dir dir;
};

// Keeps the low byte of each two-byte unit and stops at a zero unit or the end of the field. That
// is enough for plain ASCII labels: 53 00 52 00 43 00 gives "SRC".
std::string Utf16Label(const PartitionDescriptor& d) {
    std::string out;
    for (size_t i = 0; i + 1 < sizeof d.label && (d.label[i] || d.label[i + 1]); i += 2)
        out += static_cast<char>(d.label[i]);
    return out;
}

// Sums the lengths in run[2]. A negative start in run[1] marks a hole, which takes no space on the
// volume and must not be counted.
int64_t ClustersOf(const std::string& image, uint32_t record) {
    int64_t sum = 0;
    for (const auto& run : ToolRuns(image, record, kAttrData))
        if (run[1] >= 0) sum += run[2];
    return sum;
}

TEST_F(NtfsCheck, FilledVolumesDescribeAndCountLikeTheTools) {
    struct Case {
        uint32_t cluster;
        uint64_t bytes;
    };
    for (const Case c : {Case{512, 100u << 20}, Case{4096, 100u << 20}, Case{65536, 256u << 20}}) {
        SCOPED_TRACE("cluster " + std::to_string(c.cluster));
        const std::string image = dir.file('t' + std::to_string(c.cluster) + ".img");
        const auto tree = MakeNtfsTree(image, dir.file("mnt"), c.cluster, c.bytes);
        ASSERT_TRUE(tree);

        const EngineMessage* message = nullptr;
        const PartitionDescriptor quick = Analyse(image, false, &message);
        // The text after << is evaluated only when the assertion fails, so a null message is not
        // dereferenced on success.
        ASSERT_EQ(message, nullptr) << message->text;
        const std::string info = run_command({"ntfsinfo", "-m", image}).out;
        EXPECT_EQ(quick.fs, kKindNTFS);
        // The descriptor gives the cluster size in 512-byte sectors: 8 stands for 4096 bytes and
        // 128 for 65536.
        EXPECT_EQ(int64_t{quick.block} * 512, ToolNumber(info, "Cluster Size:"));
        EXPECT_EQ(quick.blocks, ToolNumber(info, "Volume Size in Clusters:"));
        EXPECT_EQ(quick.blocks_free, ToolNumber(info, "Free Clusters:"));
        // The extra sector is the backup boot sector, which follows the last cluster here. A
        // volume of 1000 clusters of 8 sectors has an fs_size of 8001.
        EXPECT_EQ(quick.fs_size, quick.blocks * quick.block + 1);
        // The quick analysis does not count files: it reports none, one directory and no useful
        // bytes, whatever the tree holds. The real counts are compared after the full analysis
        // below.
        EXPECT_EQ(std::make_tuple(quick.files, quick.dirs, quick.useful, quick.fs_warnings),
                  std::make_tuple(0u, 1u, uint64_t{0}, 0u));
        EXPECT_EQ(Utf16Label(quick), "SRC");
        EXPECT_EQ(run_command({"ntfslabel", image}).out, "SRC\n");
        const std::string blkid = run_command({"blkid", "-p", "-o", "export", image}).out;
        EXPECT_NE(blkid.find("LABEL=SRC\n"), std::string::npos);
        uint64_t serial = 0;
        // The serial number is stored low byte first, so the loop starts at byte 7 to make it the
        // top one. The format below keeps leading zeros, because the UUID is always 16 digits.
        for (int i = 7; i >= 0; --i) serial = serial << 8 | quick.sernum[i];
        char uuid[32];
        std::snprintf(uuid, sizeof uuid, "UUID=%016llX\n", static_cast<unsigned long long>(serial));
        EXPECT_NE(blkid.find(uuid), std::string::npos) << blkid;
        EXPECT_EQ(quick.inode, 1024u);
        const std::string mft = run_command({"ntfsinfo", "-i", "0", "-v", image}).out;
        // The dump describes several attributes of $MFT. Cutting it at $DATA keeps the size of an
        // earlier attribute from being taken for the table's own.
        const auto data_at = mft.find("Dumping attribute $DATA");
        ASSERT_NE(data_at, std::string::npos);
        EXPECT_EQ(quick.inodes * int64_t{1024}, ToolNumber(mft.substr(data_at), "Data size:"));
        // boot is in sectors and journal in clusters, so only the size of record 7 is multiplied
        // by the sectors per cluster.
        EXPECT_EQ(quick.boot, ClustersOf(image, 7) * quick.block);
        EXPECT_EQ(quick.journal, ClustersOf(image, 2));

        const PartitionDescriptor full = Analyse(image, true, &message);
        ASSERT_EQ(message, nullptr) << message->text;
        EXPECT_EQ(full.fs_warnings, 0u);
        // mkntfs makes $Quota, $ObjId and $Reparse as files and $Extend as
        // a directory; the root is part of the tree.
        EXPECT_EQ(full.files, tree->files + 3);
        EXPECT_EQ(full.dirs, tree->dirs + 1);
        EXPECT_EQ(full.links_hard, tree->links_hard);
        EXPECT_EQ(full.useful, tree->useful);
        EXPECT_EQ(full.blocks_bad, 0u);
        EXPECT_EQ(full.check, 1);
        // The full check leaves out what no file owns and what a copy
        // writes anew ($LogFile, $Bitmap).
        EXPECT_EQ(full.kind_private[0], quick.kind_private[0]);
        // Used clusters are all clusters less the free ones. From these go the clusters of record
        // 2, the log, and record 6, the bitmap. With 1000 clusters, 600 free, 50 of log and 1 of
        // bitmap, 349 remain.
        EXPECT_EQ(full.kind_private[0],
                  full.blocks - full.blocks_free - ClustersOf(image, 2) - ClustersOf(image, 6));

        // The command-line tool takes the same road.
        const std::string fsctl = testsupport::tool_path("fsctl");
        // The comparison is left out where the tool has not been built. The newline before each
        // key ties the match to a whole line, so a longer key with the same ending cannot satisfy
        // it.
        if (access(fsctl.c_str(), X_OK) == 0) {
            const auto r = run_command({fsctl, "check", image});
            EXPECT_EQ(r.status, 0);
            EXPECT_NE(r.out.find("\nfiles=" + std::to_string(full.files) + "\n"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("\nfs_warnings=0\n"), std::string::npos) << r.out;
        }
    }
}

TEST_F(NtfsCheck, DamagedVolumesGetTheirVerdict) {
    const std::string pristine = dir.file("pristine.img");
    ASSERT_TRUE(MakeNtfsTree(pristine, dir.file("mnt"), 4096, 100u << 20));
    const EngineMessage* message = nullptr;
    const PartitionDescriptor before = Analyse(pristine, true, &message);
    ASSERT_EQ(message, nullptr);

    const uint64_t cluster = 4096;
    const auto bitmap_runs = ToolRuns(pristine, 6, kAttrData);
    const auto mft_bitmap_runs = ToolRuns(pristine, 0, kAttrBitmap);
    // Bit positions are reckoned from the start of the first run, so each bitmap must lie in one
    // piece for SetBitmapBit to hit the intended bit.
    ASSERT_EQ(bitmap_runs.size(), 1u);
    ASSERT_EQ(mft_bitmap_runs.size(), 1u);
    const uint64_t bitmap_at = bitmap_runs[0][1] * cluster;
    const uint64_t mft_bitmap_at = mft_bitmap_runs[0][1] * cluster;
    const uint32_t five = static_cast<uint32_t>(RecordOfPath(pristine, "/eins/fuenf_1"));
    const uint32_t twenty = static_cast<uint32_t>(RecordOfPath(pristine, "/eins/zwei/zwanzig"));
    const auto five_runs = ToolRuns(pristine, five, kAttrData);
    const auto twenty_runs = ToolRuns(pristine, twenty, kAttrData);
    ASSERT_FALSE(five_runs.empty());
    ASSERT_FALSE(twenty_runs.empty());
    const uint32_t file_cluster = static_cast<uint32_t>(five_runs[0][1] + 3);
    // The middle cluster is passed over because a used cluster there can be the backup boot sector
    // of the older layout, which would blur the case of a cluster without an owner.
    uint32_t free_cluster = 1000;
    while (BitmapBit(pristine, bitmap_at, free_cluster) || free_cluster == before.blocks / 2) ++free_cluster;
    // The cases below rely on slot 20 being free and the file's record being in use; otherwise
    // clearing or setting those bits would change nothing.
    ASSERT_FALSE(BitmapBit(pristine, mft_bitmap_at, 20));
    ASSERT_TRUE(BitmapBit(pristine, mft_bitmap_at, five));

    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        int full_code;  // 0: passes
        uint32_t full_warnings;
        bool quick_passes;
    };
    const Case cases[] = {
        {"file cluster cleared in $Bitmap",
         [&](const std::string& img) { SetBitmapBit(img, bitmap_at, file_cluster, false); }, 22, 0, true},
        {"free cluster set in $Bitmap",
         [&](const std::string& img) { SetBitmapBit(img, bitmap_at, free_cluster, true); }, 0, 0x8, true},
        {"runs moved onto another file",
         [&](const std::string& img) {
             BoundVolume v(img);
             // One run of 1280 clusters, 5 MiB, now starts at the other file's first cluster. Two
             // files claim the same clusters, which the full analysis refuses with code 28.
             v.RewriteRuns(five, kAttrData, {{static_cast<uint32_t>(twenty_runs[0][1]), 1280}});
         },
         28, 0, true},
        {"in-use record clear in the MFT bitmap",
         [&](const std::string& img) { SetBitmapBit(img, mft_bitmap_at, five, false); }, 24, 0, true},
        {"free slot 20 zeroed, bit clear",
         [&](const std::string& img) {
             BoundVolume v(img);
             const std::vector<uint8_t> zeros(1024);
             // Records are 1024 bytes, so slot 20 starts 20480 bytes, or five clusters, into the
             // table. With its bit clear, an empty slot is acceptable.
             WriteImage(img, uint64_t{v.p.mft_start} * cluster + 20 * 1024, zeros.data(), zeros.size());
         },
         0, 0, true},
        {"free slot 20 zeroed, bit set",
         [&](const std::string& img) {
             BoundVolume v(img);
             const std::vector<uint8_t> zeros(1024);
             WriteImage(img, uint64_t{v.p.mft_start} * cluster + 20 * 1024, zeros.data(), zeros.size());
             // The bit now claims a record that is all zeros, so the same damage that passes in
             // the case before must end in code 25.
             SetBitmapBit(img, mft_bitmap_at, 20, true);
         },
         25, 0, true},
        {"$MFT's first run elsewhere", [&](const std::string& img) { BoundVolume(img).MoveFirstRun(0); }, 25,
         0, false},
        {"$MFTMirr's first run elsewhere", [&](const std::string& img) { BoundVolume(img).MoveFirstRun(1); },
         25, 0, false},
        {"$Boot not at cluster 0", [&](const std::string& img) { BoundVolume(img).MoveFirstRun(7); }, 25, 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string image = dir.file("damaged.img");
        // Each case starts from a fresh copy, so damage does not add up from one case to the next.
        ASSERT_EQ(run_command({"cp", "--sparse=always", pristine, image}).status, 0);
        c.damage(image);

        const PartitionDescriptor full = Analyse(image, true, &message);
        EXPECT_EQ(message ? message->code : 0, c.full_code) << (message ? message->text : "");
        if (c.full_code == 0) {
            EXPECT_EQ(full.fs_warnings, c.full_warnings);
            // Cases that pass must also keep the figures of the undamaged volume. A cluster marked
            // used without an owner raises a warning but does not enlarge what a copy has to
            // carry.
            EXPECT_EQ(full.kind_private[0], before.kind_private[0]);
            EXPECT_EQ(full.inodes_free, before.inodes_free);
        }
        const PartitionDescriptor quick = Analyse(image, false, &message);
        EXPECT_EQ(message == nullptr, c.quick_passes) << (message ? message->text : "");
        if (message == nullptr) {
            // Even the stray bit in $Bitmap gives no warning here, since finding it takes the
            // comparison with the files' runs that the full analysis makes.
            EXPECT_EQ(quick.fs_warnings, 0u);
        }
    }
}

TEST_F(NtfsCheck, BackupBootSectorInTheMiddleClusterIsRecognised) {
    const std::string image = dir.file("middle.img");
    const auto made = MakeOldLayoutNtfs(image);
    ASSERT_TRUE(made);
    const uint32_t clusters = *made;

    const EngineMessage* message = nullptr;
    const PartitionDescriptor full = Analyse(image, true, &message);
    ASSERT_EQ(message, nullptr) << message->text;
    EXPECT_EQ(full.fs_warnings, 0u);
    // Here kind_private[1] is 1 because the middle cluster holds the backup boot sector.
    EXPECT_EQ(full.kind_private[1], 1u);
    EXPECT_EQ(full.blocks, clusters);
    // No sector is added for the backup boot sector, since it lies inside the clusters: 1000
    // clusters make exactly 8000 sectors.
    EXPECT_EQ(full.fs_size, clusters * 8);

    // A later check that trusts those figures takes the middle cluster out
    // again without a walk.
    auto disk = testsupport::image_disk::open(image);
    PartitionDescriptor again = full;
    // The figures are copied from the first analysis, but its disk was closed when Analyse
    // returned, so the descriptor gets one that is open.
    again.drive = disk.get();
    ASSERT_EQ(RepairPartition(&again), nullptr);
    EXPECT_EQ(again.kind_private[1], 1u);
    EXPECT_EQ(again.kind_private[0], full.kind_private[0]);
    EXPECT_EQ(std::make_tuple(again.files, again.dirs, again.inodes_free),
              std::make_tuple(full.files, full.dirs, full.inodes_free));
}

}  // namespace

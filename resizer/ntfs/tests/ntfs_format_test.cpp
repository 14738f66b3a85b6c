// New NTFS volumes made by fsctl and the engine, judged by the ntfs-3g tools:
// figures, records, contents, labels, every cluster size and the smallest
// volume, then a tree written through a mount and read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "diskio/mbr_template.h"
#include "resizer/generic/fs.h"
#include "resizer/generic/iface.h"
#include "resizer/ntfs/attribute_enumerator.h"
#include "resizer/ntfs/file_record.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/ntfs_system_files.h"
#include "resizer/ntfs/tests/fsctl_output.h"
#include "resizer/ntfs/tests/ntfs_volume_fixture.h"
#include "resizer/ntfs/upcase_table.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/long_tests.h"
#include "tools/testsupport/mount_release.h"
#include "tools/testsupport/qemu_screen.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using namespace resizer;
using namespace ntfs_test;
using testsupport::run_command;

// The tree written onto each new volume, kept beside it for diff -r.
constexpr const char* kTree = R"script(
set -eu
src=$1
mkdir -p "$src/a/b/c" "$src/many"
for i in $(seq 300); do echo "file $i" > "$src/many/f$i"; done
head -c 20M /dev/urandom > "$src/a/b/twenty"
echo linked > "$src/a/one"
ln "$src/a/one" "$src/a/b/c/two"
truncate -s 30M "$src/a/sparse"
printf 'tail' >> "$src/a/sparse"
)script";

// Each test formats an image with fsctl or the engine, then has independent tools read it. Paths
// come from a temporary directory that belongs to the fixture object, so tests share no images.
class NtfsFormat : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0 || !NtfsToolsPresent())
            GTEST_SKIP() << "needs root, /dev/fuse, ntfs-3g and the ntfs tools";
        if (access(Fsctl().c_str(), X_OK) != 0) GTEST_SKIP() << "fsctl is not built";
        // Needed for the tests that use the engine inside this process; fsctl runs as a process of
        // its own.
        RegisterNTFSProcessor();
    }

    testsupport::command_result Format(const std::string& image, uint64_t bytes,
                                       std::vector<std::string> options) {
        // Removing the image first makes the new one read as zeros throughout, so nothing of an
        // earlier volume can pass for something the format wrote.
        Sh("rm -f \"$1\" && truncate -s \"$2\" \"$1\"", {image, std::to_string(bytes)});
        std::vector<std::string> argv = {Fsctl(), "format", image, "--kind", "ntfs"};
        argv.insert(argv.end(), options.begin(), options.end());
        return run_command(argv);
    }

    // With -n ntfsfix writes nothing, so the volume can be judged between steps. Both the exit
    // status and the closing message must agree.
    bool Passes(const std::string& image) {
        const auto r = run_command({"ntfsfix", "-n", image});
        return r.status == 0 && Has(r.out, "processed successfully");
    }

    testsupport::temp_dir dir;
};

// The expected figures follow from each other. Clusters are the sectors less one for the backup
// boot sector, divided by the cluster size: 100 MiB is 204800 sectors, giving 204799. The log is 2
// MiB plus a two-hundredth of the clusters: 4096 + 204798 / 200 + 1 = 5120. The used clusters are
// those up to the log's end and the bitmap: 375 + 8 + 5120 + 50 = 5553, which leaves 199246 free.
TEST_F(NtfsFormat, VolumesOfEverySizeHoldATreeAndPassTheTools) {
    const std::string image = dir.file("v.img"), tree = dir.file("tree");
    ASSERT_EQ(run_command({"bash", "-c", kTree, "-", tree}).status, 0);
    struct Row {
        uint64_t mib;
        uint32_t cluster, clusters, mft, mirror, log, free;
    } rows[] = {
        {100, 512, 204799, 8, 375, 5120, 199246},     {600, 1024, 614399, 5, 189, 5120, 609011},
        {1024, 2048, 524287, 3, 95, 3646, 520512},    {2048, 4096, 524287, 2, 48, 3134, 521088},
        {8192, 4096, 2097151, 2, 48, 10998, 2086040},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.mib) + " MiB");
        const auto r = Format(image, row.mib << 20, {"--label", "VOL"});
        ASSERT_EQ(r.status, 0) << r.out;
        // That figure belongs to a copy, and a format has no source to copy from.
        EXPECT_FALSE(Has(r.out, "number of copied sectors"));
        auto f = Figures(r.out);
        EXPECT_EQ(f["journal"], std::to_string(row.log));
        ASSERT_TRUE(Passes(image));

        const std::string info = run_command({"ntfsinfo", "-m", image}).out;
        EXPECT_TRUE(Has(info, "Volume Version: 1.2")) << info;
        EXPECT_EQ(ToolNumber(info, "Cluster Size:"), row.cluster);
        EXPECT_EQ(ToolNumber(info, "Volume Size in Clusters:"), row.clusters);
        EXPECT_EQ(ToolNumber(info, "Free Clusters:"), row.free);
        EXPECT_EQ(ToolNumber(info, "LCN of Data Attribute for FILE_MFT:"), row.mft);
        EXPECT_EQ(ToolNumber(info, "LCN of Data Attribute for File_MFTMirr:"), row.mirror);
        const auto log_runs = ToolRuns(image, 2, ntfs::kAttrData);
        // An assertion rather than an expectation, since the lines below index the first run.
        ASSERT_EQ(log_runs.size(), 1u);
        // The log starts right behind the mirror, whose 8 sectors are rounded up to whole
        // clusters: 375 + 8 = 383 at 512 bytes, 48 + 1 = 49 at 4 KiB.
        EXPECT_EQ(log_runs[0][1], row.mirror + (8 * 512 + row.cluster - 1) / row.cluster);
        EXPECT_EQ(log_runs[0][2], row.log);

        // The boot sector as a reader of boot sectors sees it, and its backup.
        const std::string boot = run_command({"file", "-s", image}).out;
        const uint32_t s = row.cluster / 512;
        EXPECT_TRUE(Has(boot, "sectors/track 63, heads 16")) << boot;
        // The boot sector counts the sectors covered by clusters, not those of the partition:
        // 524287 * 8 = 4194296 on the 2 GiB volume of 4194304 sectors.
        EXPECT_TRUE(Has(boot, "sectors " + std::to_string(uint64_t{row.clusters} * s) + ",")) << boot;
        EXPECT_TRUE(Has(boot, "$MFT start cluster " + std::to_string(row.mft) + ",")) << boot;
        EXPECT_TRUE(Has(boot, "$MFTMirror start cluster " + std::to_string(row.mirror) + ",")) << boot;
        // A record is 1 KiB, which is two clusters of 512 bytes or one of 1024. Larger clusters
        // cannot express it as a whole number, so the field turns to the negative power of two.
        const std::string per_record = s == 1   ? "clusters/RecordSegment 2"
                                       : s == 2 ? "clusters/RecordSegment 1"
                                                : "bytes/RecordSegment 2^(-1*246)";  // 0xF6
        EXPECT_TRUE(Has(boot, per_record)) << boot;
        // Index blocks are 4 KiB, or 8 sectors, so the count falls from 8 at 512-byte clusters to
        // 1 at 4 KiB.
        EXPECT_TRUE(Has(boot, "clusters/index block " + std::to_string(8 / s))) << boot;
        std::vector<uint8_t> first(512), last(512);
        ReadImage(image, 0, first.data(), 512);
        // The backup lies in the partition's last sector, behind the last cluster: 204799 clusters
        // of one sector end at sector 204798 and the backup is sector 204799.
        ReadImage(image, (row.mib << 20) - 512, last.data(), 512);
        EXPECT_EQ(first, last);

        // The fresh volume by our own full check.
        auto c = Figures(run_command({Fsctl(), "check", image}).out);
        EXPECT_EQ(c["fs_warnings"], "0");
        // System files are not counted as files, and the one directory is the root. All 16 records
        // are in use, so the first file written has to extend the MFT.
        EXPECT_EQ(c["files"], "0");
        EXPECT_EQ(c["dirs"], "1");
        EXPECT_EQ(c["inodes"], "16");
        EXPECT_EQ(c["inodes_free"], "0");
        EXPECT_EQ(c["blocks_free"], std::to_string(row.free));

        // A tree written through ntfs-3g reads back equal.
        ASSERT_EQ(InMount(image, dir.file("mnt"), "cp -a --sparse=always \"" + tree + "/.\" .", "rw").status,
                  0);
        EXPECT_TRUE(Passes(image));
        const auto diff = InReadOnlyMount(image, dir.file("ro"), "diff -r \"" + tree + "\" .");
        EXPECT_EQ(diff.status, 0) << diff.out;
        // The volume has changed through another driver since the first check, so the figures are
        // read anew.
        c = Figures(run_command({Fsctl(), "check", image}).out);
        EXPECT_EQ(c["fs_warnings"], "0");
        EXPECT_EQ(c["files"], "303");  // 300, twenty, sparse, one (two names)
        // The root, a, a/b, a/b/c and many.
        EXPECT_EQ(c["dirs"], "5");
        EXPECT_EQ(c["links_hard"], "1");
    }
    Sh("rm -f \"$1\"", {image});
}

// Clock at 1970-01-01 00:00:00 UTC for the record contents.
std::uint32_t Epoch() { return 0; }

// Formats inside this process, so that the clock can be pinned, then compares records, root
// listing, security descriptor and table contents with what the tools read back.
TEST_F(NtfsFormat, RecordsAndSystemFilesOfAFreshVolume) {
    const std::string image = dir.file("fresh.img");
    // The clock is shared by the whole process, so the previous one is kept and put back once the
    // volume is written.
    const TimestampClock old = SetTimestampClock(&Epoch);
    {
        // The surrounding block closes the disk before the tools open the same image.
        auto disk = testsupport::image_disk::create(image, 100 * 2048);
        PartitionDescriptor out;
        out.drive = disk.get();
        out.sector_size = 512;
        out.size = 100 * 2048;
        FormatParameters params;
        params.kind = kKindNTFS;
        const EngineMessage* m = FormatPartition(&out, &params);
        // Null means success. The message is dereferenced just on the failure path, where m is not
        // null.
        ASSERT_EQ(m, nullptr) << m->text;
    }
    SetTimestampClock(old);
    ASSERT_TRUE(Passes(image));

    const char* names[] = {"$MFT",    "$MFTMirr", "$LogFile", "$Volume", "$AttrDef", ".",
                           "$Bitmap", "$Boot",    "$BadClus", "$Quota",  "$UpCase"};
    for (uint32_t n = 0; n < 16; ++n) {
        SCOPED_TRACE("record " + std::to_string(n));
        const std::string out = run_command({"ntfsinfo", "-i", std::to_string(n), "-v", image}).out;
        // Sequence numbers equal the record numbers, except that record 0 has 1, because zero is
        // not used as a sequence number.
        EXPECT_EQ(ToolNumber(out, "MFT Record Seq. Numb.:"), n == 0 ? 1 : n) << out;
        EXPECT_TRUE(Has(out, "MFT Record Flags:\t IN_USE")) << out;
        // Records 0 to 10 have names, and their parent is record 5, the root, which is its own
        // parent too. Records 11 to 15 are in use but nameless.
        if (n <= 10) {
            EXPECT_TRUE(Has(out, std::string("Filename:\t\t '") + names[n] + "'")) << out;
            EXPECT_EQ(ToolNumber(out, "Parent directory:"), 5);
            EXPECT_TRUE(Has(out, "Namespace:\t\t Win32 & DOS")) << out;
        } else {
            EXPECT_FALSE(Has(out, "$FILE_NAME")) << out;
        }
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            if (Has(line, "Time:") && Has(line, "File ")) {
                EXPECT_TRUE(Has(line, "Thu Jan  1 00:00:00 1970 UTC")) << line;
            }
        }
    }

    // The string is compared whole, so the order of the index counts as well as the ten names.
    const std::string listing = Sh("ntfsls -s -a -p / \"$1\" 2>/dev/null", {image});
    EXPECT_EQ(
        listing,
        ".\n..\n$AttrDef\n$BadClus\n$Bitmap\n$Boot\n$LogFile\n$MFT\n$MFTMirr\n$Quota\n$UpCase\n$Volume\n");

    const std::vector<uint8_t> root = ntfs::SecurityDescriptor(ntfs::Security::RootDirectory);
    ASSERT_EQ(root.size(), 80u);
    // Spelled as getfattr -e hex prints a value, with a 0x prefix and lower-case digits, so that
    // it can be searched for in the output.
    std::string hex = "0x";
    for (uint8_t b : root) {
        const char* digits = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    const auto acl =
        InReadOnlyMount(image, dir.file("ro"), "getfattr -e hex -n system.ntfs_acl . 2>/dev/null");
    EXPECT_TRUE(Has(acl.out, "system.ntfs_acl=" + hex)) << acl.out;

    std::vector<uint8_t> attrdef(ntfs::kAttrDefBytes), upcase(kUpcaseTableBytes);
    ntfs::BuildAttrDef(attrdef.data());
    BuildUpcaseTable(upcase.data());
    const std::string attrdef_tool = Sh("ntfscat \"$1\" '$AttrDef'", {image});
    const std::string upcase_tool = Sh("ntfscat \"$1\" '$UpCase'", {image});
    // Building the string from iterators keeps zero bytes, so the comparison covers the full
    // length of the table.
    EXPECT_EQ(attrdef_tool, std::string(attrdef.begin(), attrdef.end()));
    EXPECT_EQ(upcase_tool, std::string(upcase.begin(), upcase.end()));

    // Every cluster of the system area belongs to a file. `make test-long`
    // asks the tool about each. `make test` asks about the first and the last,
    // every seventh, and each cluster on either side of a system file's runs:
    // a cluster that no file owns would leave the one after some run's end
    // unowned, so a hole anywhere shows there.
    std::set<uint32_t> clusters;
    // 383 is where the log begins on this volume: the mirror starts at cluster 375 and takes 8.
    // Steps of 7 end at 378, which is why 382 is added separately.
    for (uint32_t cluster = 0; cluster < 383; cluster += testsupport::long_tests_enabled() ? 1 : 7)
        clusters.insert(cluster);
    clusters.insert(382);
    for (uint32_t n = 0; n < 16; ++n) {
        const auto runs = run_command({"ntfscluster", "-I", std::to_string(n), image}).out;
        for (const AttributeRuns& a : RunsFromTool(runs))
            for (const auto& run : a.runs) {
                // A negative start marks a run without clusters on the volume, so it has no edges
                // to ask about.
                if (run[1] < 0) continue;
                // A run of 8 at 375 gives 374, 375, 382 and 383, and the last is dropped as lying
                // outside the area.
                for (int64_t edge : {run[1] - 1, run[1], run[1] + run[2] - 1, run[1] + run[2]})
                    if (edge >= 0 && edge < 383) clusters.insert(static_cast<uint32_t>(edge));
            }
    }
    for (uint32_t cluster : clusters) {
        const std::string out = run_command({"ntfscluster", "-c", std::to_string(cluster), image}).out;
        // The text "no inode found" contains "inode found", so the first search alone would accept
        // an unowned cluster.
        EXPECT_TRUE(Has(out, "inode found") && !Has(out, "no inode found")) << cluster << ": " << out;
    }
}

TEST_F(NtfsFormat, LabelsAndIdentity) {
    const std::string image = dir.file("l.img");
    const std::string label32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    ASSERT_EQ(Format(image, 64 << 20, {"--label", label32}).status, 0);
    EXPECT_EQ(Sh("ntfslabel \"$1\"", {image}), label32 + "\n");
    const std::string uuid1 = Sh("blkid -p -s UUID -o value \"$1\"", {image});

    ASSERT_EQ(Format(image, 64 << 20, {}).status, 0);
    ASSERT_TRUE(Passes(image));
    EXPECT_EQ(Sh("ntfslabel \"$1\"", {image}), "\n");
    const std::string uuid2 = Sh("blkid -p -s UUID -o value \"$1\"", {image});
    // Two identities also differ when one of them could not be read, so the first is checked for
    // being there at all.
    EXPECT_FALSE(uuid1.empty());
    EXPECT_NE(uuid1, uuid2);

    // Without a label the name is there with length 0.
    auto disk = testsupport::image_disk::open(image);
    NTFSProcessor p;
    OpenWithMft(p, *disk);
    FileRecord volume(p);
    volume.Read(ntfs::kVolumeRecord);
    AttributeEnumerator attributes(volume);
    FileRecord* holder = nullptr;
    const ntfs::AttributeHeader* name = attributes.Find(ntfs::kAttrVolumeName, 0, holder);
    // Must hold before the length is read: a missing attribute would give a null pointer, not a
    // length of 0.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(ntfs::AsResident(name)->value_length, 0u);
}

TEST_F(NtfsFormat, EveryClusterSizeTakesWrites) {
    const std::string image = dir.file("c.img"), tree = dir.file("small");
    ASSERT_EQ(run_command({"bash", "-c",
                           "set -e; mkdir -p \"$1/d\"; head -c 3M /dev/urandom > \"$1/d/x\"; "
                           "for i in $(seq 40); do echo $i > \"$1/f$i\"; done",
                           "-", tree})
                  .status,
              0);
    // Values are sectors per cluster, so 1 stands for 512 bytes and 128 for 64 KiB.
    for (uint32_t block : {1u, 2u, 4u, 8u, 16u, 32u, 64u, 128u}) {
        // 512-byte, 4 KiB and 64 KiB clusters in `make test`, every size
        // in `make test-long`.
        if (!testsupport::long_tests_enabled() && block != 1 && block != 8 && block != 128) continue;
        SCOPED_TRACE("block " + std::to_string(block));
        ASSERT_EQ(Format(image, 256 << 20, {"--block", std::to_string(block)}).status, 0);
        EXPECT_TRUE(Passes(image));
        const uint32_t cluster_bytes = block * 512;
        const std::string mirror = run_command({"ntfsinfo", "-i", "1", "-v", image}).out;
        // The mirror holds four records of 1 KiB, or as many as fill a cluster when that is
        // larger: 4096 bytes up to 4 KiB clusters, 65536 at 64 KiB.
        EXPECT_EQ(ToolNumber(mirror, "Data Size:"), std::max<uint32_t>(4096, cluster_bytes / 1024 * 1024));
        ASSERT_EQ(InMount(image, dir.file("mnt"), "cp -a --sparse=always \"" + tree + "/.\" .", "rw").status,
                  0);
        EXPECT_TRUE(Passes(image));
        EXPECT_EQ(InReadOnlyMount(image, dir.file("ro"), "diff -r \"" + tree + "\" .").status, 0);
    }
    // 64 KiB clusters: the MFT is one cluster, records and index blocks are
    // smaller than a cluster, the root counts its blocks in sectors.
    const auto r = Format(image, 256 << 20, {"--block", "128"});
    ASSERT_EQ(r.status, 0);
    const auto mft = ToolRuns(image, 0, ntfs::kAttrData);
    ASSERT_EQ(mft.size(), 1u);
    // The 16 records of 1 KiB fit into a single 64 KiB cluster.
    EXPECT_EQ(mft[0][2], 1);
    uint8_t boot[512];
    ReadImage(image, 0, boot, sizeof boot);
    // Both sizes are negative powers of two here: 0xF6 is -10 for records of 1024 bytes, 0xF4 is
    // -12 for index blocks of 4096.
    EXPECT_EQ(boot[0x40], 0xF6);
    EXPECT_EQ(boot[0x44], 0xF4);
    const std::string root = run_command({"ntfsinfo", "-i", "5", "-v", image}).out;
    EXPECT_EQ(ToolNumber(root, "512-byte Units Per Block:"), 8) << root;
}

TEST_F(NtfsFormat, SmallestVolumeIsFullAndPassesCutOut) {
    const std::string image = dir.file("m.img"), cut = dir.file("cut.img");
    const auto r = Format(image, 100 << 20, {"--minimal"});
    ASSERT_EQ(r.status, 0) << r.out;
    auto f = Figures(r.out);
    // One sector more than the clusters, for the backup boot sector. The 4481 clusters are 4096 of
    // log, 2 of bitmap, since 4481 bits take 561 bytes, and 383 for the rest.
    EXPECT_EQ(f["fs_size"], "4482");
    EXPECT_EQ(f["blocks"], "4481");
    EXPECT_EQ(f["blocks_free"], "0");
    EXPECT_EQ(f["journal"], "4096");
    // The image is still 100 MiB long. Cutting it to the volume's size puts the backup boot sector
    // into the last sector, where the tools look for it.
    Sh("head -c $((4482 * 512)) \"$1\" > \"$2\"", {image, cut});
    EXPECT_TRUE(Passes(cut));
    const auto write = InReadOnlyMount(cut, dir.file("ro"), "ls -a");
    EXPECT_EQ(write.status, 0);
    // The write is meant to fail, so its status is discarded and the message judged instead. The
    // braces also catch an error from the shell when it cannot create x.
    const auto full = InMount(cut, dir.file("rw"), "{ head -c 1M /dev/zero > x; } 2>&1 || true", "rw");
    EXPECT_TRUE(Has(full.out, "No space left on device")) << full.out;
}

// Writes a file into the root of the partition at sector 2048 through a
// loop device of the test, detached by its name once the daemon has
// flushed and exited, so that the image holds every write when it boots.
constexpr const char* kPutFile = R"script(
set -eu
img=$1; mnt=$2; file=$3; sectors=$4
loop=$(losetup -o $((2048 * 512)) --sizelimit $((sectors * 512)) --find --show "$img")
mkdir -p "$mnt"
ntfs-3g -o no_detach "$loop" "$mnt" >/dev/null 2>&1 &
daemon=$!
trap 'cd /; release_mount "$mnt" $daemon; losetup -d "$loop"' EXIT
wait_mounted "$mnt" $daemon
for i in $(seq 200); do echo "$i" > "$mnt/file_$i"; done
cp "$file" "$mnt/NTLDR"
)script";

// Where a boot stops short: the master boot code's error, and the last line
// of every message the volume's boot code stops with.
constexpr const char* kMbrError = "MBR Error";
constexpr const char* kRestart = "Press Ctrl+Alt+Del to restart";

TEST_F(NtfsFormat, BootCodeFindsAndStartsNtldr) {
    if (!testsupport::can_boot_images() || run_command({"bash", "-c", "command -v losetup"}).status != 0)
        GTEST_SKIP() << "needs qemu-system-i386 and losetup";
    // A disk with our MBR code and one active NTFS partition at 1 MiB.
    const std::string disk = dir.file("boot.img");
    // The 64 MiB disk has 131072 sectors, and the partition takes those from 2048 to the end.
    const uint32_t sectors = 129024;
    ASSERT_EQ(run_command({"bash", "-c",
                           "truncate -s 64M \"$1\" && echo 'start=2048, type=7, bootable' | sfdisk -q \"$1\"",
                           "-", disk})
                  .status,
              0);
    // The 440 bytes of code end before the disk signature and the partition table, so what sfdisk
    // wrote stays intact.
    ASSERT_TRUE(WriteImage(disk, 0, mbr_template().data(), 440));
    ASSERT_EQ(
        run_command({Fsctl(), "format", disk + "@2048+" + std::to_string(sectors), "--kind", "ntfs"}).status,
        0);
    // The first boot has no loader on the volume, which proves that the chain from the MBR to the
    // volume's boot code works before a file comes into play.
    const auto missing = testsupport::boot_until_screen_shows(disk, dir.path(), {kRestart, kMbrError});
    ASSERT_TRUE(missing.seen) << missing.missed << "\n" << missing.screen;
    EXPECT_TRUE(Has(missing.screen, "NTLDR is missing")) << missing.screen;

    // A loader of its own: prints a line, then halts. 40 KiB long, so that
    // its data spans several runs of clusters.
    std::vector<uint8_t> loader = {0x8c, 0xc8, 0x8e, 0xd8, 0xbe, 0x18, 0x00, 0xac, 0x08, 0xc0, 0x74, 0x09,
                                   0xb4, 0x0e, 0xbb, 0x07, 0x00, 0xcd, 0x10, 0xeb, 0xf2, 0xf4, 0xeb, 0xfd};
    for (char ch : std::string("OUR LOADER RUNS")) loader.push_back(static_cast<uint8_t>(ch));
    // Padded with zeros to 78 sectors and 65 bytes, so the file does not end on a sector boundary.
    loader.resize(40001, 0);
    const std::string file = dir.file("NTLDR");
    Sh("truncate -s 0 \"$1\"", {file});
    ASSERT_TRUE(WriteImage(file, 0, loader.data(), loader.size()));
    // The script writes 200 other files before NTLDR. That many entries outgrow the root's 1 KiB
    // record, so the boot code has to look through index blocks to find the loader.
    ASSERT_EQ(run_command({"bash", "-c", testsupport::with_release_mount(kPutFile), "-", disk,
                           dir.file("mnt"), file, std::to_string(sectors)})
                  .status,
              0);
    // The two failure texts are waited for as well, so a failed boot ends the wait early. Seen is
    // therefore true for them too, and the last check tells which text appeared.
    const auto started =
        testsupport::boot_until_screen_shows(disk, dir.path(), {"OUR LOADER RUNS", kRestart, kMbrError});
    ASSERT_TRUE(started.seen) << started.missed << "\n" << started.screen;
    EXPECT_TRUE(Has(started.screen, "OUR LOADER RUNS")) << started.screen;
}

}  // namespace

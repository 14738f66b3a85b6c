// Volumes made by mkntfs and filled through an ntfs-3g mount: every record
// must read, and every runlist must agree with what ntfscluster reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "resizer/ntfs/attribute_enumerator.h"
#include "resizer/ntfs/tests/ntfs_fixtures.h"
#include "resizer/ntfs/tests/ntfs_volume_fixture.h"
#include "tools/testsupport/mount_release.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/long_tests.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using namespace ntfs_test;

// Makes the volume and fills it; the mount lives inside the test's own
// directory and is taken down by its path however the script ends.
constexpr const char* kFillScript = R"script(
set -eu
img=$1; mnt=$2; cluster=$3; compress=$4
mkntfs -F -Q -q -c "$cluster" -L fixture "$img" >/dev/null 2>&1
mkdir -p "$mnt"
ntfs-3g -o no_detach "$img" "$mnt" >/dev/null 2>&1 &
daemon=$!
trap 'cd /; release_mount "$mnt" $daemon' EXIT
wait_mounted "$mnt" $daemon
(
  cd "$mnt"
  mkdir -p a/b/c/d/e
  echo deep > a/b/c/d/e/deep.txt
  echo long > "$(printf 'n%.0s' $(seq 200))"
  echo unicode > 'Ünïcödé ファイル ☃.txt'
  head -c 600 /dev/urandom > resident.bin
  echo base > linked
  # One process per batch of names: a process per name costs far more
  # than the file system's work on a busy machine.
  perl -e 'for (1..40) { link "linked", "a_rather_long_hard_link_name_that_fills_records_$_" or die "$!\n" }'
  truncate -s 10M sparse
  echo data > streams
  setfattr -n user.s -v stream-contents streams
  mkdir frag
  perl -e 'for (10..49) { open my $f, ">", "frag/s_$_" or die; read STDIN, my $b, 65536; print $f $b; close $f or die }' < /dev/urandom
  avail=$(df -B1 --output=avail . | tail -1)
  head -c $((avail - 2*1024*1024)) /dev/zero > frag/filler || true
  rm $(seq -f 'frag/s_%g' 10 2 49)
  head -c 1200000 /dev/urandom > frag/fragmented
  if [ "$compress" = 1 ]; then
    mkdir comp
    setfattr -n system.ntfs_attrib_be -v 0x00000800 comp
    yes compressible | head -c 300000 > comp/text
  fi
)
)script";

// The same, as the record layer sees the file through its attribute list.
std::vector<AttributeRuns> FromRecords(NTFSProcessor& p, FileRecord& base) {
    // Collects the runs of one file in ascending attribute type, one entry for each non-resident
    // attribute found. An attribute split over several records yields several entries. The result
    // is compared whole, so both order and splitting have to match what RunsFromTool produces.
    std::vector<AttributeRuns> attributes;
    AttributeEnumerator e(base);
    for (uint32_t type = 0x10; type <= 0x100; type += 0x10) {
        e.EnumAttrs(type, [&](AttributeHeader* a) {
            // Resident attributes keep their value inside the record and have no runlist to read.
            if (!a->non_resident) return true;
            AttributeRuns found{type, {}};
            RunlistReader runs(p, a);
            uint32_t lcn = 0, length = 0;
            // A continued piece of an attribute does not start at cluster 0 of the stream, so
            // counting begins at the piece's own first VCN.
            int64_t vcn = FirstVcn(a);
            while (runs.Next(lcn, length)) {
                // Holes become -1, and they advance the VCN like real runs. Sixteen clusters at
                // 100 followed by a hole of eight give {0, 100, 16} and {16, -1, 8}.
                found.runs.push_back({vcn, lcn == kNoCluster ? -1 : int64_t{lcn}, length});
                vcn += length;
            }
            attributes.push_back(found);
            return true;
        });
    }
    return attributes;
}

// The && chain fails on the first missing tool. /dev/fuse must also be readable and writable, or
// ntfs-3g could not mount the volume.
bool ToolsPresent() {
    const auto r = testsupport::run_command({"bash", "-c",
                                             "command -v mkntfs && command -v ntfs-3g && command -v "
                                             "ntfscluster && command -v ntfsfix && command -v setfattr"});
    return r.status == 0 && access("/dev/fuse", R_OK | W_OK) == 0;
}

// Tallies of one pass over the MFT. The last three count attributes, not files, and take in
// extension records too; compared counts only the base records that the tool could dump. A record
// that fails to read enters none of them.
struct Found {
    uint32_t in_use = 0;
    uint32_t free_slots = 0;
    uint32_t compared = 0;
    uint32_t sparse = 0;
    uint32_t compressed = 0;
    uint32_t non_resident_lists = 0;
};

// Reads each MFT slot by number, then sets our runlists against the tool's. Problems are recorded
// as non-fatal failures, so one bad record does not hide those after it. The caller uses the
// returned counts to make sure the volume really held the cases it was filled for.
Found CheckVolume(const std::string& image, uint64_t bytes) {
    Found found;
    auto disk = testsupport::image_disk::open(image);
    TestProcessor p;
    // The processor takes the size in 512-byte sectors: 64 MiB are 131072.
    BindToImage(p, *disk, static_cast<uint32_t>(bytes / 512));
    FileRecord record(p);
    for (uint32_t n = 0; n < p.record_count; ++n) {
        try {
            record.Read(n);
        } catch (const NTFSProcessor::NoFileRecordMagic&) {
            ++found.free_slots;
            continue;
        } catch (const Error& e) {
            ADD_FAILURE() << "record " << n << ": " << e.text();
            continue;
        }
        // A deleted file leaves a readable record with its in-use flag cleared. Its runs may
        // describe clusters that now belong to others, so they are not compared.
        if (!record.InUse()) {
            ++found.free_slots;
            continue;
        }
        ++found.in_use;
        // Walks the attributes stored in this one record without following an attribute list, from
        // header to header by length, until the end marker.
        for (AttributeHeader* a = record.Atributes(); a->type != kAttrEnd;
             a = RecordAt<AttributeHeader>(reinterpret_cast<uint8_t*>(a), a->length)) {
            found.sparse += (a->flags & kAttrFlagSparse) != 0;
            found.compressed += (a->flags & kAttrFlagCompressionMask) != 0;
            found.non_resident_lists += a->type == kAttrAttributeList && a->non_resident;
        }
        // An extension record names its base here. Its attributes are reached through the base
        // record's attribute list, so comparing it by itself would check them out of context.
        if (record.Header()->base_record.record != 0) continue;
        const auto tool = testsupport::run_command({"ntfscluster", "-I", std::to_string(n), image});
        if (tool.out.find("Dump:") == std::string::npos) continue;  // records the tool cannot open as files
        std::vector<AttributeRuns> ours;
        // If reading throws, the list stays empty. The comparison below still runs and the record
        // still counts as compared, but the failure is already recorded.
        try {
            ours = FromRecords(p, record);
        } catch (const Error& e) {
            ADD_FAILURE() << "record " << n << ": " << e.text();
        }
        EXPECT_EQ(ours, RunsFromTool(tool.out)) << "record " << n;
        ++found.compared;
    }
    return found;
}

// Reads and stores again every record in use from 16 on (the ones the MFT
// mirror does not hold), so that the tools judge our protected form.
uint32_t RewriteRecords(const std::string& image, uint64_t bytes) {
    // The image is opened anew and released on return, so the tools that run afterwards work on a
    // closed file.
    auto disk = testsupport::image_disk::open(image);
    TestProcessor p;
    BindToImage(p, *disk, static_cast<uint32_t>(bytes / 512));
    FileRecord record(p);
    uint32_t rewritten = 0;
    for (uint32_t n = 16; n < p.record_count; ++n) {
        // Only the missing magic is tolerated; another exception leaves the function and fails the
        // test.
        try {
            record.Read(n);
        } catch (const NTFSProcessor::NoFileRecordMagic&) {
            continue;
        }
        if (!record.InUse()) continue;
        // This is the update sequence number, the first 16-bit word of the array at usa_offset. It
        // has to be saved before Store, which is expected to change it.
        const uint16_t number = *RecordAt<le16>(record.Data(), record.Header()->usa_offset);
        record.Store();
        // Reading again replaces the buffer with what is on disk, so the new number proves that
        // the write arrived and can be read back.
        record.Read(n);
        EXPECT_NE(*RecordAt<le16>(record.Data(), record.Header()->usa_offset), number) << "record " << n;
        ++rewritten;
    }
    return rewritten;
}

TEST(NtfsImages, EveryRecordReadsAndEveryRunlistMatchesTheTool) {
    // Mounting needs root, and a machine without the tools skips the test instead of failing it.
    if (geteuid() != 0 || !ToolsPresent())
        GTEST_SKIP() << "needs root, /dev/fuse, mkntfs, ntfs-3g, ntfscluster, ntfsfix and setfattr";
    struct Row {
        uint32_t cluster_bytes;
        uint64_t megabytes;
        bool compressed_directory;
    };
    const Row rows[] = {{4096, 64, true}, {512, 64, false}, {65536, 128, false}};
    for (const Row& row : rows) {
        // The 4 KiB volume with its compressed directory stands for the
        // cluster sizes in `make test`; the others run under `make test-long`.
        if (!testsupport::row_runs(std::to_string(row.cluster_bytes), "4096")) continue;
        SCOPED_TRACE(::testing::Message() << row.cluster_bytes << "-byte clusters");
        // A new directory for each row keeps image and mount point of one cluster size apart from
        // the next.
        testsupport::temp_dir dir;
        const std::string image = dir.file("volume.img");
        const uint64_t bytes = row.megabytes << 20;
        testsupport::image_disk::create(image, bytes / 512);
        // With bash -c the first word after the script becomes $0, so "fill" only holds that place
        // and the image arrives as $1, the mount point as $2, the cluster size as $3 and the
        // compression switch as $4. The script's exit trap releases the mount before the image is
        // read directly.
        const auto filled = testsupport::run_command(
            {"bash", "-c", testsupport::with_release_mount(kFillScript), "fill", image, dir.file("mnt"),
             std::to_string(row.cluster_bytes), row.compressed_directory ? "1" : "0"});
        ASSERT_EQ(filled.status, 0);

        const Found found = CheckVolume(image, bytes);
        // These are lower bounds, because the exact number of records depends on the tools. They
        // guard against a pass over a nearly empty volume that would succeed without testing
        // anything.
        EXPECT_GE(found.in_use, 50u);  // system files, directories and files
        EXPECT_GT(found.free_slots, 0u);
        EXPECT_GE(found.compared, 30u);
        EXPECT_GE(found.sparse, 1u);  // on 64 KiB clusters as well
        // The forty long hard-link names spread one file over several records, which is what calls
        // for an attribute list.
        EXPECT_GE(found.non_resident_lists, 1u);
        // Only the row that asked the script for the comp directory can hold compressed
        // attributes.
        if (row.compressed_directory) {
            EXPECT_GE(found.compressed, 1u);
        }

        EXPECT_GE(RewriteRecords(image, bytes), 30u);
        EXPECT_EQ(testsupport::run_command({"ntfsfix", "-n", image}).status, 0);
        // Repeats the full comparison after the rewrite: the runlists must still match, and the
        // tool must still open as many records as before.
        EXPECT_EQ(CheckVolume(image, bytes).compared, found.compared);
    }
}

}  // namespace

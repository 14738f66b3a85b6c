// NTFS volumes copied, moved, grown and shrunk through fsctl and the engine,
// judged after every operation by the ntfs-3g tools against the source.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "resizer/generic/iface.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/tests/fsctl_output.h"
#include "resizer/ntfs/tests/ntfs_volume_fixture.h"
#include "tools/testsupport/mount_release.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/long_tests.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using namespace resizer;
using namespace ntfs_test;
using testsupport::run_command;

// Both volumes mounted read-only in the test's directory: their trees must
// be equal; the stream, the sparse file and the compressed directory of
// the copy are printed. The 1 GiB sparse file is read only when either side
// allocates clusters to it: without any it reads as zeros throughout, and
// reading a gigabyte of zeros through two mounts costs more than the copy.
constexpr const char* kCompare = R"script(
set -u
a=$1; b=$2; m=$3
mkdir -p "$m/a" "$m/b"
ntfs-3g -o ro,no_detach "$a" "$m/a" >/dev/null 2>&1 & da=$!
ntfs-3g -o ro,no_detach "$b" "$m/b" >/dev/null 2>&1 & db=$!
trap 'cd /; release_mount "$m/a" $da; release_mount "$m/b" $db' EXIT
if ! wait_mounted "$m/a" $da || ! wait_mounted "$m/b" $db; then echo "diff=not mounted"; exit 1; fi
same=1
diff -r -x sparse "$m/a" "$m/b" >/dev/null 2>&1 || same=0
if [ "$(stat -c %s "$m/a/sparse")" != "$(stat -c %s "$m/b/sparse")" ]; then
  same=0
elif [ "$(stat -c %b "$m/a/sparse")" != 0 ] || [ "$(stat -c %b "$m/b/sparse")" != 0 ]; then
  cmp -s "$m/a/sparse" "$m/b/sparse" || same=0
fi
if [ $same = 1 ]; then echo "diff=same"; else echo "diff=differs"; fi
echo "stream=$(getfattr --only-values -n user.s "$m/b/streams" 2>/dev/null)"
echo "sparse_blocks=$(stat -c %b "$m/b/sparse")"
if [ -d "$m/b/gepackt" ]; then
  echo "packed=$(getfattr -e hex -n system.ntfs_attrib_be "$m/b/gepackt" 2>/dev/null | sed -n 's/.*=//p')"
fi
)script";

struct Source {
    std::string image;
    uint32_t cluster_bytes;
    uint64_t bytes;
    std::map<std::string, std::string> check;  // fsctl check of the source
};

class NtfsCopy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (geteuid() != 0 || !NtfsToolsPresent() || access(Fsctl().c_str(), X_OK) != 0) return;
        RegisterNTFSProcessor();
        suite_dir = new testsupport::temp_dir;
        for (const auto& m : SourcesToMake()) {
            Source s{suite_dir->file("src" + std::to_string(m.cluster) + ".img"), m.cluster, m.bytes, {}};
            if (!MakeNtfsTree(s.image, suite_dir->file("mnt"), m.cluster, m.bytes)) continue;
            s.check = Figures(run_command({Fsctl(), "check", s.image}).out);
            sources[m.cluster] = s;
        }
    }
    struct SourceSize {
        uint32_t cluster;
        uint64_t bytes;
    };
    // The sources: the volume of 4 KiB clusters, whose full table takes every
    // operation, one of the smallest and one of the largest clusters. `make
    // test` copies the one of large clusters, the quickest, through the
    // operations that every source takes; `make test-long` all of them.
    static std::vector<SourceSize> SourcesToMake() {
        if (!testsupport::long_tests_enabled()) return {{65536, 512ull << 20}};
        return {{4096, 1ull << 30}, {512, 256ull << 20}, {65536, 512ull << 20}};
    }

    static void TearDownTestSuite() {
        delete suite_dir;
        suite_dir = nullptr;
        sources.clear();
    }
    void SetUp() override {
        if (geteuid() != 0 || !NtfsToolsPresent() || access(Fsctl().c_str(), X_OK) != 0)
            GTEST_SKIP() << "needs root, /dev/fuse, ntfs-3g and the ntfs tools";
        RegisterNTFSProcessor();
    }

    // Judges the volume in [begin, begin + sectors) of an image against its
    // source; the range is cut out so that the tools find its backup boot
    // sector in the last sector.
    void Judge(const Source& source, const std::string& image, uint64_t begin, uint64_t sectors,
               const std::string& label = "SRC", bool same_serial = true) {
        const std::string cut = dir.file("cut.img");
        Sh("dd if=\"$1\" of=\"$2\" bs=64K iflag=skip_bytes,count_bytes skip=$(( $3 * 512 )) count=$(( $4 * "
           "512 )) "
           "conv=sparse status=none",
           {image, cut, std::to_string(begin), std::to_string(sectors)});
        const auto fix = run_command({"ntfsfix", "-n", cut});
        EXPECT_EQ(fix.status, 0) << fix.out;
        auto seen = Figures(run_command({"bash", "-c", testsupport::with_release_mount(kCompare), "-",
                                         source.image, cut, dir.file("cmp")})
                                .out);
        EXPECT_EQ(seen["diff"], "same");
        EXPECT_EQ(seen["stream"], "12345");
        EXPECT_LT(std::stoul(seen["sparse_blocks"]), 1000u);
        if (source.cluster_bytes <= 4096) {
            EXPECT_NE(std::stoul(seen["packed"].empty() ? "0" : seen["packed"], nullptr, 16) & 0x800, 0u)
                << seen["packed"];  // still compressed
        }

        auto c = Figures(run_command({Fsctl(), "check", cut}).out);
        EXPECT_EQ(c["fs_warnings"], "0");
        for (const char* key : {"files", "dirs", "links_hard", "useful"})
            EXPECT_EQ(c[key], source.check.at(key)) << key;
        const uint32_t s = source.cluster_bytes / 512;
        const uint64_t blocks = (sectors - 1) / s;
        EXPECT_EQ(c["blocks"], std::to_string(blocks));
        const std::string info = run_command({"ntfsinfo", "-m", cut}).out;
        EXPECT_EQ(c["blocks_free"], std::to_string(ToolNumber(info, "Free Clusters:")));
        // A start moved to the next cluster boundary leaves the log as
        // planned for the cluster count before.
        if (std::stoul(c["blocks_free"]) > 0) {
            EXPECT_TRUE(c["journal"] == std::to_string(4096 / s + (blocks - 1) / 200 + 1) ||
                        c["journal"] == std::to_string(4096 / s + blocks / 200 + 1))
                << c["journal"];
        }
        EXPECT_EQ(c["label"], label);
        EXPECT_EQ(c["sernum"].substr(0, 16) == source.check.at("sernum").substr(0, 16), same_serial);
        const std::string boot = run_command({"file", "-s", cut}).out;
        if (begin != 0) {
            EXPECT_TRUE(Has(boot, "hidden sectors " + std::to_string(begin))) << boot;
        }
    }

    testsupport::command_result Copy(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {Fsctl(), "copy"};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_command(argv);
    }

    void Fresh(const std::string& image, const Source& source, uint64_t bytes = 0, uint64_t at = 0) {
        Sh("rm -f \"$1\"; truncate -s \"$3\" \"$1\"; dd if=\"$2\" of=\"$1\" bs=1M seek=\"$4\" "
           "oflag=seek_bytes "
           "conv=notrunc,sparse status=none",
           {image, source.image, std::to_string(bytes ? bytes : source.bytes), std::to_string(at * 512)});
    }

    static testsupport::temp_dir* suite_dir;
    static std::map<uint32_t, Source> sources;
    testsupport::temp_dir dir;
};

testsupport::temp_dir* NtfsCopy::suite_dir = nullptr;
std::map<uint32_t, Source> NtfsCopy::sources;

TEST_F(NtfsCopy, EveryOperationKeepsTheTree) {
    ASSERT_EQ(sources.size(), SourcesToMake().size()) << "the source volumes could not be made";
    const std::string dst = dir.file("dst.img"), disk = dir.file("disk.img");
    for (const auto& [cluster, source] : sources) {
        SCOPED_TRACE("clusters of " + std::to_string(cluster));
        const uint64_t sectors = source.bytes / 512;
        const bool full_table = cluster == 4096;

        // To a larger image, and to a smaller one above the minimum.
        for (uint64_t size : {sectors * 3 / 2, full_table ? sectors * 6 / 10 : 0}) {
            if (size == 0) continue;
            Sh("rm -f \"$1\"; truncate -s $(( $2 * 512 )) \"$1\"", {dst, std::to_string(size)});
            const auto r = Copy({source.image, dst});
            ASSERT_EQ(r.status, 0) << r.out;
            Judge(source, dst, 0, size);
        }

        // Shrink and grow in place.
        Fresh(dst, source, source.bytes * 3 / 2);
        const std::string whole = dst + "@0+" + std::to_string(sectors);
        const uint64_t smaller = sectors * 7 / 10 / 8 * 8;
        auto r = Copy({whole, dst + "@0+" + std::to_string(smaller)});
        ASSERT_EQ(r.status, 0) << r.out;
        Judge(source, dst, 0, smaller);
        if (full_table) {
            Fresh(dst, source, source.bytes * 3 / 2);
            r = Copy({whole, dst + "@0+" + std::to_string(sectors * 3 / 2)});
            ASSERT_EQ(r.status, 0) << r.out;
            Judge(source, dst, 0, sectors * 3 / 2);
        }

        // Moves inside one disk image: right, then back left.
        const uint64_t begin = 2048, step = sectors / 4;
        Fresh(disk, source, source.bytes * 2, begin);
        r = Copy({disk + "@" + std::to_string(begin) + "+" + std::to_string(sectors),
                  disk + "@" + std::to_string(begin + step) + "+" + std::to_string(sectors)});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(Figures(r.out)["begin"], std::to_string(begin + step));
        Judge(source, disk, begin + step, sectors);
        if (full_table) {
            r = Copy({disk + "@" + std::to_string(begin + step) + "+" + std::to_string(sectors),
                      disk + "@" + std::to_string(begin) + "+" + std::to_string(sectors)});
            ASSERT_EQ(r.status, 0) << r.out;
            Judge(source, disk, begin, sectors);

            // By 8 + 3 sectors: the start moves on to the next cluster
            // boundary, unless fitting is refused.
            for (bool nofit : {false, true}) {
                Fresh(disk, source, source.bytes * 2, begin);
                std::vector<std::string> args = {disk + "@2048+" + std::to_string(sectors),
                                                 disk + "@2059+" + std::to_string(sectors)};
                if (nofit) args.push_back("--nofit");
                r = Copy(args);
                ASSERT_EQ(r.status, 0) << r.out;
                const uint64_t landed = nofit ? 2059 : 2064;
                EXPECT_EQ(Figures(r.out)["begin"], std::to_string(landed));
                Judge(source, disk, landed, sectors - (landed - 2059));
            }

            // Smallest volume, a new label, a new identity.
            Fresh(dst, source, source.bytes);
            r = Copy({source.image, dst, "--minimal"});
            ASSERT_EQ(r.status, 0) << r.out;
            auto f = Figures(r.out);
            EXPECT_EQ(f["blocks_free"], "0");
            // Used clusters without $LogFile and $Bitmap, 2 MiB of log, the bitmap.
            const uint64_t blocks = std::stoul(f["blocks"]);
            EXPECT_EQ(blocks,
                      std::stoul(source.check.at("used_clusters")) + 512 + ((blocks - 1) / 8 / 4096 + 1));
            EXPECT_EQ(std::stoul(f["fs_size"]), blocks * 8 + 1);
            Judge(source, dst, 0, std::stoul(f["fs_size"]));

            Sh("rm -f \"$1\"; truncate -s 1G \"$1\"", {dst});
            r = Copy({source.image, dst, "--label", "NEU", "--new-identity"});
            ASSERT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(Sh("ntfslabel \"$1\"", {dst}), "NEU\n");
            Judge(source, dst, 0, sectors, "NEU", false);
        }
    }
}

}  // namespace

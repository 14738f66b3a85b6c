// The model's analysis over real volumes: a partitioned image whose
// partitions hold FAT16, FAT32, NTFS, ext2, ext3, ReiserFS and a swap area,
// each made by its own mkfs tool at run time. The dump names every kind, the
// analysis and `check` agree with the engine run on the same region, and
// detection finds what the partition type does not say.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/local_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/tool_path.h"

namespace model_analysis_fs_test {

namespace {

std::string tool(const char* name) { return testsupport::tool_path(name); }

// 1 GiB: three primaries, then logicals for ext2 (1 KiB blocks), ext3
// (4 KiB blocks), ReiserFS and swap.
const char* const layout =
    "start=2048,size=65536,type=6,bootable\nsize=614400,type=b\nsize=65536,type=7\ntype=5\n"
    "size=32768,type=83\nsize=65536,type=83\nsize=81920,type=83\nsize=32768,type=82\n";
constexpr uint64_t layout_sectors = 2097152;

struct Region {
    uint32_t number;
    uint32_t begin;
    uint32_t size;
};
const Region regions[] = {
    {1, 2048, 65536},   {2, 67584, 614400}, {3, 681984, 65536}, {5, 749568, 32768},
    {6, 784384, 65536}, {7, 851968, 81920}, {8, 935936, 32768},
};

// The same small tree goes onto the FAT and ext volumes: 3 files in the
// root and two nested directories.
const char* const tree_script =
    "mkdir -p \"$T/docs/old\" && printf hello > \"$T/a.txt\" && head -c 5000 /dev/urandom > "
    "\"$T/docs/b.bin\" "
    "&& : > \"$T/docs/old/empty\"\n";

// Fills the partitions of an image laid out by `layout`. Tools that cannot
// write at an offset make their volume separately and it is copied in.
const char* const fill_script =
    "set -e\n"
    "put() { dd if=\"$1\" of=\"$IMG\" bs=512 seek=$2 conv=notrunc,sparse status=none; rm \"$1\"; }\n"
    "mkfs.fat -F 16 -n FATSIXTEEN --offset 2048 \"$IMG\" 32768 >/dev/null 2>&1\n"
    "mkfs.fat -F 32 -n FATTHIRTY2 --offset 67584 \"$IMG\" 307200 >/dev/null 2>&1\n"
    "export MTOOLS_SKIP_CHECK=1\n"
    "for off in 1048576 34603008; do mcopy -s -i \"$IMG@@$off\" \"$T\"/* ::/; done\n"
    "truncate -s 32M \"$D/n.img\"\n"
    "mkntfs -F -q -Q -s 512 -H 16 -S 63 -p 681984 -L NTVOL \"$D/n.img\" >/dev/null 2>&1\n"
    "put \"$D/n.img\" 681984\n"
    "ext='-q -F -I 128 -O ^resize_inode,^dir_index'\n"
    "mke2fs $ext -t ext2 -b 1024 -L second -d \"$T\" -E offset=383778816 \"$IMG\" 16384\n"
    "mke2fs $ext -t ext3 -b 4096 -L third -d \"$T\" -E offset=401604608 \"$IMG\" 8192\n"
    "truncate -s 40M \"$D/r.img\" && mkreiserfs -f -q -l reis \"$D/r.img\" >/dev/null 2>&1\n"
    "put \"$D/r.img\" 851968\n"
    "truncate -s 16M \"$D/s.img\" && mkswap -q \"$D/s.img\" >/dev/null\n"
    "put \"$D/s.img\" 935936\n";

// Runs a shell script with IMG, D (the test's directory) and T (the tree)
// set; the script's output is the answer, its status is asserted.
std::string shell(testsupport::temp_dir& dir, const std::string& image, const std::string& script) {
    auto r = testsupport::run_command(
        {"sh", "-c", "IMG='" + image + "' D='" + dir.path() + "' T='" + dir.file("tree") + "'; " + script});
    EXPECT_EQ(r.status, 0) << script;
    return r.out;
}

void make_volumes(testsupport::temp_dir& dir, const std::string& image) {
    shell(dir, image, tree_script);
    shell(dir, image, fill_script);
}

// The partition image filled with every kind; made once in its own
// directory and copied by the tests that change it.
std::string filled_image(testsupport::temp_dir& dir) {
    std::string img = dir.file("filled.img");
    testsupport::image_disk::create(img, layout_sectors);
    EXPECT_TRUE(tables_test::sfdisk_apply(img, layout));
    make_volumes(dir, img);
    return img;
}

TEST(ModelAnalysisFs, DumpNamesEveryKind) {
    testsupport::temp_dir dir;
    std::string img = filled_image(dir);
    auto r = testsupport::run_command({tool("dactl"), "--disk", img, "--dump"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(
        r.out,
        "disk 1 sectors=2097152 sector_size=512 heads=16 spt=63\n"
        "free disk=1 begin=1 size=2015\n"
        "part disk=1 id=219 begin=2048 size=65536 type=0x06 fs=5 active=1 hidden=0 number=1 letter=C\n"
        "part disk=1 id=221 begin=67584 size=614400 type=0x0b fs=6 active=0 hidden=0 number=2 letter=D\n"
        "part disk=1 id=223 begin=681984 size=65536 type=0x07 fs=4 active=0 hidden=0 number=3 letter=E\n"
        "free disk=1 begin=747521 size=1423\n"
        "part disk=1 id=225 begin=749568 size=32768 type=0x83 fs=3 active=0 hidden=0 number=5 letter=-\n"
        "free disk=1 begin=782337 size=1887\n"
        "part disk=1 id=227 begin=784384 size=65536 type=0x83 fs=2 active=0 hidden=0 number=6 letter=-\n"
        "free disk=1 begin=849921 size=1839\n"
        "part disk=1 id=229 begin=851968 size=81920 type=0x83 fs=1 active=0 hidden=0 number=7 letter=-\n"
        "free disk=1 begin=933889 size=1535\n"
        "part disk=1 id=231 begin=935936 size=32768 type=0x82 fs=7 active=0 hidden=0 number=8 letter=-\n"
        "free disk=1 begin=968704 size=1127936\n");
    // The analysis only reads.
    EXPECT_TRUE(tables_test::sfdisk_clean(img));
}

// fsctl's "name=value" words for the region.
std::map<std::string, std::string> engine_words(const std::string& verb, const std::string& image,
                                                const Region& r, uint32_t sector_size) {
    std::vector<std::string> command = {tool("fsctl"), verb,
                                        image + "@" + std::to_string(r.begin) + "+" + std::to_string(r.size),
                                        "--sector-size", std::to_string(sector_size)};
    // The analysis holds the quick check's own figures, not the tree's counts info shows people.
    if (verb == "info") command.push_back("--estimates");
    auto out = testsupport::run_command(command);
    EXPECT_EQ(out.status, 0) << verb << " " << r.number;
    std::map<std::string, std::string> words;
    std::istringstream in(out.out);
    std::string w;
    while (in >> w)
        if (auto eq = w.find('='); eq != std::string::npos) words[w.substr(0, eq)] = w.substr(eq + 1);
    return words;
}

const std::pair<const char*, api_code> figures[] = {
    {"block", api_block},
    {"blocks", api_blocks},
    {"blocks_free", api_blocks_free},
    {"blocks_bad", api_blocks_bad},
    {"fs_size", api_fs_size},
    {"inodes", api_inodes},
    {"inodes_free", api_inodes_free},
    {"files", api_files},
    {"dirs", api_dirs},
    {"useful", api_useful},
    {"journal", api_journal},
    {"root_used", api_root_used},
    {"safe_shrink_size", api_safe_shrink_size},
    {"fs_warnings", api_fs_warnings},
};

void expect_figures(const std::map<std::string, std::string>& words, const Region& r, const char* when) {
    for (const auto& [name, code] : figures) {
        SCOPED_TRACE(std::string(when) + " " + name + " of partition " + std::to_string(r.number));
        ASSERT_EQ(words.count(name), 1u);
        EXPECT_EQ(std::to_string(da_get(code)), words.at(name));
    }
}

// The analysis reports what the engine's quick check reads, and `check`
// brings the full check's figures; both equal fsctl on the same region.
void analyse_and_check(const std::string& image, uint32_t sector_size, const Region* parts, size_t count,
                       const uint64_t* kinds) {
    da_start(start_no_local);
    da_set(api_open_local, 0);
    ASSERT_EQ(da_get(api_error), 0u);
    for (size_t i = 0; i < count; ++i) {
        const Region& r = parts[i];
        SCOPED_TRACE("partition " + std::to_string(r.number));
        api_test::rig::select_partition(r.number);
        ASSERT_EQ(da_get(api_error), 0u);
        EXPECT_EQ(da_get(api_fs), kinds[i]);
        EXPECT_EQ(da_get(api_fs_error), 0u);
        EXPECT_EQ(da_get(api_check), 0u);
        expect_figures(engine_words("info", image, r, sector_size), r, "analysis");
        da_set(api_check, 0);
        EXPECT_EQ(da_get(api_error), 0u);
        EXPECT_EQ(da_get(api_check), 1u);
        EXPECT_EQ(da_get(api_fs), kinds[i]);
        expect_figures(engine_words("check", image, r, sector_size), r, "check");
    }
}

TEST(ModelAnalysisFs, AnalysisAndCheckGiveTheEnginesFigures) {
    api_test::rig rig({layout}, layout_sectors);
    make_volumes(rig.dir, rig.images[0]);
    const uint64_t kinds[] = {5, 6, 4, 3, 2, 1, 7};
    ASSERT_NO_FATAL_FAILURE(analyse_and_check(rig.images[0], 512, regions, std::size(regions), kinds));
    // The tree's three files are counted on the four volumes holding it.
    for (uint32_t number : {1u, 2u, 5u, 6u}) {
        api_test::rig::select_partition(number);
        EXPECT_EQ(da_get(api_files), 3u) << number;
        EXPECT_EQ(da_get(api_useful), 5005u) << number;
    }
    // The swap area: 4096 pages, the header page used.
    api_test::rig::select_partition(8);
    EXPECT_EQ(da_get(api_blocks), 4096u);
    EXPECT_EQ(da_get(api_blocks_free), 4095u);
}

// A disk of 4096-byte sectors: the table counts 4 KiB units. ext3 with 4 KiB
// blocks, ReiserFS and swap then have one sector per block; the FAT
// processors read 512-byte sectors only, so the FAT16 volume is no kind.
TEST(ModelAnalysisFs, FourKiBSectors) {
    api_test::rig rig({"start=256,size=16384,type=6\nstart=16640,size=16384,type=83\n"
                       "start=33024,size=16384,type=83\nstart=49408,size=8192,type=82\n"},
                      1048576);
    set_device_discovery(local_fixture::image_setting(rig.images, {4096}));
    shell(rig.dir, rig.images[0], tree_script);
    shell(rig.dir, rig.images[0],
          "set -e\n"
          "put() { dd if=\"$1\" of=\"$IMG\" bs=4096 seek=$2 conv=notrunc,sparse status=none; rm \"$1\"; }\n"
          "mkfs.fat -F 16 -S 4096 --offset 256 \"$IMG\" 65536 >/dev/null 2>&1\n"
          "mke2fs -q -F -I 128 -O ^resize_inode,^dir_index -t ext3 -b 4096 -d \"$T\" -E offset=68157440 "
          "\"$IMG\" "
          "16384 2>/dev/null\n"
          "truncate -s 64M \"$D/r.img\" && mkreiserfs -f -q \"$D/r.img\" >/dev/null 2>&1 && put \"$D/r.img\" "
          "33024\n"
          "truncate -s 32M \"$D/s.img\" && mkswap -q \"$D/s.img\" >/dev/null && put \"$D/s.img\" 49408\n");
    auto dump = testsupport::run_command({tool("dactl"), "--disk", rig.images[0] + ":4096", "--dump"});
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out,
              "disk 1 sectors=131072 sector_size=4096 heads=16 spt=63\n"
              "part disk=1 id=219 begin=256 size=16384 type=0x06 fs=0 active=0 hidden=0 number=1 letter=C\n"
              "part disk=1 id=221 begin=16640 size=16384 type=0x83 fs=2 active=0 hidden=0 number=2 letter=-\n"
              "part disk=1 id=223 begin=33024 size=16384 type=0x83 fs=1 active=0 hidden=0 number=3 letter=-\n"
              "part disk=1 id=225 begin=49408 size=8192 type=0x82 fs=7 active=0 hidden=0 number=4 letter=-\n"
              "free disk=1 begin=57600 size=73440\n");
    const Region parts[] = {{2, 16640, 16384}, {3, 33024, 16384}, {4, 49408, 8192}};
    const uint64_t kinds[] = {2, 1, 7};
    ASSERT_NO_FATAL_FAILURE(analyse_and_check(rig.images[0], 4096, parts, std::size(parts), kinds));
    for (uint32_t number : {2u, 3u, 4u}) {
        api_test::rig::select_partition(number);
        EXPECT_EQ(da_get(api_block), 1u) << number;
    }
    api_test::rig::select_partition(2);
    EXPECT_EQ(da_get(api_files), 3u);
    api_test::rig::select_partition(1);
    EXPECT_EQ(da_get(api_fs), 0u);
    EXPECT_EQ(da_get(api_fs_error), 5u);
}

// Copies the filled image over the rig's disk, applies the change, starts
// the model and selects the partition.
void start_on_changed_copy(api_test::rig& rig, const std::string& filled, const std::string& change,
                           uint32_t number) {
    ASSERT_EQ(testsupport::run_command({"cp", "--sparse=always", filled, rig.images[0]}).status, 0);
    shell(rig.dir, rig.images[0], change);
    da_start(start_no_local);
    da_set(api_open_local, 0);
    api_test::rig::select_partition(number);
    ASSERT_EQ(da_get(api_error), 0u);
}

// Detection and refusals through the model: a change to one partition of a
// copy of the filled image, and what the analysis makes of that partition.
TEST(ModelAnalysisFs, DetectionAndRefusals) {
    testsupport::temp_dir base;
    std::string filled = filled_image(base);
    struct Row {
        const char* what;
        const char* change;  // shell, on $IMG
        uint32_t number;
        uint64_t fs;
        uint64_t fs_error;
    } rows[] = {
        {"as made", "true", 7, 1, 0},
        // 256-byte inodes stop detection with the kind known.
        {"default ext2", "mke2fs -q -F -t ext2 -E offset=383778816 \"$IMG\" 16384", 5, 3, 10},
        {"ReiserFS magic of an unknown version",
         "printf ReIsEr3Fs | dd of=\"$IMG\" bs=1 seek=$((851968 * 512 + 65536 + 52)) conv=notrunc "
         "status=none",
         7, 1, 10},
        // An unsupported swap version is no kind at all.
        {"swap version 2",
         "printf '\\002' | dd of=\"$IMG\" bs=1 seek=$((935936 * 512 + 1024)) conv=notrunc status=none", 8, 0,
         10},
        // A volume larger than its partition keeps its kind.
        {"ext2 past its partition",
         "printf ',16384\\n' | sfdisk -q --no-reread --no-tell-kernel -N 5 \"$IMG\"", 5, 3, 6},
        {"ReiserFS past its partition",
         "printf ',40960\\n' | sfdisk -q --no-reread --no-tell-kernel -N 7 \"$IMG\"", 7, 1, 6},
        {"swap past its partition",
         "printf ',16384\\n' | sfdisk -q --no-reread --no-tell-kernel -N 8 \"$IMG\"", 8, 7, 6},
        // The type names the other FAT kind, or none that fits.
        {"FAT16 under a FAT32 type", "sfdisk -q --no-reread --no-tell-kernel --part-type \"$IMG\" 1 b", 1, 5,
         0},
        {"FAT32 under a FAT16 type", "sfdisk -q --no-reread --no-tell-kernel --part-type \"$IMG\" 2 6", 2, 6,
         0},
        {"NTFS under a Linux type", "sfdisk -q --no-reread --no-tell-kernel --part-type \"$IMG\" 3 83", 3, 4,
         0},
        {"swap under a Linux type", "sfdisk -q --no-reread --no-tell-kernel --part-type \"$IMG\" 8 83", 8, 7,
         0},
        {"ext3 under a swap type", "sfdisk -q --no-reread --no-tell-kernel --part-type \"$IMG\" 6 82", 6, 2,
         0},
        {"nothing on a Linux type",
         "dd if=/dev/zero of=\"$IMG\" bs=512 seek=851968 count=81920 conv=notrunc status=none", 7, 0, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        api_test::rig rig({""}, layout_sectors);
        ASSERT_NO_FATAL_FAILURE(start_on_changed_copy(rig, filled, row.change, row.number));
        EXPECT_EQ(da_get(api_fs), row.fs);
        EXPECT_EQ(da_get(api_fs_error), row.fs_error);
        // The dump names the same kind.
        auto dump = testsupport::run_command({tool("dactl"), "--disk", rig.images[0], "--dump"});
        std::string part = "number=" + std::to_string(row.number) + " ";
        bool found = false;
        std::istringstream lines(dump.out);
        for (std::string line; std::getline(lines, line);)
            if (line.find(part) != std::string::npos) {
                found = true;
                EXPECT_NE(line.find(" fs=" + std::to_string(row.fs) + " "), std::string::npos) << line;
            }
        EXPECT_TRUE(found) << dump.out;
    }
}

// Verdicts of the analysis (the quick check) and of `check` (the full one)
// on damaged copies. The FAT16 volume has 4 reserved sectors, two FATs of 64
// sectors and its root after them; its label entry comes first, then a.txt.
TEST(ModelAnalysisFs, CheckVerdicts) {
    testsupport::temp_dir base;
    std::string filled = filled_image(base);
    const std::string fat16 =
        "P=$((2048 * 512)); FAT1=$((P + 4 * 512)); FAT2=$((P + 68 * 512)); "
        "ROOT=$((P + 132 * 512)); ";
    const std::string lost_entry = "printf '\\377\\377' | dd of=\"$IMG\" bs=1 conv=notrunc status=none ";
    struct Row {
        const char* what;
        std::string change;
        uint32_t number;
        uint64_t analysis_error;
        uint64_t analysis_warnings;
        uint64_t check_api_error;
        uint64_t check_message;  // the last engine message
        uint64_t check_warnings;
        uint64_t checked;
    } rows[] = {
        {"as made", "true", 1, 0, 0, 0, 0, 0, 1},
        // Cluster 1000 allocated in both copies, reached by nothing.
        {"lost cluster",
         fat16 + lost_entry + "seek=$((FAT1 + 2000)) && " + lost_entry + "seek=$((FAT2 + 2000))", 1, 0, 0, 0,
         0, 0x1, 1},
        {"FAT copies differ", fat16 + lost_entry + "seek=$((FAT2 + 2000))", 1, 0, 0, 0, 0, 0x2, 1},
        // The root's entry of a.txt loses its first cluster: the analysis
        // already refuses the volume, and check gives that verdict.
        {"file of 5 bytes without a cluster",
         fat16 + "printf '\\0\\0' | dd of=\"$IMG\" bs=1 seek=$((ROOT + 32 + 26)) conv=notrunc status=none", 1,
         14, 0, 15, 14, 0, 0},
        // Only the full check counts links.
        {"ext2 root link count",
         "dd if=\"$IMG\" of=\"$D/x.img\" bs=512 skip=749568 count=32768 status=none && "
         "debugfs -w -R 'sif <2> links_count 9' \"$D/x.img\" 2>/dev/null && "
         "dd if=\"$D/x.img\" of=\"$IMG\" bs=512 seek=749568 conv=notrunc status=none",
         5, 0, 0, 15, 19, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        api_test::rig rig({""}, layout_sectors);
        ASSERT_NO_FATAL_FAILURE(start_on_changed_copy(rig, filled, row.change, row.number));
        uint64_t fs = da_get(api_fs);
        EXPECT_NE(fs, 0u);
        EXPECT_EQ(da_get(api_fs_error), row.analysis_error);
        EXPECT_EQ(da_get(api_fs_warnings), row.analysis_warnings);
        EXPECT_EQ(da_get(api_check), 0u);
        // A second check gives the same verdict without reading again.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            da_set(api_check, 0);
            EXPECT_EQ(da_get(api_error), row.check_api_error);
            EXPECT_EQ(da_get(api_resizer_error), row.check_message);
            EXPECT_EQ(da_get(api_fs), fs);
            EXPECT_EQ(da_get(api_fs_warnings), row.check_warnings);
            EXPECT_EQ(da_get(api_check), row.checked);
        }
    }
}

}  // namespace

}  // namespace model_analysis_fs_test

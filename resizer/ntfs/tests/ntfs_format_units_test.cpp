// The parts of a new NTFS volume that are computed, not written: the plan,
// the boot-sector encodings, the upper-case table, the boot code template
// and the internal errors of misuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "resizer/generic/iface.h"
#include "resizer/ntfs/file_record.h"
#include "resizer/ntfs/ntfs_boot_code.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/tests/error_capture.h"
#include "resizer/ntfs/upcase_table.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using namespace resizer;
using namespace ntfs_test;

// Checks the numbers a new NTFS volume is built from, before anything reaches a disk. The plan
// rows go through the public PlanFormat call, while the later cases drive NTFSProcessor directly,
// where Init gives the geometry and Plan must follow before the start clusters and sizes can be
// read. Misuse is run inside ErrorText, which hands back the thrown message for an exact
// comparison. The last test alone needs a disk image, since it calls Format. Sizes are in 512-byte
// sectors, so 2048 of them make one MiB.
constexpr uint32_t kMiB = 2048;  // sectors

// The cluster count is (size - 1) / cluster size, rounded down, and the volume takes one sector
// more than its clusters. For 600 MiB that is 1228799 / 2 = 614399 clusters and 614399 * 2 + 1 =
// 1228799 sectors. With block 0 the planner picks the cluster size: still one sector just under
// 0x100000 sectors, then 2, 4 and 8 in the larger rows.
TEST(NtfsFormatPlan, ClusterSizesLayoutAndRefusals) {
    RegisterNTFSProcessor();
    struct Row {
        uint32_t sector_size, size, block;
        bool minimal;
        const char* error;  // or the expected plan below
        // The journal is counted in clusters. In the first row 204799 - 199246 = 5553 clusters are
        // taken: 5120 of journal, 50 of cluster bitmap and 383 for everything else. A change to
        // any system file's size therefore shifts want_free.
        uint32_t want_block, want_blocks, want_free, want_journal, want_fs_size;
    } rows[] = {
        {512, 100 * kMiB, 0, false, nullptr, 1, 204799, 199246, 5120, 204800},
        {512, 600 * kMiB, 0, false, nullptr, 2, 614399, 609011, 5120, 1228800 - 1},
        {512, 1024 * kMiB, 0, false, nullptr, 4, 524287, 520512, 3646, 2097149},
        {512, 2048 * kMiB, 0, false, nullptr, 8, 524287, 521088, 3134, 4194297},
        {512, 0x100000 - 1, 0, false, nullptr, 1, 0x100000 - 2, 0, 0, 0},
        {512, 100 * kMiB, 0, true, nullptr, 1, 4481, 0, 4096, 4482},
        {512, 4096 * kMiB, 0, true, nullptr, 1, 4481, 0, 4096, 4482},
        {512, 256 * kMiB, 128, false, nullptr, 128, 4095, 4033, 53, 0},
        {2048, 100 * kMiB, 0, false, "Format impossible", 0, 0, 0, 0, 0},
        {512, 100 * kMiB, 3, false, "Format impossible", 0, 0, 0, 0, 0},
        {512, 100 * kMiB, 129, false, "Format impossible", 0, 0, 0, 0, 0},
        {512, 1, 0, false, "Format impossible", 0, 0, 0, 0, 0},
        {512, 16, 16, false, "Format impossible", 0, 0, 0, 0, 0},  // one cluster
        {512, 4000, 0, false, "Format impossible", 0, 0, 0, 0, 0},
    };
    // The rows share one loop, so a failed ASSERT ends the test and leaves the later rows
    // unchecked, while a failed EXPECT lets them run. The trace names the row by size and block.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.size) + " sectors, block " + std::to_string(row.block));
        PartitionDescriptor out;
        out.sector_size = row.sector_size;
        out.size = row.size;
        FormatParameters params;
        params.kind = kKindNTFS;
        params.block = static_cast<uint8_t>(row.block);
        params.minimal = row.minimal;
        const EngineMessage* m = PlanFormat(&out, &params);
        if (row.error) {
            ASSERT_NE(m, nullptr);
            EXPECT_STREQ(m->text, row.error);
            continue;
        }
        // The text after << is evaluated only when the assertion fails, so m is not dereferenced
        // while it is null.
        ASSERT_EQ(m, nullptr) << m->text;
        EXPECT_EQ(out.block, row.want_block);
        EXPECT_EQ(out.blocks, row.want_blocks);
        // A zero in want_free leaves out both the free count and the journal; a zero in
        // want_fs_size likewise leaves out the volume size.
        if (row.want_free) {
            EXPECT_EQ(out.blocks_free, row.want_free);
            EXPECT_EQ(out.journal, row.want_journal);
        }
        if (row.want_fs_size) {
            EXPECT_EQ(out.fs_size, row.want_fs_size);
        }
        // Minimal rows carry zero in want_free and skip the comparison above, so their free count
        // is checked here. The same 4481 clusters come out for 100 MiB and 4096 MiB, as a minimal
        // volume does not grow with its partition.
        if (row.minimal) {
            EXPECT_EQ(out.blocks_free, 0u);
        }
    }
}

TEST(NtfsFormatPlan, SystemFilesAndBootSectorEncodings) {
    // A record at least as large as a cluster is stored as a cluster count: 2 sectors over 1 give
    // 2. A smaller one is stored as the negated power of two of its size in bytes: 2 sectors are
    // 1024 = 2^10 bytes, and -10 as a byte is 0xF6; 8 sectors are 2^12 bytes, hence 0xF4.
    const std::tuple<uint32_t, uint32_t, uint8_t> encodings[] = {
        {2, 1, 2}, {2, 2, 1}, {2, 8, 0xF6}, {8, 8, 1}, {8, 128, 0xF4}, {8, 16, 0xF4}, {2, 4, 0xF6}};
    for (auto [sectors, per_cluster, want] : encodings)
        EXPECT_EQ(EncodeClustersPerRecord(sectors, per_cluster), want) << sectors << "/" << per_cluster;
    // The result is the distance to the next multiple, not the rounded value: 9 needs 7 more to
    // reach 16, and an exact multiple, zero included, needs none.
    const std::tuple<uint32_t, uint32_t, uint32_t> pads[] = {
        {32, 8, 0}, {8, 16, 8}, {0, 4, 0}, {7, 4, 1}, {9, 8, 7}};
    for (auto [v, m, want] : pads) EXPECT_EQ(PadToMultiple(v, m), want) << v << " " << m;

    // 512-byte clusters: boot 0-6, MFT bitmap 7, MFT 8-39, $UpCase 40-295,
    // $AttrDef 296-366, index block 367-374, mirror 375-382.
    NTFSProcessor p;
    // The first argument is the disk. Planning is arithmetic on the geometry, so a null disk is
    // enough here.
    p.Init(nullptr, 512, 0, 100 * kMiB, nullptr, nullptr, nullptr);
    FormatParameters params;
    params.kind = kKindNTFS;
    p.Plan(params, nullptr);
    EXPECT_EQ(p.mft_start, 8u);
    EXPECT_EQ(p.mirror_start, 375u);
    EXPECT_EQ(p.used_clusters, 383u);
    // Columns are record number, first cluster and size in bytes. The journal follows the 383
    // clusters counted above, and the cluster bitmap follows the journal at 383 + 5120 = 5503. Its
    // 25600 bytes are one bit for each of 204799 clusters, padded to a multiple of 8 bytes.
    const std::tuple<uint32_t, uint32_t, uint64_t> files[] = {
        {0, 8, 16384},    {1, 375, 4096},  {2, 383, 5120 * 512}, {4, 296, 36000},
        {6, 5503, 25600}, {7, 0, 7 * 512}, {10, 40, 131072}};
    for (auto [record, first, size] : files) {
        EXPECT_EQ(p.FileFirstBlock(record), first) << record;
        EXPECT_EQ(p.SystemFileSize(record), size) << record;
    }
    // These records have no first cluster to give, and asking for one must raise an error instead
    // of returning a number that looks usable.
    for (uint32_t record : {3u, 5u, 8u, 9u, 11u})
        EXPECT_EQ(ErrorText([&] { p.FileFirstBlock(record); }),
                  "Internal error: invalid FILE record number in FileFirstBlock in ntfs/fs_ntfs2")
            << record;
    // With a null buffer the call still returns the stream's length: 0x42 fixed bytes plus the
    // eight UTF-16 characters of $MFTMirr, 82 in all.
    EXPECT_EQ(p.GetFileNameStream(1, nullptr), 0x42u + 2 * 8);
    EXPECT_EQ(ErrorText([&] { p.GetFileNameStream(11, nullptr); }),
              "Internal error: invalid FILE record number in GetFileNameStream in ntfs/fs_ntfs2");
    FileRecord record(p);
    record.Create(0);
    ntfs::AttributeHeader* cursor = record.Atributes();
    EXPECT_EQ(ErrorText([&] { p.AddNonResidentAttribute(record, cursor, ntfs::kAttrData, nullptr, 5, 0); }),
              "Internal error: non-resident attribute can't have zero size in ntfs/fs_ntfs2");

    // Clusters of 64 KiB: 64 records in one cluster, a mirror of a whole cluster.
    NTFSProcessor big;
    // The parameters are reused, so the kind carries over and only the cluster size changes.
    big.Init(nullptr, 512, 0, 256 * kMiB, nullptr, nullptr, nullptr);
    params.block = 128;
    big.Plan(params, nullptr);
    EXPECT_EQ(big.record_count, 64u);
    EXPECT_EQ(big.mirror_record_count, 64u);
    EXPECT_EQ(big.SystemFileSize(0), 65536u);
    // Between the two starts lie one cluster of MFT, two of $UpCase (131072 / 65536), one of
    // $AttrDef and one index block.
    EXPECT_EQ(big.mirror_start, big.mft_start + 1 + 2 + 1 + 1);
}

TEST(NtfsFormatPlan, UpcaseTableRuns) {
    std::vector<uint8_t> bytes(kUpcaseTableBytes);
    BuildUpcaseTable(bytes.data());
    // Runs as the table keeps them: one delta, every character, or every
    // second one for the alternating pairs.
    std::vector<std::tuple<uint32_t, uint32_t, int>> runs;
    std::set<int> deltas;
    uint32_t changed = 0;
    for (uint32_t c = 0; c < 65536; ++c) {
        // The table holds little-endian 16-bit values, and the difference to the index is what
        // upper-casing adds: 0x61 maps to 0x41, which gives -32. Zero means the character stays as
        // it is.
        const int delta = (bytes[2 * c] | bytes[2 * c + 1] << 8) - static_cast<int>(c);
        if (delta == 0) continue;
        ++changed;
        deltas.insert(delta);
        if (!runs.empty()) {
            auto& [first, count, run_delta] = runs.back();
            // A character joins only the latest run, and only at the exact next position. With
            // delta -1 the step is two, because upper and lower case alternate there: 0x101 is
            // followed by 0x103. The cap of 255 splits a longer run.
            if (run_delta == delta && first + count * (delta == -1 ? 2 : 1) == c && count < 255) {
                ++count;
                continue;
            }
        }
        runs.emplace_back(c, 1, delta);
    }
    EXPECT_EQ(changed, 636u);
    EXPECT_EQ(runs.size(), 91u);
    EXPECT_EQ(deltas, (std::set<int>{-32,  121,  -1,   -2,   -79,  -210, -206, -205, -202, -203, -207, -209,
                                     -211, -213, -214, -218, -217, -219, -38,  -37,  -31,  -64,  -63,  -80,
                                     -48,  8,    74,   86,   100,  128,  112,  126,  7,    -16,  -26}));
    // The Latin-1 letters need two runs because 0xF7, the division sign, has no upper case: 0xE0
    // plus 23 stops right before it. 0xFF stands alone, as its capital is 0x178.
    const std::tuple<uint32_t, uint32_t, int> listed[] = {
        {0x61, 26, -32}, {0xE0, 23, -32},   {0xF8, 7, -32},    {0xFF, 1, 121},
        {0x101, 24, -1}, {0x2170, 16, -16}, {0x24D0, 26, -26}, {0xFF41, 26, -32}};
    for (const auto& run : listed)
        EXPECT_NE(std::find(runs.begin(), runs.end(), run), runs.end()) << std::get<0>(run);
    // Title-case letters keep their own value.
    EXPECT_EQ(bytes[2 * 0x1C5] | bytes[2 * 0x1C5 + 1] << 8, 0x1C5);
}

TEST(NtfsFormatPlan, BootCodeTemplate) {
    const uint8_t* code = ntfs::kBootCode;
    static_assert(ntfs::kBootCodeBytes == 3284);
    // Both opcodes are x86 jumps, short and near; the jump has to lead over the parameter block
    // that follows.
    EXPECT_TRUE(code[0] == 0xEB || code[0] == 0xE9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(code) + 3, 8), "NTFS    ");
    EXPECT_EQ(code[0x0B] | code[0x0C] << 8, 512);
    EXPECT_EQ(code[0x15], 0xF8);
    EXPECT_EQ(code[0x24], 0x80);
    EXPECT_EQ(code[0x26], 0x80);
    EXPECT_EQ(code[510], 0x55);
    EXPECT_EQ(code[511], 0xAA);
    // The parameter block holds no code: the engine fills it.
    for (uint32_t at = 0x0D; at < 0x54; ++at)
        if (at != 0x15 && at != 0x24 && at != 0x26) {
            EXPECT_EQ(code[at], 0) << at;
        }
    // The length is given explicitly because the sector contains zero bytes, at which a plain C
    // string would end.
    const std::string sector0(reinterpret_cast<const char*>(code), 512);
    for (const char* text : {"A disk read error occurred", "NTLDR is missing", "NTLDR is compressed",
                             "Press Ctrl+Alt+Del to restart"})
        EXPECT_NE(sector0.find(text), std::string::npos) << text;
    // Two UTF-16 names, each led by its length in characters: 5 for NTLDR and 4 for $I30. They
    // must sit at the very start of the second sector.
    const uint8_t names[] = {5, 0, 'N', 0,   'T', 0,   'L', 0,   'D', 0,   'R',
                             0, 4, 0,   '$', 0,   'I', 0,   '3', 0,   '0', 0};
    EXPECT_EQ(std::memcmp(code + 512, names, sizeof names), 0);
}

// A root directory with more entries than one index block holds.
class CrowdedRoot : public NTFSProcessor {
public:
    // Names record 1 sixty times. At 82 bytes of name stream apiece that is 4920 bytes even
    // without entry headers, more than an index block of 4096.
    std::vector<uint32_t> RootIndexRecords() const override { return std::vector<uint32_t>(60, 1); }
};

TEST(NtfsFormatPlan, RootIndexThatOverflowsIsAnInternalError) {
    testsupport::temp_dir dir;
    // Format writes, unlike Plan, so this test gives the processor a real image.
    auto disk = testsupport::image_disk::create(dir.file("v.img"), 16 * kMiB);
    CrowdedRoot p;
    p.Init(disk.get(), 512, 0, 16 * kMiB, nullptr, nullptr, nullptr);
    FormatParameters params;
    params.kind = kKindNTFS;
    p.Plan(params, nullptr);
    EXPECT_EQ(ErrorText([&] { p.Format(); }),
              "Internal error: root directory has overflowed in ntfs/fs_ntfs2");
}

}  // namespace

// Layout planning against checked sources: limits taken from the source,
// descriptors, the data-area shift, range classification and copy blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "resizer/fat/fat_messages.h"
#include "resizer/fat/tests/fat_images.h"
#include "resizer/processors.h"
#include "resizer/generic/iface.h"

namespace {

using namespace resizer;
using namespace fattest;
using testsupport::image_disk;

constexpr uint64_t MiB = 1ull << 20;

// n files of a few bytes with 8.3 upper-case names: one root entry each.
void CopyManySmallFiles(const testsupport::temp_dir& dir, const std::string& image, int n) {
    // The files are first written to a host directory and then passed to a single mcopy call, so
    // one tool run adds all n of them.
    std::string flat = dir.file("flat");
    std::filesystem::create_directories(flat);
    std::vector<std::string> copy = {"mcopy", "-i", image};
    for (int i = 0; i < n; ++i) {
        char name[16];
        // With n up to 10,000 the name has nine characters, such as F0598.TXT, which fits the
        // 16-byte buffer with its terminator and keeps the base within the eight characters of a
        // short name.
        std::snprintf(name, sizeof name, "F%04d.TXT", i);
        WriteFile(flat + "/" + name, 10, static_cast<uint32_t>(i));
        copy.push_back(flat + "/" + name);
    }
    copy.push_back("::");
    RunOk(copy);
}

// The figures a full check reports for a whole image.
PartitionDescriptor Checked(image_disk& disk) {
    // The descriptor spans the image from sector 0, and with detect set RepairPartition works out
    // the FAT kind itself. Failures are recorded with EXPECT because the ASSERT macros cannot be
    // used in a function that returns a value, so the caller gets the descriptor even after a
    // failed check.
    PartitionDescriptor d = Volume(&disk, 0, static_cast<uint32_t>(disk.sectors()));
    d.detect = 1;
    const EngineMessage* m = RepairPartition(&d);
    EXPECT_EQ(m, nullptr) << (m ? m->text : "");
    EXPECT_EQ(d.check, 1);
    return d;
}

// A null message means success. Turning it into "none" lets a test compare the outcome as a string
// and shows the engine's own words when the comparison fails.
std::string Text(const EngineMessage* m) { return m ? m->text : "none"; }

// Both sources are checked once, and every plan below starts from those two descriptors. What is
// tested is how PlanResize combines the figures in a source descriptor with the requested kind,
// size and options, so no plan here writes to an image.
TEST(FatPlan, ResizeFromACheckedDescriptor) {
    // The tests that go through the descriptor functions such as RepairPartition and PlanResize
    // make this call first. Those that build a processor object directly do without it.
    RegisterKinds();
    testsupport::temp_dir dir;
    // FAT16 with the small tree and a 3 MiB file; FAT32 with 40 MiB of data
    // and 600 files in its root.
    const std::string fat16 = MakeFatImage(dir, "f16.img", 16, 65536, Contents::Tree);
    WriteFile(dir.file("big"), 3 * MiB, 3);
    RunOk({"mcopy", "-i", fat16, dir.file("big"), "::big.bin"});
    RunOk({"fatlabel", fat16, "SOURCE"});
    const std::string fat32 = MakeFatImage(dir, "f32.img", 32, 307200, Contents::Fresh);
    WriteFile(dir.file("large"), 40 * MiB, 4);
    RunOk({"mcopy", "-i", fat32, dir.file("large"), "::large.bin"});
    // The 599 small files and large.bin make up the 600 root entries that the bounds on root_used
    // count on.
    CopyManySmallFiles(dir, fat32, 599);
    auto disk16 = image_disk::open(fat16);
    auto disk32 = image_disk::open(fat32);
    const PartitionDescriptor s16 = Checked(*disk16);
    const PartitionDescriptor s32 = Checked(*disk32);
    ASSERT_GE(s32.root_used, 601u);  // 600 entries and the label's slot
    // The upper bound supports the conversion to FAT16 further down. A sector holds 16 directory
    // entries, so each count from 601 to 608 rounds up to 38 sectors; a 609th slot would need a
    // 39th and break the expected root size there.
    ASSERT_LE(s32.root_used, 608u);

    // The output descriptor is reset on every call, so no figure of an earlier plan can leak into
    // the next one. The setup argument is a plain function pointer, which means the lambdas passed
    // to it must not capture anything; null keeps the default request.
    auto plan = [](const PartitionDescriptor& source, FileSystemKind kind, uint32_t size,
                   void (*setup)(FormatParameters&), PartitionDescriptor& out) {
        out = PartitionDescriptor();
        out.sector_size = 512;
        out.size = size;
        FormatParameters p;
        p.kind = kind;
        p.block128 = 1;
        if (setup) setup(p);
        return Text(PlanResize(&out, &source, &p));
    };
    PartitionDescriptor out;

    // minimal: the first data sector and the clusters the data needs.
    ASSERT_EQ(plan(
                  s16, kKindFAT16, s16.size, [](FormatParameters& p) { p.minimal = 1; }, out),
              "none");
    {
        // The cluster size is a power of two, so its count of trailing zeros is the index into
        // kind_private, which holds the clusters needed for each cluster size. A size of 4 sectors
        // gives index 2.
        const uint32_t code = __builtin_ctz(out.block);
        // A directory entry takes 32 bytes, so a sector holds 16 and a cluster 16 x block. The sum
        // rounds up: with 4-sector clusters, 65 used entries would count as 2 clusters.
        const uint32_t root_units = (s16.root_used + 16 * out.block - 1) / (16 * out.block);
        // A FAT16 root lies in its own area before the clusters, so its share is taken off the
        // source's figure. The floor of 1 keeps the expected volume from having no clusters.
        const uint32_t need = std::max(s16.kind_private[code] - root_units, 1u);
        // Despite its name, root_entries in a descriptor is a number of sectors, which is why it
        // can be added here without any conversion.
        const uint32_t data_start = out.boot + out.fats * out.fat + out.root_entries;
        EXPECT_EQ(out.blocks, need);
        EXPECT_EQ(out.fs_size, data_start + need * out.block);
    }
    ASSERT_EQ(plan(
                  s32, kKindFAT32, s32.size, [](FormatParameters& p) { p.minimal = 1; }, out),
              "none");
    // Nothing is taken off for the root this time, because a FAT32 root is itself a chain of
    // clusters. The planner also keeps at least 65,536 clusters, however little data there is.
    EXPECT_EQ(out.blocks, std::max(s32.kind_private[__builtin_ctz(out.block)], 65536u));

    // Label, counters and serial come from the source; a fresh serial only
    // for a second volume beside it.
    ASSERT_EQ(plan(s16, kKindFAT16, s16.size, nullptr, out), "none");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.label)), "SOURCE");
    EXPECT_EQ(out.files, s16.files);
    EXPECT_EQ(out.dirs, s16.dirs);
    EXPECT_EQ(out.useful, s16.useful);
    EXPECT_EQ(std::memcmp(out.sernum, s16.sernum, 4), 0);
    ASSERT_EQ(plan(
                  s16, kKindFAT16, s16.size, [](FormatParameters& p) { p.new_identity = 1; }, out),
              "none");
    EXPECT_NE(std::memcmp(out.sernum, s16.sernum, 4), 0);

    // Too small for the data, though a new volume would fit.
    EXPECT_EQ(plan(s16, kKindFAT16, 4000, nullptr, out), "Resize impossible");
    // 65,536 one-sector clusters fit into 34 MiB, the 40 MiB of data do not.
    EXPECT_EQ(plan(s32, kKindFAT32, 34 * 2048, nullptr, out), "Resize impossible");
    // 30 MiB is 61,440 sectors, fewer than 65,536 clusters even at one sector each. No FAT32
    // volume of that size can be laid out at all, so the message is about the format and not about
    // the source's data.
    EXPECT_EQ(plan(s32, kKindFAT32, 30 * 2048, nullptr, out), "Format impossible");

    // A FAT32 root of 600 entries going to a fixed root area asked for 16 sectors.
    ASSERT_EQ(plan(
                  s32, kKindFAT16, s32.size, [](FormatParameters& p) { p.root_entries = 16; }, out),
              "none");
    // The 16 sectors asked for hold only 256 entries, so the plan raises the area to the 38
    // sectors that 601 to 608 entries need.
    EXPECT_EQ(out.root_entries, 38u);
    EXPECT_EQ(plan(
                  s32, kKindFAT16, s32.size,
                  [](FormatParameters& p) {
                      p.root_entries = 16;
                      // With nofit set the planner may not raise the requested root area, so the
                      // same request fails instead of growing.
                      p.nofit = 1;
                  },
                  out),
              "Resize impossible");
}

// A descriptor taken from a checked volume must survive a round trip through LoadDescriptor and
// Fill, and a descriptor with one inconsistent field must be refused. The loop covers all three
// widths because the checks are split between shared and per-kind code.
TEST(FatPlan, DescriptorExchange) {
    RegisterKinds();
    for (int bits : {12, 16, 32}) {
        SCOPED_TRACE(bits);
        testsupport::temp_dir dir;
        const std::string image = MakeFatImage(dir, "v.img", bits, FixtureKiB(bits), Contents::Tree);
        auto disk = image_disk::open(image);
        const PartitionDescriptor d = Checked(*disk);
        // FAT12 and FAT16 share one processor class; only FAT32 has a class of its own.
        auto fresh = [&]() -> std::unique_ptr<FATProcessor> {
            if (bits == 32) return std::make_unique<FAT32Processor>();
            return std::make_unique<FAT16Processor>();
        };
        auto p = fresh();
        // No drive is passed, so whatever Fill returns afterwards can only come from the loaded
        // descriptor and not from sectors read again.
        p->Init(nullptr, 512, 0, d.size, nullptr, nullptr, nullptr);
        p->LoadDescriptor(d);
        PartitionDescriptor again;
        p->Fill(again);
        // A braced list in a range loop must have a single element type, so only members of one
        // and the same type can be named here. A field of another type has to be compared
        // separately, as is done below.
        for (auto field :
             {&PartitionDescriptor::fs_size, &PartitionDescriptor::block, &PartitionDescriptor::blocks,
              &PartitionDescriptor::blocks_free, &PartitionDescriptor::boot, &PartitionDescriptor::fat,
              &PartitionDescriptor::root_entries, &PartitionDescriptor::root_used,
              &PartitionDescriptor::options, &PartitionDescriptor::files, &PartitionDescriptor::dirs})
            EXPECT_EQ(again.*field, d.*field);
        EXPECT_EQ(again.fats, d.fats);
        EXPECT_EQ(again.align, d.align);
        EXPECT_EQ(std::memcmp(again.kind_private, d.kind_private, sizeof d.kind_private), 0);

        // The unit named in the message tells which layer refused the descriptor. Sector size,
        // cluster size and reserved sectors are checked in the shared code, while the size sum and
        // the FAT length are checked by the kind's own code.
        const std::string unit = bits == 32 ? "fat/fs_fat32" : "fat/fs_fat16";
        const struct {
            const char* what;
            void (*spoil)(PartitionDescriptor&);
            std::string message;
        } rows[] = {
            {"sector size 1024", [](PartitionDescriptor& x) { x.sector_size = 1024; },
             "Internal error: invalid sector size in fat/fs_fat"},
            {"cluster size 3", [](PartitionDescriptor& x) { x.block = 3; },
             "Internal error: invalid partition information in fat/fs_fat"},
            {"no reserved sectors", [](PartitionDescriptor& x) { x.boot = 0; },
             "Internal error: invalid partition information in fat/fs_fat"},
            {"size off by one", [](PartitionDescriptor& x) { ++x.fs_size; },
             "Internal error: invalid partition information in " + unit},
            {"FAT too small", [](PartitionDescriptor& x) { x.fat -= 1; },
             "Internal error: invalid partition information in " + unit},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.what);
            // Each row starts again from the good descriptor, so exactly one field is wrong and
            // the message can be put down to it.
            PartitionDescriptor bad = d;
            row.spoil(bad);
            auto q = fresh();
            EXPECT_EQ(ErrorText([&] { q->LoadDescriptor(bad); }), row.message);
        }
        if (bits != 32) {
            PartitionDescriptor bad = d;
            bad.root_entries = 4096;
            // The volume size grows by the same number of sectors as the root area, so the size
            // sum still holds and only the root size can be at fault. 4096 sectors would hold
            // 65,536 entries, one more than the boot sector's 16-bit count can express.
            bad.fs_size += 4096 - d.root_entries;
            FAT16Processor q;
            EXPECT_EQ(ErrorText([&] { q.LoadDescriptor(bad); }),
                      "Internal error: invalid partition information in fat/fs_fat16");
        }
    }
}

// A FAT16 volume of 4-sector clusters at sector 64 of a disk, with the small
// tree, a 100 KiB file and a bad cluster planted at index 1000.
struct PlacedSource {
    // Members are destroyed in reverse order, so the source goes before the disk it is bound to,
    // and the directory with the image file goes last. Keep that order when adding fields.
    testsupport::temp_dir dir;
    std::string image;
    std::unique_ptr<image_disk> disk;
    std::unique_ptr<FAT16Processor> source;
    static constexpr uint32_t kBegin = 64;
    static constexpr uint32_t kSize = 65536;
    // The index counts data clusters from zero, so it stands for entry 1002 in the FAT, where the
    // first two entries are reserved.
    static constexpr uint32_t kBadIndex = 1000;

    PlacedSource() {
        image = SparseImage(dir, "disk.img", (kBegin + kSize + 2048) * 512ull);
        // mkfs.fat takes the offset in sectors but the volume size in KiB, hence the halving of
        // the sector count.
        RunOk({"mkfs.fat", "-F", "16", "-s", "4", "--offset", std::to_string(kBegin), image,
               std::to_string(kSize / 2)});
        // The mtools suffix @@ takes a byte offset, so sector 64 becomes 32768.
        const std::string at = image + "@@" + std::to_string(kBegin * 512);
        std::string tree = MakeTree(dir);
        WriteFile(tree + "/big.bin", 100 * 1024, 8);
        std::vector<std::string> copy = {"mcopy", "-s", "-i", at};
        // The entries of the tree are listed one by one so that they land directly in the volume's
        // root and not inside a subdirectory.
        for (const auto& entry : std::filesystem::directory_iterator(tree))
            copy.push_back(entry.path().string());
        copy.push_back("::");
        RunOk(copy);
        disk = image_disk::open(image);
        source = Bind<FAT16Processor>(*disk, kBegin, kSize);
        source->Open();
        // The bad cluster goes into both FAT copies.
        for (uint32_t c = 0; c < source->fat_count; ++c) {
            uint8_t bad[2];
            put_le16(bad, 0xFFF7);
            WriteAt(
                image,
                (kBegin + source->reserved_sectors + c * source->fat_sectors) * 512ull + (kBadIndex + 2) * 2,
                bad, 2);
        }
        source->Check(false, false, nullptr);
    }
    // The result is an absolute sector on the disk, not one relative to the volume, which is what
    // ClassifyRange takes. The widening to 64 bits comes before the multiplication so that the
    // product cannot overflow.
    uint64_t ClusterStart(uint32_t index) const {
        return kBegin + source->first_data_sector + uint64_t{index} * source->block;
    }
};

// The destination starts one sector after the source, which would put all its cluster boundaries
// one sector off. The plan has to enlarge the root area until both data areas have the same
// remainder modulo the cluster size, so that file data can stay where it is.
TEST(FatPlan, DataShiftOnTheSameDrive) {
    PlacedSource s;
    auto dest = Bind<FAT16Processor>(*s.disk, PlacedSource::kBegin + 1, PlacedSource::kSize);
    FormatParameters p;
    p.block = 4;
    dest->Plan(p, s.source.get());
    EXPECT_EQ((dest->start + dest->first_data_sector) % 4, s.source->cluster_phase);
    EXPECT_GT(dest->root_sectors, s.source->root_sectors);
    // Every file cluster of the source starts a destination cluster and can stay.
    uint32_t exact = 0;
    for (uint32_t r = 0; r < s.source->used_count; ++r) {
        // Per-cluster tables such as dir_clusters and the FAT values are indexed by rank, the
        // position among the used clusters; select turns a rank back into a cluster index.
        const uint32_t index = s.source->used_index->select(r);
        // A value of -1 ends a chain and zero or more is the next rank. Anything lower is neither,
        // so such a cluster is left out along with the directories.
        if (s.source->dir_clusters.Test(r) || s.source->FatValue(r) < -1) continue;
        const uint64_t at = s.ClusterStart(index);
        // For a cluster in front of the new data area the unsigned subtraction wraps around. The
        // remainder is still right, because 4 divides 2 to the 64th.
        EXPECT_EQ((at - dest->start - dest->first_data_sector) % 4, 0u);
        EXPECT_TRUE(s.source->ClassifyRange(at, 4) & FATProcessor::kClassExact) << index;
        ++exact;
    }
    // This guards against a loop that skipped everything. The 100 KiB file alone fills 50 clusters
    // of 2 KiB.
    EXPECT_GT(exact, 20u);

    // Without a drive (planning only) nothing moves.
    auto planned = Bind<FAT16Processor>(*s.disk, PlacedSource::kBegin + 1, PlacedSource::kSize);
    planned->drive = nullptr;
    EXPECT_EQ(planned->ChooseDataShift(s.source.get(), 3), 0u);
}

// The same query is put to a processor in three states: a checked source, a source in the middle
// of a copy, and a destination under construction. The flags depend on the state as well as on the
// sectors.
TEST(FatPlan, ClassifyRange) {
    PlacedSource s;
    FAT16Processor& src = *s.source;
    // The first cluster of the big file, and a free cluster.
    uint32_t file_index = 0;
    // Ranks ascend with the cluster index, so the lowest suitable cluster is found. Requiring a
    // next rank leaves out files of a single cluster, whose value is -1.
    for (uint32_t r = 0; r < src.used_count; ++r)
        if (!src.dir_clusters.Test(r) && src.FatValue(r) >= 0) {
            file_index = src.used_index->select(r);
            break;
        }
    // The last cluster is expected to be free because the files take up only a small part of the
    // volume; the assertion below confirms it before the table relies on it.
    const uint32_t free_index = src.blocks - 1;
    ASSERT_FALSE(src.used.Test(free_index));
    const uint64_t begin = PlacedSource::kBegin;
    // The exact flag needs a range that begins on the first sector of a file block: starting one
    // sector early or one sector late leaves only the data flag. Flags of several clusters are
    // combined, so 8 sectors from the bad cluster also report the free one behind it.
    const struct {
        const char* what;
        uint64_t start, count;
        uint32_t flags;
    } rows[] = {
        {"before the data area", begin, src.first_data_sector, 0},
        {"beyond the volume", begin + src.fs_size, 8, 0},
        {"cut at the data start", begin + src.first_data_sector - 1, 5, FATProcessor::kClassData},
        {"free cluster", s.ClusterStart(free_index), 4, FATProcessor::kClassFree},
        {"inside a file cluster", s.ClusterStart(file_index) + 1, 2, FATProcessor::kClassData},
        {"a file block's start", s.ClusterStart(file_index), 4,
         FATProcessor::kClassData | FATProcessor::kClassExact},
        {"bad cluster", s.ClusterStart(PlacedSource::kBadIndex), 4, FATProcessor::kClassBad},
        {"bad and free", s.ClusterStart(PlacedSource::kBadIndex), 8,
         FATProcessor::kClassBad | FATProcessor::kClassFree},
    };
    for (const auto& row : rows) EXPECT_EQ(src.ClassifyRange(row.start, row.count), row.flags) << row.what;

    // During a copy, data not read yet.
    src.copying = 1;
    // The visited map is sized and addressed by rank, not by cluster index. It starts out clear,
    // so every cluster counts as unread until its bit is set.
    src.visited.Resize(src.used_count);
    const uint32_t rank = src.used_index->rank(file_index);
    EXPECT_EQ(src.ClassifyRange(s.ClusterStart(file_index), 4),
              FATProcessor::kClassData | FATProcessor::kClassExact | FATProcessor::kClassUnread);
    src.visited.Set(rank);
    EXPECT_EQ(src.ClassifyRange(s.ClusterStart(file_index), 4),
              FATProcessor::kClassData | FATProcessor::kClassExact);
    src.copying = 0;

    // A destination being built: what is marked used holds data.
    auto dest = Bind<FAT16Processor>(*s.disk, PlacedSource::kBegin, PlacedSource::kSize);
    FormatParameters p;
    dest->Plan(p, nullptr);
    // The used map has to be set up before a cluster can be marked in it by hand.
    dest->PrepareDestination();
    dest->used.Set(5);
    const uint64_t d5 = begin + dest->first_data_sector + 5ull * dest->block;
    EXPECT_EQ(dest->ClassifyRange(d5, dest->block), FATProcessor::kClassData);
    EXPECT_EQ(dest->ClassifyRange(d5 + dest->block, dest->block), FATProcessor::kClassFree);
    // In a destination a single free cluster decides the answer for the whole range: cluster 5
    // holds data, but with cluster 6 included only the free flag comes back.
    EXPECT_EQ(dest->ClassifyRange(d5, 2 * dest->block), FATProcessor::kClassFree);
}

TEST(FatPlan, BadSourceClusterUnderTheNewSystemArea) {
    PlacedSource s;
    // Starting two sectors before the bad cluster puts the new boot sector and FAT on top of it.
    // The size passed below shrinks to match, so the volume still ends where the source does.
    const uint32_t at = static_cast<uint32_t>(s.ClusterStart(PlacedSource::kBadIndex)) - 2;
    auto dest = Bind<FAT16Processor>(*s.disk, at, PlacedSource::kBegin + PlacedSource::kSize - at);
    FormatParameters p;
    EXPECT_EQ(ErrorText([&] { dest->Plan(p, s.source.get()); }), "Format impossible");
    // Beyond it the same plan is fine.
    auto later = Bind<FAT16Processor>(*s.disk, at + 8, PlacedSource::kBegin + PlacedSource::kSize - at - 8);
    EXPECT_EQ(ErrorText([&] { later->Plan(p, s.source.get()); }), "no error");
}

TEST(FatBlocks, InversionAndBlocks) {
    {
        FAT16Processor p;
        // Clusters 0 and 1 both continue at 2. An inverted FAT keeps one predecessor per cluster,
        // so a cross-linked table has to be refused.
        SetTables(p, 10, {{0, 2}, {1, 2}, {2, -1}});
        EXPECT_EQ(ErrorText([&] { p.InvertFat(); }), "Internal error: unable to invert FAT in fat/fs_fat");
    }
    // Doubling: a 5-cluster file and a 3-cluster directory in 1-sector clusters.
    {
        FAT16Processor src;
        src.block = 1;
        SetTables(src, 20, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, -1}, {5, 6}, {6, 7}, {7, -1}});
        src.dir_clusters.Resize(src.used_count);
        for (uint32_t r : {5u, 6u, 7u}) src.dir_clusters.Set(r);
        FAT16Processor dest;
        dest.block = 2;
        // The ratio must be known before InvertFat runs, since it decides how many clusters of a
        // chain are joined into one block. Here 2 over 1 gives blocks of two.
        src.SetCrossRatio(dest);
        ASSERT_EQ(src.source_per_dest, 2u);
        src.InvertFat();
        EXPECT_EQ(src.GetFirstBlockIndex(0), 0);
        std::vector<uint32_t> sizes;
        // The walk visits 0-1, 2-3 and then 4 alone, as an odd chain leaves a short last block.
        // GetNextBlock ends it with a negative number, and block_index maps a block number to the
        // rank of its head.
        for (int64_t b = 0; b >= 0; b = src.GetNextBlock(b))
            sizes.push_back(src.BlockInfo(src.block_index->select(static_cast<uint32_t>(b))).clusters);
        EXPECT_EQ(sizes, (std::vector<uint32_t>{2, 2, 1}));
        // Cluster 1 is the second half of block 0, and only a head may start a walk.
        EXPECT_EQ(ErrorText([&] { src.GetFirstBlockIndex(1); }),
                  "Internal error: non-first block in GetFirstBlockIndex in fat/fs_fat");
        // A directory is kept as one block of all its clusters, whatever the ratio. Heads are
        // still marked at every second cluster, 5 and 7, but BlockInfo leads from the middle to
        // the same first cluster.
        const uint32_t dir_block = src.block_map.Get(5);
        EXPECT_EQ(src.block_map.Get(6), dir_block);
        EXPECT_EQ(src.block_map.Get(7), dir_block);
        EXPECT_TRUE(src.block_heads.Test(5));
        EXPECT_FALSE(src.block_heads.Test(6));
        EXPECT_TRUE(src.block_heads.Test(7));
        EXPECT_EQ(src.BlockInfo(6).first, 5u);
        EXPECT_EQ(src.BlockInfo(6).clusters, 3u);
        EXPECT_FALSE(src.BlockInfo(6).file_piece);
    }
    // Doubling chains that go down or jump over another chain: each cluster
    // belongs to the run its own chain started (a volume whose last chain
    // wraps around to cluster 2, as a move leaves it, stopped a later copy
    // with new cluster sizes in an internal error).
    {
        FAT16Processor src;
        src.block = 1;
        // Chain 0-2 jumps over the single cluster 1, and chain 4-3 runs downwards. Joining
        // neighbours by index would mix them up.
        SetTables(src, 20, {{0, 2}, {2, -1}, {1, -1}, {4, 3}, {3, -1}});
        FAT16Processor dest;
        dest.block = 2;
        src.SetCrossRatio(dest);
        src.InvertFat();
        const struct {
            uint32_t rank, head, clusters;
        } rows[] = {{0, 0, 2}, {2, 0, 2}, {1, 1, 1}, {4, 4, 2}, {3, 4, 2}};
        for (const auto& row : rows) {
            SCOPED_TRACE(row.rank);
            // Entries in block_map are block numbers plus 3. The heads 0, 1 and 4 are blocks 0, 1
            // and 2, so cluster 3 is stored as 5.
            EXPECT_EQ(src.block_map.Get(row.rank) - 3, src.block_index->rank(row.head));
            EXPECT_EQ(src.BlockInfo(row.rank).first, row.head);
            EXPECT_EQ(src.BlockInfo(row.rank).clusters, row.clusters);
        }
    }
    // Halving: pieces are numbered rank x 2 + k along the chain.
    {
        FAT16Processor src;
        src.block = 2;
        SetTables(src, 20, {{0, 3}, {3, -1}});
        src.sector_use.Resize(src.used_count, 1);
        src.sector_use.Set(0, 1);
        src.sector_use.Set(1, 1);
        FAT16Processor dest;
        dest.block = 1;
        src.SetCrossRatio(dest);
        ASSERT_EQ(src.dest_per_source, 2u);
        src.InvertFat();
        std::vector<int64_t> pieces;
        for (int64_t b = src.GetFirstBlockIndex(0); b >= 0; b = src.GetNextBlock(b)) pieces.push_back(b);
        // The chain uses clusters 0 and 3, whose ranks are 0 and 1. Rank 1 therefore gives pieces
        // 2 and 3, not the 6 and 7 that the cluster index would give.
        EXPECT_EQ(pieces, (std::vector<int64_t>{0, 1, 2, 3}));
        EXPECT_TRUE(src.BlockInfo(1).file_piece);
    }
}

}  // namespace

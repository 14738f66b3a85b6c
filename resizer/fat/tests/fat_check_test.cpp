/*
 * Runs the volume check of the FAT12, FAT16 and FAT32 processors on images filled with standard
 * FAT tools and compares its figures, warnings and errors with known ones. Two tests build a tree
 * on the host, copy it in, and compare a full and a quick check with the tree and with fsck. The
 * other two share one FAT16 volume with a fixed set of files: a pristine image is copied, the copy
 * is patched at byte offsets, and the check or the snapshot runs on that copy. For the snapshot, a
 * recording drive sits between processor and image and collects the sectors asked for.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <set>

#include "resizer/fat/directory_entry.h"
#include "resizer/fat/fs_fat16.h"
#include "resizer/fat/fs_fat32.h"
#include "resizer/fat/tests/fat_images.h"
#include "resizer/generic/snapshot_source.h"

namespace {

using namespace resizer;
using namespace fattest;
using testsupport::image_disk;
namespace fs = std::filesystem;

struct TreeCounts {
    uint32_t files = 0, dirs = 0;
    uint64_t bytes = 0;
};

// Three levels, a long name of three long-name entries, lower-case names,
// empty files, a file of exactly one cluster and a directory of 300 files.
TreeCounts MakeRichTree(const std::string& t, uint32_t cluster_bytes) {
    fs::create_directories(t + "/level1/level2/level3");
    fs::create_directories(t + "/many");
    // The name has 35 characters and a long-name entry holds 13, hence three entries.
    WriteFile(t + "/this is a rather long file name.txt", 1234, 1);
    WriteFile(t + "/lower.txt", 10, 2);
    WriteFile(t + "/EMPTY1", 0, 3);
    WriteFile(t + "/level1/empty2", 0, 4);
    WriteFile(t + "/level1/one cluster.bin", cluster_bytes, 5);
    // One byte past three clusters, so the file needs a fourth that is nearly empty.
    WriteFile(t + "/level1/level2/deep.bin", 3 * cluster_bytes + 1, 6);
    WriteFile(t + "/level1/level2/level3/deepest.txt", 77, 7);
    // Sizes run from 0 to 6, so 43 of the 300 files are empty and own no cluster. With the two dot
    // entries the directory takes 302 * 32 = 9,664 bytes, which spans several clusters when
    // clusters are small.
    for (int i = 0; i < 300; ++i)
        WriteFile(t + "/many/F" + std::to_string(i) + ".TXT", static_cast<uint64_t>(i % 7), 8);
    TreeCounts c;
    c.dirs = 1;  // the root
    // Counting what is on the host keeps the expected figures in step with the calls above. The
    // iterator does not yield the starting directory itself, which is why dirs begins at 1. The
    // result is 5 directories and 307 files.
    for (const auto& e : fs::recursive_directory_iterator(t)) {
        if (e.is_directory()) {
            ++c.dirs;
        } else {
            ++c.files;
            c.bytes += e.file_size();
        }
    }
    return c;
}

// Hands mcopy the children of the tree and not the tree itself, so that they land directly in the
// root of the image. The iterator gives them in no fixed order, so a test that depends on the
// order of root entries can't use this.
void CopyTreeIn(const std::string& image, const std::string& tree) {
    std::vector<std::string> copy = {"mcopy", "-s", "-i", image};
    for (const auto& entry : fs::directory_iterator(tree)) copy.push_back(entry.path().string());
    copy.push_back("::");
    RunOk(copy);
}

// A full check counts what the tree holds.
TEST(FatCheck, TreeFigures) {
    for (int bits : {12, 16, 32}) {
        SCOPED_TRACE(bits);
        testsupport::temp_dir dir;
        std::string image = MakeFatImage(dir, "v.img", bits, FixtureKiB(bits), Contents::Fresh);
        RunOk({"mlabel", "-i", image, "::TESTLABEL"});
        // The cluster size has to be known before the tree is made, because two of its files are
        // sized by it.
        TreeCounts c = MakeRichTree(dir.file("t"), static_cast<uint32_t>(Fsck(image).bytes_per_cluster));
        CopyTreeIn(image, dir.file("t"));
        // If fsck already objects to the image, the figures below would prove nothing.
        ASSERT_EQ(Fsck(image).status, 0);

        auto disk = image_disk::open(image, 512, true);
        auto p = OpenKind(bits, *disk);
        p->Check(false, false, nullptr);
        PartitionDescriptor d;
        p->Fill(d);
        EXPECT_EQ(d.files, c.files);
        EXPECT_EQ(d.dirs, c.dirs);
        EXPECT_EQ(d.useful, c.bytes);
        // Compared as a C string, so the descriptor has to hold the label terminated and without
        // the blanks that pad it to 11 bytes on disk.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.label)), "TESTLABEL");
        EXPECT_EQ(d.fs_warnings, 0u);
        // Clusters in use, directories included, whereas useful above counts file bytes alone.
        EXPECT_EQ(d.blocks - d.blocks_free, Fsck(image).used_clusters);
    }
}

// A quick check parses the root alone and estimates the rest from chains:
// a subdirectory counts as a directory of its chain, its files as stretches.
TEST(FatCheck, QuickEstimates) {
    for (int bits : {12, 16, 32}) {
        SCOPED_TRACE(bits);
        testsupport::temp_dir dir;
        std::string image = MakeFatImage(dir, "v.img", bits, FixtureKiB(bits), Contents::Fresh);
        uint64_t cluster = Fsck(image).bytes_per_cluster;
        fs::create_directories(dir.file("t/sub"));
        uint64_t chains = 0;
        for (int i = 0; i < 10; ++i) {
            uint64_t size = 100 + i * 1500;
            WriteFile(dir.file("t/sub/f" + std::to_string(i)), size, i);
            // Rounds the size up to whole clusters. With 2,048-byte clusters a file of 3,100 bytes
            // adds 4,096.
            chains += (size + cluster - 1) / cluster * cluster;
        }
        CopyTreeIn(image, dir.file("t"));
        auto disk = image_disk::open(image, 512, true);
        auto p = OpenKind(bits, *disk);
        p->Check(true, false, nullptr);
        // No file here is empty, so each has a chain of its own and the number of chains equals
        // the number of files.
        EXPECT_EQ(p->files, 10u);
        EXPECT_EQ(p->dirs, 2u);
        // The sizes stand in the entries of the subdirectory, which a quick check does not parse,
        // so whole chains are counted instead of bytes.
        EXPECT_EQ(p->useful, chains);
        EXPECT_EQ(p->blocks - p->blocks_free, Fsck(image).used_clusters);
        EXPECT_EQ(p->warnings, 0u);
    }
}

// A FAT16 volume whose entries and chains the fault rows patch.
class FaultFixture {
public:
    // Builds the pristine image once and works out its layout in bytes. The lookups and patches
    // below all act on image_copy, which is empty until FreshCopy has run. Only a reference to the
    // directory is kept, so it has to outlive the fixture.
    explicit FaultFixture(testsupport::temp_dir& dir) : dir_(dir) {
        image = MakeFatImage(dir, "base.img", 16, 65536, Contents::Fresh);
        FsckFigures f = Fsck(image);
        cluster_bytes = static_cast<uint32_t>(f.bytes_per_cluster);
        fat_offset = f.reserved * 512;
        fat_bytes = static_cast<uint32_t>(f.bytes_per_fat);
        data_offset = f.data_start * 512;
        // On FAT16 the root is a fixed area right behind the two FAT copies, not a cluster chain.
        root_offset = fat_offset + 2 * uint64_t{fat_bytes};
        std::string t = dir.file("faults");
        fs::create_directories(t + "/SUB/INNER");
        // Copied one by one, so that the root holds them in this order.
        WriteFile(t + "/A.BIN", 5 * cluster_bytes, 1);
        // B and C have three clusters each, so ending a chain after its second cluster leaves it
        // one short of the size.
        WriteFile(t + "/B.BIN", 3 * cluster_bytes, 2);
        WriteFile(t + "/C.BIN", 3 * cluster_bytes, 3);
        WriteFile(t + "/EMPTY.TXT", 0, 4);
        WriteFile(t + "/A long file name for the test.txt", 100, 5);
        WriteFile(t + "/SUB/D.BIN", 2 * cluster_bytes, 6);
        WriteFile(t + "/SUB/INNER/E.BIN", 10, 7);
        for (const char* name :
             {"A.BIN", "B.BIN", "C.BIN", "EMPTY.TXT", "A long file name for the test.txt", "SUB"})
            RunOk({"mcopy", "-s", "-i", image, t + "/" + name, "::"});
    }

    // Byte offset of the entry with this short name in the directory at
    // `area` (a byte offset), searched over `bytes`.
    uint64_t EntryAt(uint64_t area, uint32_t bytes, const char* name11) const {
        // Walks the area in steps of 32 bytes and compares the raw 11-byte name: blank-padded,
        // upper case, no dot. A missing name fails the test but does not stop it, and the caller
        // goes on with offset 0.
        std::vector<uint8_t> d = ReadAt(image_copy, area, bytes);
        for (uint32_t i = 0; i + 32 <= bytes; i += 32)
            if (std::memcmp(d.data() + i, name11, 11) == 0) return area + i;
        ADD_FAILURE() << "no entry " << name11;
        return 0;
    }
    // Covers 512 entries of 32 bytes, 16,384 bytes in all.
    uint64_t RootEntry(const char* name11) const { return EntryAt(root_offset, 512 * 32, name11); }
    // Offset 26 is the low word of the first cluster, which on FAT16 is the whole number.
    uint32_t Cluster(uint64_t entry) const { return le16(ReadAt(image_copy, entry + 26, 2).data()); }
    // Cluster numbers start at 2, so cluster 2 lies at data_offset and cluster 5 three clusters
    // further. A number below 2 would wrap around in the unsigned subtraction.
    uint64_t ClusterOffset(uint32_t cluster) const {
        return data_offset + uint64_t{cluster - 2} * cluster_bytes;
    }
    // Searches just the first cluster of a directory that sits in the root.
    uint64_t SubEntry(const char* dir11, const char* name11) const {
        return EntryAt(ClusterOffset(Cluster(RootEntry(dir11))), cluster_bytes, name11);
    }
    uint32_t FatEntry(uint32_t cluster) const {
        return le16(ReadAt(image_copy, fat_offset + 2 * uint64_t{cluster}, 2).data());
    }
    // Both FAT copies.
    void SetFat(uint32_t cluster, uint16_t value) const {
        // Both copies get the same value, so that the fault under test is the changed chain and
        // not a difference between the copies.
        uint8_t v[2];
        put_le16(v, value);
        WriteAt(image_copy, fat_offset + 2 * uint64_t{cluster}, v, 2);
        WriteAt(image_copy, fat_offset + fat_bytes + 2 * uint64_t{cluster}, v, 2);
    }
    // The n-th cluster (from 0) of the chain that starts at first.
    uint32_t Nth(uint32_t first, uint32_t n) const {
        // With n = 0 this is first itself. The end of the chain is not looked for, so n has to be
        // below the chain's length.
        for (; n; --n) first = FatEntry(first);
        return first;
    }
    void Put16(uint64_t at, uint16_t v) const {
        uint8_t b[2];
        put_le16(b, v);
        WriteAt(image_copy, at, b, 2);
    }
    void Put32(uint64_t at, uint32_t v) const {
        uint8_t b[4];
        put_le32(b, v);
        WriteAt(image_copy, at, b, 4);
    }
    void Put8(uint64_t at, uint8_t v) const { WriteAt(image_copy, at, &v, 1); }

    // Replaces the patched copy by the pristine image, so no fault carries over into the next row.
    void FreshCopy() {
        image_copy = dir_.file("v.img");
        RunOk({"cp", "--sparse=always", image, image_copy});
    }

    std::string image, image_copy;
    uint32_t cluster_bytes = 0, fat_bytes = 0;
    uint64_t fat_offset = 0, data_offset = 0, root_offset = 0;

private:
    testsupport::temp_dir& dir_;
};

// Injected faults: real corruption stops the check with its message; what a
// copy can mend passes with a warning.
TEST(FatCheck, InjectedFaults) {
    testsupport::temp_dir dir;
    FaultFixture fx(dir);
    using F = const FaultFixture&;
    struct Row {
        const char* name;
        std::function<void(F)> patch;
        const char* error;  // or null
        // Bits expected in the processor's warnings: in these rows 0x1 goes with sizes and
        // clusters that do not match, 0x4 with a broken long-name set.
        uint32_t warnings;  // when it passes
    } rows[] = {
        {"intact", [](F) {}, nullptr, 0},
        {"second file starts inside the first's chain",
         [](F f) {
             // B's first-cluster field now names the third cluster of A, so two files claim the
             // same clusters.
             f.Put16(f.RootEntry("B       BIN") + 26,
                     static_cast<uint16_t>(f.Nth(f.Cluster(f.RootEntry("A       BIN")), 2)));
         },
         "FAT corrupted", 0},
        {"chain ended one cluster early",
         [](F f) { f.SetFat(f.Nth(f.Cluster(f.RootEntry("C       BIN")), 1), 0xFFFF); }, "Invalid file size",
         0},
        {"chain ended early after an earlier repair",
         [](F f) {
             // Offset 28 is the file size. Lowering A's is mended with a warning in a row of its
             // own; here it comes before C's short chain, and the expected error is no longer
             // "Invalid file size".
             f.Put32(f.RootEntry("A       BIN") + 28, 3 * f.cluster_bytes);
             f.SetFat(f.Nth(f.Cluster(f.RootEntry("C       BIN")), 1), 0xFFFF);
         },
         "FAT corrupted", 0},
        {"size lowered from 5 to 3 clusters",
         [](F f) { f.Put32(f.RootEntry("A       BIN") + 28, 3 * f.cluster_bytes); }, nullptr, 0x1},
        {"allocated cluster nothing reaches", [](F f) { f.SetFat(30000, 0xFFFF); }, nullptr, 0x1},
        {"empty file naming a cluster", [](F f) { f.Put16(f.RootEntry("EMPTY   TXT") + 26, 30000); }, nullptr,
         0x1},
        {"long-name checksum changed",
         [](F f) {
             // The entry just before the short one is the long-name entry with ordinal 1, and its
             // byte 13 is the checksum. Adding one, modulo 256, is certain to make it differ.
             uint64_t e = f.RootEntry("ALONGF~1TXT");
             f.Put8(e - 32 + 13, static_cast<uint8_t>(ReadAt(f.image_copy, e - 32 + 13, 1)[0] + 1));
         },
         nullptr, 0x4},
        {". naming another cluster", [](F f) { f.Put16(f.SubEntry("SUB        ", ".          ") + 26, 3); },
         "Directory corrupted", 0},
        {".. naming a wrong parent",
         [](F f) {
             uint64_t inner = f.ClusterOffset(f.Cluster(f.SubEntry("SUB        ", "INNER      ")));
             // Zero in ".." stands for the root, but the parent of INNER is SUB.
             f.Put16(f.EntryAt(inner, f.cluster_bytes, "..         ") + 26, 0);
         },
         "Directory corrupted", 0},
        {"directory entry with a size", [](F f) { f.Put32(f.RootEntry("SUB        ") + 28, 512); },
         "Directory corrupted", 0},
        {"file with cluster 0", [](F f) { f.Put16(f.RootEntry("B       BIN") + 26, 0); },
         "Directory corrupted", 0},
        {"file past the last cluster", [](F f) { f.Put16(f.RootEntry("B       BIN") + 26, 0xFFF0); },
         "Directory corrupted", 0},
        {"file starting on a free cluster", [](F f) { f.Put16(f.RootEntry("B       BIN") + 26, 30000); },
         "FAT corrupted", 0},
        {"subdirectory naming its ancestor",
         [](F f) {
             uint64_t inner = f.ClusterOffset(f.Cluster(f.SubEntry("SUB        ", "INNER      ")));
             uint64_t e = f.EntryAt(inner, f.cluster_bytes, "E       BIN");
             // Turns E.BIN into a directory that starts at SUB's cluster, which closes a loop. The
             // size has to become 0 as well, since a directory with a size is a fault of its own
             // with another message.
             f.Put8(e + 11, 0x10);
             f.Put32(e + 28, 0);
             f.Put16(e + 26, static_cast<uint16_t>(f.Cluster(f.RootEntry("SUB        "))));
         },
         "FAT corrupted", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fx.FreshCopy();
        r.patch(fx);
        auto disk = image_disk::open(fx.image_copy, 512, true);
        auto p = OpenKind(16, *disk);
        // A passing check leaves this text in place, so both outcomes are compared as strings and
        // an unexpected error shows its message.
        std::string error = "no error";
        try {
            p->Check(false, false, nullptr);
        } catch (const Error& e) {
            error = e.text();
        }
        EXPECT_EQ(error, r.error ? r.error : "no error");
        if (!r.error) {
            EXPECT_EQ(p->warnings, r.warnings);
            // A, B, C, EMPTY, the long name, D and E; no passing row takes a file away.
            EXPECT_EQ(p->files, 7u);  // the short entry of a broken set still counts
        }
    }
}

// A snapshot drive over an image disk that records every read, with or
// without a buffer; a read without one only marks its sectors.
class RecordingSource : public simpledisk, public SnapshotSource {
public:
    // Takes over the size and geometry of the inner drive, which has to outlive this object.
    explicit RecordingSource(simpledisk& inner) : inner_(inner) {
        sector_size = inner.sector_size;
        last_sector = inner.last_sector;
        geometry = inner.geometry;
    }
    bool transfer(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) override {
        for (uint32_t i = 0; i < count; ++i) (buffer ? read : marked).insert(lba + i);
        // Without a buffer there is nothing to fill, so the request is reported as done and never
        // reaches the inner drive.
        if (!buffer) {
            done = count;
            return true;
        }
        return inner_.transfer(op, lba, buffer, count, done);
    }
    uint32_t StartSnapshot(uint32_t first_unit, uint32_t sectors_per_unit, uint32_t unit_count,
                           const uint32_t*) override {
        start = {first_unit, sectors_per_unit, unit_count};
        // True only if nothing has been read or marked so far: a sector read before the snapshot
        // started could differ from its state at the start.
        started_before_reads = read.empty() && marked.empty();
        return 0;
    }
    uint32_t NextChangedSector() override { return 0xFFFFFFFF; }

    std::set<uint32_t> read, marked;
    std::vector<uint32_t> start;
    bool started_before_reads = false;

private:
    simpledisk& inner_;
};

// A snapshot check requests exactly the sectors that hold live data: the
// system area, the clusters of files up to their size, of directories and
// of bad clusters; never a lost cluster nor the tail of a chain longer than
// its file.
TEST(FatCheck, SnapshotRequestsLiveData) {
    testsupport::temp_dir dir;
    FaultFixture fx(dir);
    fx.FreshCopy();
    uint32_t a = fx.Cluster(fx.RootEntry("A       BIN"));
    fx.Put32(fx.RootEntry("A       BIN") + 28, 3 * fx.cluster_bytes);  // clusters 4 and 5 of A are a tail
    fx.SetFat(30000, 0xFFFF);                                          // lost
    fx.SetFat(30001, 0xFFF7);                                          // bad

    std::set<uint32_t> clusters = {30001};
    // Adds the first n clusters of a chain, following the FAT of the patched copy. The caller
    // gives n from the file size, so A contributes 3 of its 5 clusters.
    auto chain = [&](uint32_t first, uint32_t n) {
        for (uint32_t k = 0; k < n; ++k) clusters.insert(fx.Nth(first, k));
    };
    chain(a, 3);
    chain(fx.Cluster(fx.RootEntry("B       BIN")), 3);
    chain(fx.Cluster(fx.RootEntry("C       BIN")), 3);
    chain(fx.Cluster(fx.RootEntry("ALONGF~1TXT")), 1);
    chain(fx.Cluster(fx.RootEntry("SUB        ")), 1);
    chain(fx.Cluster(fx.SubEntry("SUB        ", "D       BIN")), 2);
    uint32_t inner = fx.Cluster(fx.SubEntry("SUB        ", "INNER      "));
    chain(inner, 1);
    chain(fx.Cluster(fx.EntryAt(fx.ClusterOffset(inner), fx.cluster_bytes, "E       BIN")), 1);

    const uint32_t data_start = static_cast<uint32_t>(fx.data_offset / 512);
    const uint32_t per_cluster = fx.cluster_bytes / 512;
    std::set<uint32_t> expected;
    for (uint32_t s = 0; s < data_start; ++s) expected.insert(s);
    // The system area is followed by the clusters, numbered from 2. With 4 sectors per cluster,
    // cluster 5 covers data_start + 12 to data_start + 15.
    for (uint32_t c : clusters)
        for (uint32_t s = 0; s < per_cluster; ++s) expected.insert(data_start + (c - 2) * per_cluster + s);

    auto disk = image_disk::open(fx.image_copy, 512, true);
    RecordingSource source(*disk);
    auto p = Bind<FAT16Processor>(source, 0, static_cast<uint32_t>(disk->sectors()));
    p->Open();
    // Drops what opening the volume read; otherwise those sectors would count as requested and
    // started_before_reads would be false.
    source.read.clear();
    p->Snapshot();
    EXPECT_TRUE(source.started_before_reads);
    // The whole volume up to the end of the clusters is watched, in units
    // that never straddle the system area's end and a cluster.
    const uint32_t unit = std::gcd(data_start, per_cluster);
    // The unit is the greatest common divisor, so both the system area and a cluster are whole
    // numbers of units. With 518 system sectors and 4 per cluster it would be 2.
    ASSERT_EQ(source.start, (std::vector<uint32_t>{0, unit, (data_start + p->blocks * per_cluster) / unit}));
    // Sectors read into a buffer and sectors merely marked both count as requested.
    std::set<uint32_t> requested = source.read;
    requested.insert(source.marked.begin(), source.marked.end());
    EXPECT_TRUE(requested == expected)
        << "requested " << requested.size() << ", expected " << expected.size();
    // A's lowered size and the lost cluster share one warning bit; the bad cluster adds none.
    EXPECT_EQ(p->warnings, 0x1u);
    EXPECT_EQ(p->blocks_bad, 1u);
}

}  // namespace

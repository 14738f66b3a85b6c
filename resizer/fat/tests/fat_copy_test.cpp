// Copies, moves, resizes and conversions of populated FAT volumes inside
// partitioned disk images, judged by fsck.fat, mtools and diff.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "resizer/fat/tests/fat_images.h"
#include "tools/testsupport/long_tests.h"

namespace {

using namespace fattest;

constexpr uint64_t MiB = 1ull << 20;
constexpr uint32_t kBegin = 2048;  // 1 MiB

// A partitioned disk image whose first partition holds a FAT volume made by
// mkfs.fat and filled by mcopy: a generated tree of three levels with long
// names and empty files, every third file deleted and a second batch copied
// in, so that chains are fragmented.
struct PopulatedDisk {
    testsupport::temp_dir dir;
    std::string disk, reference, label = "FIXTURE";
    uint32_t size = 0;  // sectors of the partition
    int bits = 16;

    std::string At() const { return disk + "@@" + std::to_string(kBegin * 512ull); }

    void Make(int fat_bits, uint64_t partition_mib, uint64_t disk_mib, bool damage) {
        bits = fat_bits;
        size = static_cast<uint32_t>(partition_mib * MiB / 512);
        disk = SparseImage(dir, "disk.img", disk_mib * MiB);
        testsupport::command_result r =
            testsupport::run_command({"sfdisk", "-q", disk}, "label: dos\nstart=" + std::to_string(kBegin) +
                                                                 ", size=" + std::to_string(size) +
                                                                 ", type=" + (bits == 32 ? "c" : "e") + "\n");
        ASSERT_EQ(r.status, 0) << r.out;
        RunOk({"mkfs.fat", "-F", std::to_string(bits), "-n", label, "--offset", std::to_string(kBegin), disk,
               std::to_string(size / 2)});
        // A one-cluster file first, so that its cluster is known.
        WriteFile(dir.file("TAIL.BIN"), 100, 77);
        RunOk({"mcopy", "-i", At(), dir.file("TAIL.BIN"), "::TAIL.BIN"});

        std::vector<std::string> files;
        const std::string first = Tree("first", 450, 1, files);
        CopyTree(first, "::");
        std::vector<std::string> del = {"mdel", "-i", At()};
        for (size_t i = 0; i < files.size(); i += 3) del.push_back("::/" + files[i]);
        RunOk(del);
        for (size_t i = 0; i < files.size(); i += 3) std::filesystem::remove(first + "/" + files[i]);
        std::vector<std::string> more;
        const std::string second = Tree("second", 150, 2, more);
        RunOk({"mmd", "-i", At(), "::/second"});
        CopyTree(second, "::/second");
        // mtools refuses a damaged volume: the reference is taken before.
        reference = dir.file("reference");
        std::filesystem::create_directories(reference);
        RunOk({"mcopy", "-s", "-n", "-i", At(), "::", reference});
        if (damage) Damage();
    }

    // n files in three levels; a few large ones.
    std::string Tree(const std::string& name, int n, uint32_t seed, std::vector<std::string>& files) {
        const std::string root = dir.file(name);
        for (int i = 0; i < n; ++i) {
            std::string sub = "Directory number " + std::to_string(i % 5) + "/level " + std::to_string(i % 3);
            std::filesystem::create_directories(root + "/" + sub);
            std::string file = sub + "/" +
                               (i % 4 == 0 ? 'F' + std::to_string(i) + ".TXT"
                                           : "A rather long file name " + std::to_string(i) + ".data");
            uint64_t bytes = i % 7 == 0 ? 0 : (static_cast<uint64_t>(i) * 7919 + seed * 131) % 40000;
            if (i == 5) bytes = 20 * MiB;
            if (i == 11) bytes = 3 * MiB + 17;
            WriteFile(root + "/" + file, bytes, seed * 1000 + static_cast<uint32_t>(i));
            files.push_back(file);
        }
        return root;
    }

    void CopyTree(const std::string& tree, const std::string& to) {
        std::vector<std::string> copy = {"mcopy", "-s", "-i", At()};
        for (const auto& entry : std::filesystem::directory_iterator(tree))
            copy.push_back(entry.path().string());
        copy.push_back(to);
        RunOk(copy);
    }

    // A lost cluster, and TAIL.BIN's chain made one cluster longer than
    // its file.
    void Damage() {
        const std::vector<uint8_t> boot = ReadAt(disk, kBegin * 512ull, 512);
        const uint32_t reserved = le16(boot.data() + 14);
        const uint32_t fats = boot[16];
        const uint32_t fat_sectors = bits == 32 ? le32(boot.data() + 36) : le16(boot.data() + 22);
        const uint32_t width = bits == 32 ? 4 : 2;
        const uint32_t tail = bits == 32 ? 3 : 2;
        const uint32_t spare = fat_sectors * 512 / width - 200;  // far beyond the data
        auto put = [&](uint32_t entry, uint32_t value) {
            uint8_t bytes[4];
            put_le32(bytes, value);
            for (uint32_t c = 0; c < fats; ++c)
                WriteAt(disk, (kBegin + reserved + c * fat_sectors) * 512ull + uint64_t{entry} * width, bytes,
                        width);
        };
        const uint32_t end = bits == 32 ? 0x0FFFFFFF : 0xFFFF;
        put(tail, spare);
        put(spare, end);
        put(spare + 50, end);
    }

    // The volume in [begin, begin + sectors) of the disk, cut out.
    std::string Cut(uint32_t begin, uint32_t sectors) const {
        const std::string cut = dir.file("cut.img");
        RunOk({"dd", "if=" + disk, "of=" + cut, "bs=64K", "iflag=skip_bytes,count_bytes",
               "skip=" + std::to_string(begin * 512ull), "count=" + std::to_string(sectors * 512ull),
               "status=none"});
        return cut;
    }
};

struct Expect {
    uint32_t begin, sectors;
    int bits;
    uint32_t cluster = 0;  // sectors, 0: not asked
    bool same_serial = true;
};

// The destination volume is clean, holds the reference tree, the label and
// (unless a plain copy) the serial number.
void Judge(const PopulatedDisk& f, const std::string& image, const Expect& e, uint32_t serial) {
    std::string cut = image;
    if (image == f.disk) cut = f.Cut(e.begin, e.sectors);
    testsupport::command_result fsck = RunCommand({"fsck.fat", "-n", cut});
    EXPECT_EQ(fsck.status, 0) << fsck.out;
    const FsckFigures figures = Fsck(cut);
    EXPECT_EQ(figures.entry_bits, static_cast<uint64_t>(e.bits));
    if (e.cluster) {
        EXPECT_EQ(figures.bytes_per_cluster, e.cluster * 512ull);
    }
    EXPECT_EQ(Number(figures.output, R"((\d+) hidden sectors)"), e.begin);
    EXPECT_EQ(RunOk({"fatlabel", cut}), f.label + "\n");
    if (e.same_serial) {
        EXPECT_EQ(Mdir(cut).serial, serial);
    }
    const std::string out = f.dir.file("out");
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    RunOk({"mcopy", "-s", "-n", "-i", cut, "::", out});
    testsupport::command_result diff = RunCommand({"diff", "-r", f.reference, out});
    EXPECT_EQ(diff.status, 0) << diff.out.substr(0, 2000);
}

struct Operation {
    const char* what;
    std::vector<std::string> args;  // after SRC and DST
    bool to_other_image;
    uint32_t begin, sectors;  // destination
    int bits;
    uint32_t cluster;
};

// `only` names the operations to run; empty, all of them.
void RunOperations(int bits, uint64_t partition_mib, uint64_t disk_mib, bool damage,
                   const std::set<std::string>& only, const std::vector<Operation>& operations) {
    PopulatedDisk f;
    f.Make(bits, partition_mib, disk_mib, damage);
    const std::string pristine = f.dir.file("pristine.img");
    RunOk({"cp", "--sparse=always", f.disk, pristine});
    const uint32_t serial = le32(ReadAt(f.disk, kBegin * 512ull + (bits == 32 ? 67 : 39), 4).data());
    size_t ran = 0;
    for (const Operation& op : operations) {
        if (!only.empty() && !only.count(op.what)) continue;
        ++ran;
        SCOPED_TRACE(op.what);
        RunOk({"cp", "--sparse=always", pristine, f.disk});
        const std::string src = f.disk + "@" + std::to_string(kBegin) + "+" + std::to_string(f.size);
        std::string dst = f.disk + "@" + std::to_string(op.begin) + "+" + std::to_string(op.sectors);
        const std::string other = f.dir.file("other.img");
        std::filesystem::remove(other);
        std::vector<std::string> args = {"copy", src, op.to_other_image ? other : dst};
        if (op.to_other_image) args.insert(args.end(), {"--size", std::to_string(op.sectors)});
        args.insert(args.end(), op.args.begin(), op.args.end());
        int status = -1;
        auto out = Fsctl(args, &status);
        ASSERT_EQ(status, 0) << out["message"];
        Judge(f, op.to_other_image ? other : f.disk,
              {op.to_other_image ? 0 : op.begin, op.sectors, op.bits, op.cluster, !op.to_other_image},
              serial);
    }
    EXPECT_EQ(ran, only.empty() ? operations.size() : only.size()) << "an operation named to run is missing";
}

// Every operation on each volume runs under `make test-long`; `make test`
// keeps a part of each matrix: between them, a copy to another image, moves
// both ways, a shrink in place, conversions both ways and the smallest volume.
TEST(FatCopy, Fat16Operations) {
    const uint32_t s = 256 * 2048;
    RunOperations(16, 256, 600, false,
                  testsupport::long_tests_enabled()
                      ? std::set<std::string>{}
                      : std::set<std::string>{"copy to a smaller image", "shrink in place", "move left",
                                              "to FAT32", "smallest volume"},
                  {
                      {"copy to a larger image", {}, true, 0, s + 100000, 16, 0},
                      {"copy to a smaller image", {}, true, 0, 160 * 2048, 16, 0},
                      {"grow in place", {}, false, kBegin, s + 200000, 16, 0},
                      {"shrink in place", {}, false, kBegin, 150 * 2048, 16, 0},
                      {"move right", {}, false, kBegin + s / 3 + 5, s, 16, 0},
                      {"move left", {}, false, 1001, s, 16, 0},
                      {"to FAT32", {"--kind", "fat32"}, false, kBegin, s, 32, 0},
                      {"halved clusters", {"--block", "4"}, false, kBegin, s, 16, 4},
                      {"doubled clusters", {"--block", "32"}, false, kBegin, s, 16, 32},
                      {"smallest volume", {"--minimal"}, false, kBegin, s, 16, 0},
                  });
}

TEST(FatCopy, Fat32Operations) {
    const uint32_t s = 600 * 2048;
    RunOperations(32, 600, 1400, true,
                  testsupport::long_tests_enabled() ? std::set<std::string>{}
                                                    : std::set<std::string>{"move right", "to FAT16"},
                  {
                      {"copy to a larger image", {}, true, 0, s + 300000, 32, 0},
                      {"copy to a smaller image", {}, true, 0, 400 * 2048, 32, 0},
                      {"grow in place", {}, false, kBegin, s + 400000, 32, 0},
                      {"shrink in place", {}, false, kBegin, 300 * 2048, 32, 0},
                      {"move right", {}, false, kBegin + s / 3 + 7, s, 32, 0},
                      {"move left", {}, false, 999, s, 32, 0},
                      {"to FAT16", {"--kind", "fat16"}, false, kBegin, s, 16, 0},
                      {"halved clusters", {"--block", "4"}, false, kBegin, s, 32, 4},
                      {"doubled clusters", {"--block", "16"}, false, kBegin, 1200 * 2048, 32, 16},
                      {"smallest volume", {"--minimal"}, false, kBegin, s, 32, 0},
                  });
}

}  // namespace

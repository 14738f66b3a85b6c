#pragma once
// What the copy, move and resize tests share: populated volumes with their
// reference listing, volumes placed inside partitioned disk images, and the
// verdict of the format's checker and the fixture tool on a result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "resizer/processors.h"
#include "resizer/generic/iface.h"
#include "resizer/reiserfs/tests/reiserfs_images.h"

namespace resizer::reiserfs_test {

constexpr std::uint64_t kMiB = 1ull << 20;
constexpr std::uint32_t kFirstDataBlock = 8211;  // of every volume here: 4 KiB blocks, 8192 journal blocks
constexpr std::uint32_t kBitmapSpan = 32768;

inline void RegisterReiserKinds() {
    RegisterNoFSProcessor();
    RegisterReiserFSProcessor();
}

struct FixtureSpec {
    const char* name;
    const char* format;  // "3.6" or "3.5"
    std::uint64_t mib;
    const char* height;
    const char* scatter;
    const char* files;
    const char* max_size;
    const char* seed;
    const char* operations;  // names of the operations run on it; "all" for every one
};

inline void PrintTo(const FixtureSpec& f, std::ostream* os) { *os << f.name; }

// A populated volume in an image of its own, its listing and its full check.
struct Source {
    std::string image, manifest;
    PartitionDescriptor checked;
};

inline PartitionDescriptor Describe(testsupport::image_disk& disk, std::uint32_t begin, std::uint32_t size,
                                    resizer::CancelFlag* cancel = nullptr) {
    PartitionDescriptor d;
    d.drive = &disk;
    d.sector_size = disk.sector_size;
    d.begin = begin;
    d.size = size;
    d.fs = kKindReiserFS;
    d.cancel = cancel;
    return d;
}

// The figures of a full check of [begin, begin + size) of an image.
inline PartitionDescriptor FullCheck(const std::string& image, std::uint32_t sector_size = 512,
                                     std::uint32_t begin = 0, std::uint32_t size = 0) {
    auto disk = testsupport::image_disk::open(image, sector_size, true);
    if (size == 0) size = static_cast<std::uint32_t>(disk->sectors() - begin);
    PartitionDescriptor d = Describe(*disk, begin, size);
    const EngineMessage* m = RepairPartition(&d);
    EXPECT_EQ(m, nullptr) << (m ? m->text : "");
    d.drive = nullptr;
    return d;
}

inline Source BuildSource(const testsupport::temp_dir& dir, const FixtureSpec& f,
                          const char* label = "VOLUME") {
    Source s;
    s.image = dir.file("source.img");
    std::vector<std::string> mkfs{"--format", f.format};
    if (std::string(f.format) == "3.6") mkfs.insert(mkfs.end(), {"-l", label});
    Mkfs(s.image, f.mib * kMiB, mkfs);
    RunFixture({"build", s.image, "--seed", f.seed, "--files", f.files, "--dirs", "30", "--max-size",
                f.max_size, "--height", f.height, "--scatter", f.scatter});
    s.manifest = RunFixture({"manifest", s.image});
    s.checked = FullCheck(s.image);
    return s;
}

// A disk image of `sectors` sectors with one type-0x83 partition at 1 MiB.
inline void PartitionedDisk(const std::string& path, std::uint64_t sectors, std::uint64_t part_sectors) {
    MakeSparse(path, sectors * 512);
    auto r = testsupport::run_command({"sfdisk", "-q", path},
                                      "start=2048, size=" + std::to_string(part_sectors) + ", type=83\n");
    ASSERT_EQ(r.status, 0) << "sfdisk failed";
}

// Copies `count` units of `unit` bytes between images, in pieces of 64 KiB
// (a call per sector costs more than the operation under test); all-zero
// pieces stay holes.
inline void CopyRange(const std::string& from, std::uint64_t skip, const std::string& to, std::uint64_t seek,
                      std::uint64_t count, std::uint32_t unit = 512) {
    auto r = testsupport::run_command(
        {"dd", "if=" + from, "of=" + to, "bs=64K", "iflag=skip_bytes,count_bytes", "oflag=seek_bytes",
         "skip=" + std::to_string(skip * unit), "seek=" + std::to_string(seek * unit),
         "count=" + std::to_string(count * unit), "conv=notrunc,sparse", "status=none"});
    ASSERT_EQ(r.status, 0) << "dd failed";
}

// A digest of a whole image.
inline std::string Digest(const std::string& path) {
    return testsupport::run_command({"sha256sum", path}).out.substr(0, 64);
}

inline std::vector<std::uint8_t> ReadRange(const std::string& path, std::uint64_t offset, std::size_t n) {
    std::vector<std::uint8_t> out(n);
    std::ifstream f(path, std::ios::binary);
    f.seekg(static_cast<std::streamoff>(offset));
    f.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(n));
    return out;
}

// The listing with block numbers, and the same listing without them.
struct Listing {
    std::string plain;
    std::vector<std::uint32_t> blocks;  // data blocks (no holes) and tree nodes
};

inline Listing ListVolume(const std::string& image) {
    Listing l;
    std::istringstream in(RunFixture({"manifest", image, "--blocks"}));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("leaf ", 0) == 0 || line.rfind("internal ", 0) == 0) {
            l.blocks.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(line.rfind(' ') + 1))));
            continue;
        }
        const auto at = line.find(" blocks=");
        if (at != std::string::npos) {
            std::stringstream list(line.substr(at + 8));
            std::string n;
            while (std::getline(list, n, ','))
                if (n != "0") l.blocks.push_back(static_cast<std::uint32_t>(std::stoul(n)));
            line.resize(at);
        }
        l.plain += line + "\n";
    }
    return l;
}

// The result of an operation, taken out of its disk into an image of its own,
// passes the checker, lists what the source listed and counts what it counted.
inline void ExpectSameVolume(const testsupport::temp_dir& dir, const Source& src, const std::string& disk,
                             const PartitionDescriptor& out, Listing* listing = nullptr) {
    const std::string alone = dir.file("result.img");
    std::remove(alone.c_str());
    MakeSparse(alone, std::uint64_t{out.fs_size} * out.sector_size);
    CopyRange(disk, out.begin, alone, 0, out.fs_size, out.sector_size);
    std::string report;
    EXPECT_EQ(Fsck(alone, &report), 0) << report;
    EXPECT_NE(report.find("No corruptions found"), std::string::npos) << report;
    Listing l = ListVolume(alone);
    EXPECT_EQ(l.plain, src.manifest);
    const PartitionDescriptor now = FullCheck(alone, out.sector_size);
    const auto& was = src.checked;
    EXPECT_EQ(now.files, was.files);
    EXPECT_EQ(now.dirs, was.dirs);
    EXPECT_EQ(now.useful, was.useful);
    EXPECT_EQ(now.links_hard, was.links_hard);
    EXPECT_EQ(now.links_sym, was.links_sym);
    EXPECT_EQ(now.devs_blk, was.devs_blk);
    EXPECT_EQ(now.devs_char, was.devs_char);
    EXPECT_EQ(now.sockets, was.sockets);
    EXPECT_EQ(now.fifos, was.fifos);
    EXPECT_EQ(now.blocks, out.blocks);
    EXPECT_EQ(now.blocks_free, out.blocks_free);
    EXPECT_EQ(0, std::memcmp(now.label, out.label, sizeof now.label));
    EXPECT_EQ(0, std::memcmp(now.sernum, out.sernum, sizeof now.sernum));
    if (listing) *listing = std::move(l);
}

// A packed volume: the used blocks follow the reserved area from its first
// data block on, none stands on a bitmap position, and the first 64 KiB and
// the journal are zero (read from the disk: the checker writes a journal
// header of its own).
inline void ExpectPacked(const std::string& disk, const PartitionDescriptor& out, const Listing& l) {
    ASSERT_FALSE(l.blocks.empty());
    EXPECT_EQ(*std::min_element(l.blocks.begin(), l.blocks.end()), kFirstDataBlock);
    for (std::uint32_t b : l.blocks) EXPECT_NE(b % kBitmapSpan, 0u) << "block " << b;
    const auto head =
        ReadRange(disk, std::uint64_t{out.begin} * out.sector_size, std::size_t{kFirstDataBlock} * 4096);
    auto zero = [&](std::size_t from, std::size_t to) {
        return std::all_of(head.begin() + static_cast<std::ptrdiff_t>(from),
                           head.begin() + static_cast<std::ptrdiff_t>(to),
                           [](std::uint8_t c) { return c == 0; });
    };
    EXPECT_TRUE(zero(0, 65536)) << "first 64 KiB";
    EXPECT_TRUE(zero(18 * 4096, head.size())) << "journal";
}

}  // namespace resizer::reiserfs_test

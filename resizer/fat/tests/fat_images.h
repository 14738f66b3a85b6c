#pragma once
// Test fixtures for FAT volumes: images made at run time by mkfs.fat and
// mtools or by a small boot-sector writer, the figures fsck.fat and mdir
// print, and processors bound to an image the way the engine binds them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "resizer/fat/boot_sector.h"
#include "resizer/fat/fat_entries.h"
#include "resizer/fat/fs_fat16.h"
#include "resizer/fat/fs_fat32.h"
#include "resizer/processors.h"
#include "resizer/testsupport/failure.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/text_match.h"
#include "tools/testsupport/tool_path.h"

namespace fattest {

// Runs a program without a shell; mtools accepts the test's crafted geometries.
inline testsupport::command_result RunCommand(const std::vector<std::string>& argv) {
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    return testsupport::run_command(argv);
}

inline std::string RunOk(const std::vector<std::string>& argv) {
    testsupport::command_result r = RunCommand(argv);
    std::string line;
    for (const std::string& a : argv) line += a + " ";
    EXPECT_EQ(r.status, 0) << line << "\n" << r.out;
    return r.out;
}

inline uint64_t Number(const std::string& text, const std::string& pattern) {
    const auto m = testsupport::first_match(text, pattern);
    if (!m) {
        ADD_FAILURE() << "no match for " << pattern << " in\n" << text;
        return 0;
    }
    return std::stoull((*m)[1]);
}

// The figures of `fsck.fat -vn`.
struct FsckFigures {
    int status;
    uint64_t bytes_per_cluster, reserved, fats, entry_bits, bytes_per_fat, root_entries;
    uint64_t data_start, data_clusters, used_clusters;
    std::string output;
};

inline FsckFigures Fsck(const std::string& image) {
    testsupport::command_result r = RunCommand({"fsck.fat", "-vn", image});
    FsckFigures f{};
    f.status = r.status;
    f.output = r.out;
    const std::string& o = r.out;
    f.bytes_per_cluster = Number(o, R"((\d+) bytes per cluster)");
    f.reserved = Number(o, R"((\d+) reserved sector)");
    f.fats = Number(o, R"((\d+) FATs,)");
    f.entry_bits = Number(o, R"((\d+) bit entries)");
    f.bytes_per_fat = Number(o, R"((\d+) bytes per FAT)");
    if (f.entry_bits != 32) f.root_entries = Number(o, R"((\d+) root directory entries)");
    f.data_start = Number(o, R"(Data area starts at byte \d+ \(sector (\d+)\))");
    f.data_clusters = Number(o, R"((\d+) data clusters)");
    f.used_clusters = Number(o, R"((\d+)/\d+ clusters)");
    return f;
}

// "bytes free" and the serial number as mdir shows them.
struct MdirFigures {
    uint64_t bytes_free;
    uint32_t serial;
    std::string output;
};

inline MdirFigures Mdir(const std::string& image, const std::string& dir = "::") {
    MdirFigures m{};
    m.output = RunOk({"mdir", "-i", image, dir});
    if (const auto s = testsupport::first_match(m.output, R"(([\d ]+) bytes free)")) {
        std::string digits;
        for (char c : (*s)[1])
            if (c != ' ') digits += c;
        m.bytes_free = std::stoull(digits);
    }
    if (const auto s = testsupport::first_match(m.output, R"(Serial Number is ([0-9A-F]{4})-([0-9A-F]{4}))"))
        m.serial = static_cast<uint32_t>(std::stoul((*s)[1] + (*s)[2], nullptr, 16));
    return m;
}

inline void WriteFile(const std::string& path, uint64_t size, uint32_t seed) {
    std::ofstream out(path, std::ios::binary);
    std::string chunk(4096, '\0');
    for (uint64_t done = 0; done < size;) {
        for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>((done + i) * 31 + seed);
        size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - done));
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        done += n;
    }
}

// A small tree: nested directories, an empty file, files of a few clusters.
inline std::string MakeTree(const testsupport::temp_dir& dir) {
    std::string t = dir.file("tree");
    std::filesystem::create_directories(t + "/sub/deep");
    std::filesystem::create_directories(t + "/other");
    WriteFile(t + "/a.txt", 100, 1);
    WriteFile(t + "/b.bin", 5000, 2);
    WriteFile(t + "/empty", 0, 3);
    WriteFile(t + "/sub/c.txt", 9000, 4);
    WriteFile(t + "/sub/deep/d.bin", 70000, 5);
    WriteFile(t + "/other/e.bin", 1, 6);
    return t;
}

enum class Contents { Fresh, Tree, Full };

// mkfs.fat -F bits over a new image of the given size; with Tree the small
// tree is copied in, with Full also one file as large as the space left, whose
// chain crosses the first FAT chunk.
inline std::string MakeFatImage(const testsupport::temp_dir& dir, const std::string& name, int bits,
                                uint32_t kib, Contents contents) {
    std::string image = dir.file(name);
    RunOk({"mkfs.fat", "-F", std::to_string(bits), "-C", image, std::to_string(kib)});
    if (contents == Contents::Fresh) return image;
    std::string tree = MakeTree(dir);
    std::vector<std::string> copy = {"mcopy", "-s", "-i", image};
    for (const auto& entry : std::filesystem::directory_iterator(tree)) copy.push_back(entry.path().string());
    copy.push_back("::");
    RunOk(copy);
    if (contents == Contents::Full) {
        std::string big = dir.file(name + ".big");
        WriteFile(big, Mdir(image).bytes_free, 7);
        RunOk({"mcopy", "-i", image, big, "::big.bin"});
        std::remove(big.c_str());
    }
    return image;
}

// A FAT volume laid out by the test itself.
struct Layout {
    bool fat32 = false;
    uint32_t sectors = 0;  // volume size
    uint8_t cluster = 1;
    uint16_t reserved = 1;
    uint8_t fats = 2;
    uint16_t root_entries = 512;  // FAT12/16
    uint32_t fat_sectors = 1;
    uint32_t root_cluster = 2;  // FAT32
    uint16_t flags = 0;         // FAT32 extended flags
    const char* fs_type = "FAT16   ";
};

inline uint32_t DataStart(const Layout& l) {
    return l.reserved + l.fats * l.fat_sectors + (l.fat32 ? 0 : l.root_entries / 16);
}

inline uint32_t Clusters(const Layout& l) { return (l.sectors - DataStart(l)) / l.cluster; }

inline resizer::fat::FatWidth Width(const Layout& l) {
    return l.fat32 ? resizer::fat::FatWidth::Fat32 : resizer::fat::WidthForClusters(Clusters(l));
}

// The boot sector of a layout, as a formatter writes it.
inline std::vector<uint8_t> BootSector(const Layout& l) {
    using namespace resizer::fat;
    std::vector<uint8_t> sector(512, 0);
    BiosParameterBlock bpb{};
    const uint8_t jump[3] = {0xEB, 0x3C, 0x90};
    std::memcpy(bpb.jump, jump, 3);
    std::memcpy(bpb.oem_name, "TESTFMT ", 8);
    put_le16(bpb.bytes_per_sector, 512);
    bpb.sectors_per_cluster = l.cluster;
    put_le16(bpb.reserved_sectors, l.reserved);
    bpb.fat_count = l.fats;
    bpb.media = 0xF8;
    put_le16(bpb.sectors_per_track, 63);
    put_le16(bpb.heads, 16);
    if (l.sectors < 0x10000 && !l.fat32)
        put_le16(bpb.total_sectors16, static_cast<uint16_t>(l.sectors));
    else
        put_le32(bpb.total_sectors32, l.sectors);
    if (l.fat32) {
        Fat32BootSector bs{};
        bs.bpb = bpb;
        put_le32(bs.fat_sectors32, l.fat_sectors);
        put_le16(bs.extended_flags, l.flags);
        put_le32(bs.root_cluster, l.root_cluster);
        put_le16(bs.fsinfo_sector, 1);
        bs.drive_number = 0x80;
        bs.extended_signature = 0x29;
        put_le32(bs.serial, 0x12345678);
        std::memcpy(bs.label, "NO NAME    ", 11);
        std::memcpy(bs.fs_type, "FAT32   ", 8);
        put_le16(bs.signature, kBootSignature);
        std::memcpy(sector.data(), &bs, 512);
    } else {
        Fat16BootSector bs{};
        bs.bpb = bpb;
        put_le16(bs.bpb.root_entries, l.root_entries);
        put_le16(bs.bpb.fat_sectors16, static_cast<uint16_t>(l.fat_sectors));
        bs.drive_number = 0x80;
        bs.extended_signature = 0x29;
        put_le32(bs.serial, 0x12345678);
        std::memcpy(bs.label, "NO NAME    ", 11);
        std::memcpy(bs.fs_type, l.fs_type, 8);
        put_le16(bs.signature, kBootSignature);
        std::memcpy(sector.data(), &bs, 512);
    }
    return sector;
}

inline void WriteAt(const std::string& image, uint64_t offset, const void* data, size_t size) {
    std::fstream f(image, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    ASSERT_TRUE(f.good()) << image;
}

inline std::vector<uint8_t> ReadAt(const std::string& image, uint64_t offset, size_t size) {
    std::vector<uint8_t> data(size);
    std::ifstream f(image, std::ios::binary);
    f.seekg(static_cast<std::streamoff>(offset));
    f.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size));
    return data;
}

// Raw FAT entries of one copy: entries[i] is entry i, written in every copy.
inline void WriteFatEntries(const std::string& image, const Layout& l,
                            const std::vector<std::pair<uint32_t, uint32_t>>& entries, int only_copy = -1) {
    std::vector<uint8_t> table(size_t{l.fat_sectors} * 512 + 2, 0);
    for (auto [i, v] : entries) resizer::fat::PutFatEntry(Width(l), table.data(), i, v);
    for (uint32_t c = 0; c < l.fats; ++c)
        if (only_copy < 0 || c == static_cast<uint32_t>(only_copy))
            WriteAt(image, (l.reserved + uint64_t{c} * l.fat_sectors) * 512, table.data(),
                    size_t{l.fat_sectors} * 512);
}

// A new image holding the layout's boot sector, FAT entries 0 and 1 (and the
// FAT32 root cluster's end mark) and an empty root.
inline std::string MakeLayoutImage(const testsupport::temp_dir& dir, const std::string& name, const Layout& l,
                                   std::vector<std::pair<uint32_t, uint32_t>> entries = {}) {
    std::string image = dir.file(name);
    testsupport::image_disk::create(image, l.sectors);
    std::vector<uint8_t> boot = BootSector(l);
    WriteAt(image, 0, boot.data(), boot.size());
    // The test's own entries come last and may replace these.
    entries.insert(entries.begin(), {{0, 0xFFFFFFF8}, {1, 0xFFFFFFFF}});
    if (l.fat32) entries.insert(entries.begin() + 2, {l.root_cluster, resizer::fat::kEndOfChain});
    WriteFatEntries(image, l, entries);
    return image;
}

// A processor of type P bound to [begin, begin + size) of a disk as the
// engine binds the one it opens.
template <class P>
std::unique_ptr<P> Bind(simpledisk& disk, uint32_t begin, uint32_t size) {
    auto p = std::make_unique<P>();
    p->Init(&disk, 0, begin, size, nullptr, nullptr, nullptr);
    return p;
}

// The processor of a FAT width (12, 16 or 32 bits) over [begin, begin + size).
inline std::unique_ptr<resizer::FATProcessor> BindKind(int bits, simpledisk& disk, uint32_t begin,
                                                       uint32_t size) {
    if (bits == 32) return Bind<resizer::FAT32Processor>(disk, begin, size);
    return Bind<resizer::FAT16Processor>(disk, begin, size);
}

// The processor of a FAT width over a whole image, opened.
inline std::unique_ptr<resizer::FATProcessor> OpenKind(int bits, testsupport::image_disk& disk) {
    auto p = BindKind(bits, disk, 0, static_cast<uint32_t>(disk.sectors()));
    p->Open();
    return p;
}

// Sizes of the mkfs.fat fixtures: 2 MiB FAT12, 64 MiB FAT16, 300 MiB FAT32.
inline uint32_t FixtureKiB(int bits) { return bits == 12 ? 2048 : bits == 16 ? 65536 : 307200; }

// The text of the engine error a call throws, or "no error".
inline std::string ErrorText(const std::function<void()>& call) {
    const resizer::EngineMessage* m = resizer::testing::FailureOf(call);
    return m ? m->text : "no error";
}

// Tables set by the test, without a disk: successor (cluster index, or an
// internal marker) of every used cluster index.
inline void SetTables(resizer::FATProcessor& p, uint32_t clusters,
                      const std::vector<std::pair<uint32_t, int32_t>>& successors) {
    p.blocks = clusters;
    p.used.Resize(clusters);
    for (auto [index, next] : successors) p.used.Set(index);
    p.used_index = std::make_unique<resizer::RankIndex>(p.used);
    p.used_count = p.used_index->total();
    p.blocks_free = clusters - p.used_count;
    p.fat.Resize(p.used_count, p.used_count + 2);
    for (auto [index, next] : successors)
        p.SetFatValue(
            p.used_index->rank(index),
            next >= 0 ? static_cast<int32_t>(p.used_index->rank(static_cast<uint32_t>(next))) : next);
    p.visited.Resize(p.used_count);
}

// The processors the engine tries on a FAT volume.
inline void RegisterKinds() {
    resizer::RegisterNoFSProcessor();
    resizer::RegisterFAT16Processor();
    resizer::RegisterFAT32Processor();
}

// A descriptor of [begin, begin + size) of a disk, as the model hands one in.
inline resizer::PartitionDescriptor Volume(simpledisk* disk, uint32_t begin, uint32_t size,
                                           resizer::FileSystemKind kind = 0) {
    resizer::PartitionDescriptor d;
    d.drive = disk;
    d.sector_size = 512;
    d.begin = begin;
    d.size = size;
    d.fs = kind;
    return d;
}

// A sparse image of the given size in bytes.
inline std::string SparseImage(const testsupport::temp_dir& dir, const std::string& name, uint64_t bytes) {
    std::string image = dir.file(name);
    { std::ofstream create(image, std::ios::binary); }
    std::filesystem::resize_file(image, bytes);
    return image;
}

// Runs fsctl with the arguments; its key=value lines.
inline std::map<std::string, std::string> Fsctl(const std::vector<std::string>& args, int* status = nullptr) {
    std::vector<std::string> argv = {testsupport::tool_path("fsctl")};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::command_result r = RunCommand(argv);
    if (status) *status = r.status;
    std::map<std::string, std::string> fields;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (auto eq = line.find('='); eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    return fields;
}

inline uint64_t Field(std::map<std::string, std::string>& f, const std::string& name) {
    return std::stoull(f[name]);
}

}  // namespace fattest

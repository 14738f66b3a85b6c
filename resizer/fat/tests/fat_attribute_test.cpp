// Directory entries whose attribute byte carries the volume-label bit beside
// others. fsck.fat takes an entry with the directory bit for a directory and
// one that names a cluster for a file, so their chains are the volume's data:
// the check must follow them and a copy must carry them, judged by fsck.fat
// on both sides and by the files themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resizer/fat/tests/fat_images.h"
#include "tools/testsupport/long_tests.h"

namespace {

using namespace fattest;
namespace fs = std::filesystem;

// Offsets of every 32-byte-aligned directory entry of the image with this
// short name; the test's names occur nowhere else.
std::vector<uint64_t> FindEntries(const std::string& image, const char* name11) {
    std::vector<uint64_t> found;
    // A MiB at a time: the image is searched many times per test, and a
    // buffer of its whole size, cleared and filled each time, costs more
    // than the search.
    std::ifstream f(image, std::ios::binary);
    std::vector<uint8_t> chunk(1u << 20);
    for (uint64_t base = 0; f; base += chunk.size()) {
        f.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
        const uint64_t n = static_cast<uint64_t>(f.gcount());
        for (uint64_t at = 0; at + 32 <= n; at += 32)
            if (std::memcmp(chunk.data() + at, name11, 11) == 0) found.push_back(base + at);
    }
    return found;
}

void SetAttribute(const std::string& image, const char* name11, uint8_t attribute) {
    const std::vector<uint64_t> at = FindEntries(image, name11);
    ASSERT_EQ(at.size(), 1u) << name11;
    WriteAt(image, at[0] + 11, &attribute, 1);
}

// The paths fsck.fat checks, in its own spelling.
std::set<std::string> CheckedPaths(const std::string& image) {
    testsupport::command_result r = RunCommand({"fsck.fat", "-n", "-l", image});
    std::set<std::string> paths;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Checking file ", 0) == 0) paths.insert(line.substr(14));
    return paths;
}

// The tree as files, after the test's attributes are put back to plain ones
// (readers that honour the label bit would hide these entries).
std::string Extract(const testsupport::temp_dir& dir, const std::string& image, const std::string& name) {
    const std::string plain = dir.file(name + ".img");
    RunOk({"cp", "--sparse=always", image, plain});
    SetAttribute(plain, "INNERDIR   ", 0x10);
    SetAttribute(plain, "HIDDEN  BIN", 0x20);
    const std::string out = dir.file(name);
    fs::create_directories(out);
    RunOk({"mcopy", "-s", "-n", "-i", plain, "::", out});
    return out;
}

TEST(FatLabelBit, EntriesWithTheLabelBitKeepTheirChains) {
    for (int bits : {12, 16, 32}) {
        // FAT16 walks its subdirectories as FAT12 does: `make test` leaves
        // it to `make test-long` and keeps FAT12 and FAT32 (whose entries
        // also hold the high cluster word).
        if (bits == 16 && !testsupport::long_tests_enabled()) continue;
        SCOPED_TRACE(bits);
        testsupport::temp_dir dir;
        const uint32_t kib = bits == 12 ? 2048 : bits == 16 ? 16384 : 40960;
        const std::string src = dir.file("src.img");
        std::vector<std::string> mkfs = {"mkfs.fat", "-F", std::to_string(bits), "-n", "VOLNAME",
                                         "-C",       src,  std::to_string(kib)};
        if (bits == 32) mkfs.insert(mkfs.begin() + 1, {"-s", "1"});
        RunOk(mkfs);
        const std::string tree = dir.file("tree");
        fs::create_directories(tree + "/sub/innerdir/deeper");
        WriteFile(tree + "/top.txt", 3000, 1);
        WriteFile(tree + "/sub/innerdir/deep.bin", 20000, 2);
        WriteFile(tree + "/sub/innerdir/deeper/last.txt", 700, 3);
        WriteFile(tree + "/sub/hidden.bin", 9000, 4);
        WriteFile(tree + "/sub/after.bin", 12000, 5);
        RunOk({"mcopy", "-s", "-i", src, tree + "/top.txt", tree + "/sub", "::"});
        SetAttribute(src, "INNERDIR   ", 0x18);
        SetAttribute(src, "HIDDEN  BIN", 0x28);
        // A label-like entry without a cluster in the subdirectory, in the
        // free slot after its last entry.
        {
            uint64_t at = FindEntries(src, "HIDDEN  BIN").at(0);
            while (ReadAt(src, at, 1)[0] != 0) at += 32;
            std::vector<uint8_t> entry(32, 0);
            std::memcpy(entry.data(), "LIKELABEL  ", 11);
            entry[11] = 0x08;
            WriteAt(src, at, entry.data(), entry.size());
        }
        ASSERT_EQ(RunCommand({"fsck.fat", "-n", src}).status, 0) << Fsck(src).output;
        const std::set<std::string> paths = CheckedPaths(src);
        ASSERT_TRUE(paths.count("/SUB/INNERDIR/DEEPER/LAST.TXT")) << Fsck(src).output;
        const std::string reference = Extract(dir, src, "reference");

        // The check counts them as the plain tree's check does.
        int status = -1;
        auto check = Fsctl({"check", src}, &status);
        ASSERT_EQ(status, 0) << check["message"];
        const std::string plain = dir.file("plain.img");
        RunOk({"cp", "--sparse=always", src, plain});
        SetAttribute(plain, "INNERDIR   ", 0x10);
        SetAttribute(plain, "HIDDEN  BIN", 0x20);
        auto plain_check = Fsctl({"check", plain}, &status);
        for (const char* field : {"files", "dirs", "useful", "blocks_free"})
            EXPECT_EQ(check[field], plain_check[field]) << field;
        EXPECT_EQ(Field(check, "dirs"), 4u);  // the root, SUB, INNERDIR, DEEPER

        struct {
            const char* what;
            std::vector<std::string> options;
        } copies[] = {
            {"equal size", {}},
            {"smaller", {"--size", std::to_string(kib * 2 * 7 / 8)}},
        };
        for (const auto& c : copies) {
            SCOPED_TRACE(c.what);
            const std::string dst = dir.file("dst.img");
            fs::remove(dst);
            std::vector<std::string> args = {"copy", src, dst};
            args.insert(args.end(), c.options.begin(), c.options.end());
            auto out = Fsctl(args, &status);
            ASSERT_EQ(status, 0) << out["message"];
            const FsckFigures f = Fsck(dst);
            EXPECT_EQ(f.status, 0) << f.output;
            EXPECT_EQ(CheckedPaths(dst), paths);
            // The entries keep their attributes; the label-like one is
            // carried as it was.
            EXPECT_EQ(ReadAt(dst, FindEntries(dst, "INNERDIR   ").at(0) + 11, 1)[0], 0x18);
            EXPECT_EQ(ReadAt(dst, FindEntries(dst, "HIDDEN  BIN").at(0) + 11, 1)[0], 0x28);
            const std::vector<uint64_t> like = FindEntries(dst, "LIKELABEL  ");
            ASSERT_EQ(like.size(), 1u);
            const std::vector<uint8_t> entry = ReadAt(dst, like[0], 32);
            EXPECT_EQ(entry[11], 0x08);
            EXPECT_EQ(le16(entry.data() + 20) | le16(entry.data() + 26) | le32(entry.data() + 28), 0u);
            // The root's own label is still the volume's label.
            EXPECT_NE(RunOk({"mlabel", "-s", "-i", dst, "::"}).find("VOLNAME"), std::string::npos);
            const std::string copied =
                Extract(dir, dst, std::string("copied-") + (c.options.empty() ? "equal" : "small"));
            EXPECT_EQ(RunCommand({"diff", "-r", reference, copied}).status, 0);
        }
    }
}

// On FAT12 and FAT16 the high cluster word is no cluster field: a label
// entry that carries a value there is still the volume's label, and the new
// boot sector must carry it too (fsck.fat compares the two).
TEST(FatLabelBit, LabelWithAHighWordStaysTheLabel) {
    for (int bits : {12, 16}) {
        // Both widths read the label alike; FAT16 runs under `make test-long`.
        if (bits == 16 && !testsupport::long_tests_enabled()) continue;
        SCOPED_TRACE(bits);
        testsupport::temp_dir dir;
        const std::string src = dir.file("src.img");
        RunOk({"mkfs.fat", "-F", std::to_string(bits), "-n", "SEEDP1", "-C", src,
               bits == 12 ? "2048" : "16384"});
        WriteFile(dir.file("a.bin"), 5000, 1);
        RunOk({"mcopy", "-i", src, dir.file("a.bin"), "::A.BIN"});
        const std::vector<uint64_t> label = FindEntries(src, "SEEDP1     ");
        ASSERT_EQ(label.size(), 1u);
        const uint8_t high[2] = {0x00, 0x80};
        WriteAt(src, label[0] + 20, high, 2);
        ASSERT_EQ(RunCommand({"fsck.fat", "-n", src}).status, 0) << Fsck(src).output;

        const std::string dst = dir.file("dst.img");
        int status = -1;
        auto out = Fsctl({"copy", src, dst, "--size", bits == 12 ? "5000" : "36000"}, &status);
        ASSERT_EQ(status, 0) << out["message"];
        EXPECT_EQ(Fsck(dst).status, 0) << Fsck(dst).output;
        EXPECT_EQ(out["label"], "SEEDP1");
        EXPECT_NE(RunOk({"mlabel", "-s", "-i", dst, "::"}).find("SEEDP1"), std::string::npos);
    }
}

}  // namespace

// fsctl on images made here, judged by cmp, the disk counters and the
// file systems' own tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "resizer/testsupport/file_bytes.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace {

using testsupport::run_command;

std::string Tool() { return testsupport::tool_path("fsctl"); }

// Takes the arguments by value, since the program's path is put in front of them; callers pass
// only what follows the program name.
testsupport::command_result Fsctl(std::vector<std::string> args) {
    args.insert(args.begin(), Tool());
    return run_command(args);
}

std::vector<std::uint8_t> Bytes(const std::string& path) { return resizer::testing::FileBytes(path); }

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary: it truncates the file, and closes it at the end of the statement,
    // so the bytes are written out before fsctl opens the image.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Bytes that differ per sector and per position, never zero.
std::vector<std::uint8_t> Pattern(std::size_t bytes, std::uint8_t salt) {
    // The remainder of 255 plus 1 keeps each byte within 1 to 255, so a zero found later was
    // written by fsctl. With salt 1, byte 0 is 2, and byte 512, the first of sector 1, is (29 + 6
    // + 1) + 1 = 37.
    std::vector<std::uint8_t> out(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(((i / 512) * 29 + i % 253 + salt) % 255 + 1);
    return out;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Sectors (of `sector` bytes) in which two images differ.
std::vector<std::size_t> ChangedSectors(const std::vector<std::uint8_t>& a,
                                        const std::vector<std::uint8_t>& b, std::size_t sector) {
    // `b` must be at least as long as `a`, and `a` a whole number of sectors, or the comparison
    // would run past the end.
    std::vector<std::size_t> out;
    for (std::size_t s = 0; s * sector < a.size(); ++s)
        if (!std::equal(a.begin() + s * sector, a.begin() + (s + 1) * sector, b.begin() + s * sector))
            out.push_back(s);
    return out;
}

// Each test gets its own directory. `dir` must stay declared before the two paths, because members
// are initialised in that order and the paths are built from it. The images do not exist until a
// test writes them.
struct FsctlTest : ::testing::Test {
    testsupport::temp_dir dir;
    std::string a = dir.file("a.img"), b = dir.file("b.img");
};

// Regions are written as path@start+count in sectors. Each successful copy is compared byte for
// byte, and each refusal one sector short of fitting shows where the limit lies.
TEST_F(FsctlTest, RawCopiesBetweenImagesAndSectorSizes) {
    Write(a, Pattern(1001 * 512, 1));
    Write(b, Pattern(2000 * 512, 2));
    const auto a0 = Bytes(a);
    const auto b0 = Bytes(b);

    auto r = Fsctl({"copy", a + "@0+1000", b + "@0+2000", "--kind", "none"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "fs_size=1000\n")) << r.out;
    auto b1 = Bytes(b);
    EXPECT_TRUE(std::equal(a0.begin(), a0.begin() + 1000 * 512, b1.begin()));
    // The destination region spans 2000 sectors but the data fills only 1000, and the rest must
    // keep its old bytes.
    EXPECT_TRUE(std::equal(b0.begin() + 1000 * 512, b0.end(), b1.begin() + 1000 * 512));

    // One sector short for 1000 sectors of data: refused, with the destination still as the first
    // copy left it.
    r = Fsctl({"copy", a + "@0+1000", b + "@0+999", "--kind", "none"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.out, "message=8 Resize impossible")) << r.out;
    EXPECT_EQ(Bytes(b), b1);

    // 1001 sectors of 512 bytes into 2048-byte sectors: 251, the last with
    // one sector of data and three of zeros.
    const std::string big = dir.file("big.img");
    r = Fsctl({"copy", a, big, "--kind", "none", "--dst-sector-size", "2048", "--size", "300"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "fs_size=251\n")) << r.out;
    auto packed = Bytes(big);
    // --size counts sectors of the destination's size, so the new image is 300 * 2048 bytes
    // although the data ends in sector 251.
    ASSERT_EQ(packed.size(), 300u * 2048);
    EXPECT_TRUE(std::equal(a0.begin(), a0.end(), packed.begin()));
    EXPECT_TRUE(
        std::all_of(packed.begin() + 1001 * 512, packed.begin() + 251 * 2048, [](auto c) { return c == 0; }));

    // And back: four sectors per source sector; too small a destination fails.
    const std::string back = dir.file("back.img");
    // 251 sectors of 2048 bytes need 251 * 4 = 1004 sectors of 512, so 1004 just fits and 1003,
    // tried below, does not.
    r = Fsctl({"copy", big + "@0+251", back, "--sector-size", "2048", "--dst-sector-size", "512", "--kind",
               "none", "--size", "1004"});
    ASSERT_EQ(r.status, 0) << r.out;
    auto unpacked = Bytes(back);
    EXPECT_TRUE(std::equal(unpacked.begin(), unpacked.end(), packed.begin()));
    r = Fsctl({"copy", big + "@0+251", back + "@0+1003", "--sector-size", "2048", "--dst-sector-size", "512",
               "--kind", "none"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.out, "Resize impossible"));

    // A block size is refused for kind none, with the format message and not the resize one.
    r = Fsctl({"copy", a, b, "--kind", "none", "--block", "2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.out, "message=7 Format impossible")) << r.out;
}

// The region of 40960 sectors is longer than any of the shifts, so source and destination overlap
// in each row. A move that wrote over source sectors before reading them would show up in the
// comparison.
TEST_F(FsctlTest, RawMovesInsideOneImage) {
    const std::size_t sectors = 20 * 2048;  // 20 MiB
    Write(a, Pattern((sectors + 20000) * 512, 3));
    // The rows form a chain, each starting where the one before left the data: up by 10, up by
    // 8193, then back down by 10. Their order therefore matters. The highest end, 8303 + 40960 =
    // 49263, stays inside the image's 60960 sectors.
    const struct { std::size_t from, to; } rows[] = {{100, 110}, {110, 110 + 8193}, {8303, 8293}};
    for (const auto& row : rows) {
        // Read again for each row, as the previous move changed the image.
        const auto before = Bytes(a);
        // The same image spelt two ways is one disk: an in-place move.
        auto r = Fsctl({"copy", a + "@" + std::to_string(row.from) + "+" + std::to_string(sectors),
                        dir.path() + "/./a.img@" + std::to_string(row.to) + "+" + std::to_string(sectors),
                        "--kind", "none"});
        ASSERT_EQ(r.status, 0) << r.out;
        const auto after = Bytes(a);
        EXPECT_TRUE(std::equal(before.begin() + row.from * 512, before.begin() + (row.from + sectors) * 512,
                               after.begin() + row.to * 512))
            << row.from << "->" << row.to;
        // Bounds of the two regions taken together; nothing outside may change. In the first row
        // these are sectors 100 and 110 + 40960 = 41070.
        const std::size_t low = std::min(row.from, row.to) * 512,
                          high = (std::max(row.from, row.to) + sectors) * 512;
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + low, after.begin()));
        EXPECT_TRUE(std::equal(before.begin() + high, before.end(), after.begin() + high));
    }
}

// A FAT volume moved raw from sector 0 to 4096: its boot sector (and
// FAT32's copy of it) gets the disk's geometry and its new hidden-sector
// count, and nothing else changes.
TEST_F(FsctlTest, RawMoveOfAFatVolumeKeepsItsBootSectorRight) {
    // The expected hidden count is the new start less --hidden-base: 4096 - 0 = 4096, or 4096 -
    // 2048 = 2048. A null `hidden` marks the row whose source is declared as kind none, where the
    // boot sector must move unaltered.
    const struct {
        const char* fat;
        const char* kind;
        const char* hidden_base;
        const char* hidden;
    } rows[] = {
        {"16", "fat16", "0", "4096 hidden sectors"},
        {"32", "fat32", "0", "4096 hidden sectors"},
        {"16", "fat16", "2048", "2048 hidden sectors"},
        {"16", "none", "0", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.fat) + " " + row.kind + " " + row.hidden_base);
        const std::string vol = dir.file("vol.img");
        // The name is used again by each row, and mkfs.fat -C will not create a file that already
        // exists.
        std::remove(vol.c_str());
        // The size is in blocks of 1024 bytes, so 40000 makes the 80000 sectors used below.
        auto mk = run_command({"mkfs.fat", "-F", row.fat, "-C", vol, "40000"});
        if (mk.status != 0) GTEST_SKIP() << "mkfs.fat unavailable";
        const auto original = Bytes(vol);
        std::vector<std::uint8_t> disk(original);
        // The volume sits at the start with 4096 zero sectors after it, just enough room for the
        // move. The regions overlap.
        disk.resize((4096 + 80000) * 512, 0);
        Write(a, disk);
        // --kind none asks for a raw copy, while --source-kind tells fsctl what the moved volume
        // is; only the latter varies between the rows.
        auto r = Fsctl({"copy", a + "@0+80000", a + "@4096+80000", "--kind", "none", "--source-kind",
                        row.kind, "--hidden-base", row.hidden_base});
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string cut = dir.file("cut.img");
        // Cuts the moved volume into a file of its own, so that fsck.fat can read it from offset
        // 0. The iflag makes skip and count bytes, which leaves the block size free to be large.
        ASSERT_EQ(
            run_command({"dd", "if=" + a, "of=" + cut, "bs=64K", "iflag=skip_bytes,count_bytes",
                         "skip=" + std::to_string(4096 * 512), "count=" + std::to_string(80000 * 512),
                         "status=none"})
                .status,
            0);
        auto moved = Bytes(cut);
        ASSERT_EQ(moved.size(), original.size());
        // Compared a page at a time, byte by byte only where a page differs.
        std::vector<std::size_t> differing;
        for (std::size_t page = 0; page < moved.size(); page += 4096) {
            const std::size_t n = std::min<std::size_t>(4096, moved.size() - page);
            if (std::memcmp(moved.data() + page, original.data() + page, n) == 0) continue;
            for (std::size_t i = page; i < page + n; ++i)
                if (moved[i] != original[i]) differing.push_back(i);
        }
        // FAT32's copy of the boot sector (sector 6) takes the same fields.
        const bool fat32 = std::string(row.fat) == "32" && row.hidden;
        // Bytes 24 to 31 of a FAT boot sector hold the sectors per track, the heads and the
        // hidden-sector count. In the copy at sector 6 the same fields are at 3096 to 3103.
        for (std::size_t i : differing)
            EXPECT_TRUE((i >= 24 && i < 32) || (fat32 && i >= 6 * 512 + 24 && i < 6 * 512 + 32)) << "byte " << i;
        auto fsck = run_command({"fsck.fat", "-vn", cut});
        // Declared as kind none, the volume must arrive identical, so there is no new geometry to
        // look for in fsck.fat's output.
        if (!row.hidden) {
            EXPECT_TRUE(differing.empty());
            continue;
        }
        EXPECT_TRUE(Has(fsck.out, "63 sectors/track, 16 heads")) << fsck.out;
        EXPECT_TRUE(Has(fsck.out, row.hidden)) << fsck.out;
        EXPECT_EQ(fsck.status, 0) << fsck.out;
    }
}

// Each row makes a real file system, formats it as none and checks two things: that blkid no
// longer recognises it, and that only the sectors meant to be erased have changed.
TEST_F(FsctlTest, FormatAsNoneErasesEverySignature) {
    const struct {
        const char* name;
        std::vector<std::string> make;
        std::size_t mib;
        std::string sector;
        // 136 sectors of 512 bytes and 34 of 2048 are the same 69632 bytes, so the erased head is
        // a fixed length in bytes here. The minimal row expects sector 0 alone.
        std::size_t head;  // sectors erased at the start
        bool minimal;
    } rows[] = {
        {"fat", {"mkfs.fat", "-F", "16", "IMG"}, 20, "512", 136, false},
        {"ext2", {"mke2fs", "-q", "-F", "IMG"}, 20, "512", 136, false},
        {"ntfs", {"mkntfs", "-F", "-Q", "-q", "IMG"}, 20, "512", 136, false},
        {"reiserfs", {"mkreiserfs", "-f", "-q", "IMG"}, 40, "512", 136, false},
        {"swap", {"mkswap", "IMG"}, 20, "512", 136, false},
        {"ext2 in 2048-byte sectors", {"mke2fs", "-q", "-F", "-b", "2048", "IMG"}, 20, "2048", 34, false},
        {"minimal", {"mke2fs", "-q", "-F", "IMG"}, 20, "512", 1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string img = dir.file("fmt.img");
        // Removed first so that truncate makes a new, all-zero image without traces of the
        // previous row's file system.
        std::remove(img.c_str());
        ASSERT_EQ(run_command({"truncate", "-s", std::to_string(row.mib) + "M", img}).status, 0);
        std::vector<std::string> make = row.make;
        for (auto& arg : make)
            if (arg == "IMG") arg = img;
        // The skip leaves the whole test, so a missing tool also ends the rows after it and the
        // region check at the end.
        if (run_command(make).status != 0) GTEST_SKIP() << make[0] << " unavailable";
        // Shows that blkid does find a signature beforehand; without this, its status 2 after the
        // format would prove nothing.
        ASSERT_EQ(run_command({"blkid", "-p", img}).status, 0);
        const auto before = Bytes(img);
        std::vector<std::string> args = {"format", img, "--kind", "none", "--sector-size", row.sector};
        if (row.minimal) args.push_back("--minimal");
        auto r = Fsctl(args);
        ASSERT_EQ(r.status, 0) << r.out;
        // A minimal format leaves the ext2 superblock at byte 1024 in place, so blkid is not asked
        // to find nothing.
        if (!row.minimal) {
            EXPECT_EQ(run_command({"blkid", "-p", img}).status, 2);
        }
        const std::size_t size = std::stoul(row.sector);
        // The volume's last sector may be erased as well, except by a minimal format. In 20 MiB of
        // 512-byte sectors it is number 40959.
        const std::size_t last = before.size() / size - 1;
        const auto after = Bytes(img);
        // Sets the limit on what may change; the loop after it demands that the head really is
        // zero, including sectors that were zero already.
        for (std::size_t s : ChangedSectors(before, after, size))
            EXPECT_TRUE(s < row.head || (!row.minimal && s == last)) << "sector " << s;
        for (std::size_t s = 0; s < row.head; ++s)
            ASSERT_TRUE(std::all_of(after.begin() + s * size, after.begin() + (s + 1) * size,
                                    [](auto c) { return c == 0; }));
    }
    // A region of 100 sectors is zero throughout.
    Write(a, Pattern(300 * 512, 4));
    // The region is shorter than the 136-sector head, so the erase has to stop at its end. The
    // pattern holds no zeros, so a single one from sector 200 on would mean an overrun.
    ASSERT_EQ(Fsctl({"format", a + "@100+100", "--kind", "none"}).status, 0);
    const auto region = Bytes(a);
    EXPECT_TRUE(
        std::all_of(region.begin() + 100 * 512, region.begin() + 200 * 512, [](auto c) { return c == 0; }));
    EXPECT_TRUE(std::none_of(region.begin() + 200 * 512, region.end(), [](auto c) { return c == 0; }));
}

// Status 1 goes with an operation that the engine refused, and status 2 with a command line or
// image that fsctl turned down itself. The image must come through all of it unchanged.
TEST_F(FsctlTest, ExitStatusesAndRawInfo) {
    Write(a, Pattern(64 * 512, 5));
    const auto before = Bytes(a);
    auto r = Fsctl({"label", a, "NAME"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.out, "message=9 Unable to set volume label")) << r.out;
    EXPECT_EQ(Bytes(a), before);

    r = Fsctl({"info", a});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Has(r.out, "kind=none\n")) << r.out;
    // With no file system recognised, the whole image counts as the volume and all of it as used.
    EXPECT_TRUE(Has(r.out, "fs_size=64\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "used=64\n")) << r.out;
    EXPECT_FALSE(Has(r.out, "message="));
    r = Fsctl({"check", a + "@4+10", "--kind", "none"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Has(r.out, "check=1\n")) << r.out;

    // A label longer than the kind holds is refused before anything is written.
    const std::string fat = dir.file("fat.img");
    // FAT labels hold 11 characters and this one has 12. The step is passed over when mkfs.fat
    // cannot make the image.
    if (run_command({"mkfs.fat", "-F", "16", "-C", fat, "20000"}).status == 0) {
        const auto fat_before = Bytes(fat);
        EXPECT_EQ(Fsctl({"label", fat, "TWELVE-CHARS"}).status, 2);
        EXPECT_EQ(Bytes(fat), fat_before);
    }

    // In order: no command, an unknown one, no image, an unknown kind, a copy without a
    // destination, a start at sector 70 of a 64-sector image, a file that does not exist, and a
    // format without a kind.
    for (std::vector<std::string> bad :
         std::vector<std::vector<std::string>>{{},
                                               {"nonsense"},
                                               {"info"},
                                               {"info", a, "--kind", "xfs"},
                                               {"copy", a},
                                               {"info", a + "@70"},
                                               {"info", dir.file("missing.img")},
                                               {"format", a}}) {
        EXPECT_EQ(Fsctl(bad).status, 2) << (bad.empty() ? "" : bad[0]);
    }
    EXPECT_EQ(Bytes(a), before);
}

}  // namespace

namespace {

std::uint64_t Figure(const std::string& out, const std::string& name) {
    // The newline in front makes the whole name match, so "files" is not found inside a longer
    // name; a figure on the very first line would not be found either. The 2 added below steps
    // over that newline and the equals sign.
    const auto at = out.find("\n" + name + "=");
    // The largest value stands for a missing figure, so that it cannot pass for a count of 0.
    if (at == std::string::npos) return ~0ull;
    return std::stoull(out.substr(at + name.size() + 2));
}

// A shell line's standard error and exit status, as "status\nerr".
testsupport::command_result Stderr(const std::string& line) {
    // The order of redirections matters: standard error takes over the captured output first, and
    // only then is standard output discarded. The text arrives in `out`, with an exit=N line after
    // it. PIPESTATUS needs bash, not a plain sh.
    return run_command({"bash", "-c", line + " 2>&1 >/dev/null; echo \"exit=${PIPESTATUS[0]}\""});
}

TEST_F(FsctlTest, HelpListsEveryCommand) {
    for (const char* flag : {"--help", "-h"}) {
        auto r = Fsctl({flag});
        EXPECT_EQ(r.status, 0) << flag;
        for (const char* part :
             {"info", "check", "copy", "format", "label", "--snapshot", "--quiet", "fat32", "Exit status"})
            EXPECT_TRUE(Has(r.out, part)) << flag << " lacks " << part;
    }
}

// info and check count the files and directories of a populated volume as
// mtools lists them: a quick check must not count deeper directories as
// files.
TEST_F(FsctlTest, InfoAndCheckCountTheTreeAsMtools) {
    const std::string tree = dir.file("tree");
    // Each of d1 to d3 gets 25 files of 700 to 17500 bytes, 25 small ones two levels further down
    // and an empty one, which makes 51. With top.txt that is 3 * 51 + 1 = 154 files.
    ASSERT_EQ(run_command({"bash", "-c",
                           "set -e; cd '" + dir.path() +
                               "'; for d in 1 2 3; do mkdir -p \"tree/d$d/sub/deeper\"; "
                               "for f in $(seq 25); do head -c $((f * 700)) /dev/urandom >\"tree/d$d/f$f\"; "
                               "echo $f >\"tree/d$d/sub/deeper/n$f\"; done; : >\"tree/d$d/sub/empty\"; done; "
                               "echo top >tree/top.txt"})
                  .status,
              0);
    for (const char* bits : {"16", "32"}) {
        SCOPED_TRACE(bits);
        const std::string vol = dir.file(std::string("fat") + bits + ".img");
        ASSERT_EQ(run_command({"mkfs.fat", "-F", bits, "-C", vol, "80000"}).status, 0);
        ASSERT_EQ(run_command({"env", "MTOOLS_SKIP_CHECK=1", "mcopy", "-s", "-i", vol, tree + "/d1",
                               tree + "/d2", tree + "/d3", tree + "/top.txt", "::"})
                      .status,
                  0);
        auto list = run_command({"env", "MTOOLS_SKIP_CHECK=1", "mdir", "-/", "-b", "-a", "-i", vol, "::"});
        ASSERT_EQ(list.status, 0);
        // mdir does not list the root itself, so the directory count starts at 1. In its bare
        // listing a trailing slash marks a directory.
        std::uint64_t files = 0, dirs = 1;  // the root
        std::istringstream lines(list.out);
        for (std::string l; std::getline(lines, l);)
            if (!l.empty()) ++(l.back() == '/' ? dirs : files);
        // Checks the listing against the tree built above, 154 files and 1 + 3 * 3 = 10
        // directories, before fsctl is measured against it.
        EXPECT_EQ(files, 3u * 51 + 1);
        EXPECT_EQ(dirs, 1u + 3 * 3);
        auto info = Fsctl({"info", vol});
        auto check = Fsctl({"check", vol});
        ASSERT_EQ(info.status, 0) << info.out;
        ASSERT_EQ(check.status, 0) << check.out;
        EXPECT_EQ(Figure(info.out, "files"), files);
        EXPECT_EQ(Figure(info.out, "dirs"), dirs);
        EXPECT_EQ(Figure(check.out, "files"), files);
        EXPECT_EQ(Figure(check.out, "dirs"), dirs);
        // The two commands must also agree with each other on this figure, for which mtools gives
        // no value.
        EXPECT_EQ(Figure(info.out, "useful"), Figure(check.out, "useful"));
    }
}

// A missing destination is made at the source's size; one that a failed
// copy made is gone afterwards, and one that was there stays.
TEST_F(FsctlTest, MissingDestinationIsMadeAndRemovedOnFailure) {
    const std::string vol = dir.file("src.img");
    ASSERT_EQ(run_command({"mkfs.fat", "-F", "16", "-C", vol, "20000"}).status, 0);
    const std::string made = dir.file("made.img");
    auto r = Fsctl({"copy", vol, made});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Bytes(made).size(), Bytes(vol).size());
    EXPECT_EQ(run_command({"fsck.fat", "-n", made}).status, 0);

    struct row {
        std::vector<std::string> args;
        // 1 when the run itself fails, 2 when the arguments are refused before it starts.
        int status;
    } const rows[] = {
        {{"copy", vol, dir.file("small.img"), "--size", "8"}, 1},  // too small for any FAT
        {{"copy", vol, dir.file("ntfs.img"), "--kind", "ntfs", "--size", "200"}, 1},
        {{"format", dir.file("tiny.img"), "--kind", "fat32", "--size", "64"}, 1},
        {{"copy", vol, dir.file("bad.img"), "--block", "300"}, 2},  // refused before anything
    };
    for (const row& w : rows) {
        SCOPED_TRACE(w.args[2]);
        EXPECT_EQ(Fsctl(w.args).status, w.status);
        EXPECT_FALSE(std::ifstream(w.args[2]).good()) << "left behind";
    }
    // An image that was there before a failed copy stays.
    Write(b, Pattern(100 * 512, 3));
    // The image holds only 100 sectors, so the copy as NTFS fails, and must do so without having
    // written to it.
    const auto b0 = Bytes(b);
    EXPECT_EQ(Fsctl({"copy", vol, b, "--kind", "ntfs"}).status, 1);
    EXPECT_EQ(Bytes(b), b0);
}

// Progress on a pipe: whole lines, at most one a second and one at the
// end, however many sectors the engine reports; none with --quiet.
TEST_F(FsctlTest, ProgressOnAPipeIsThrottled) {
    const std::string vol = dir.file("big.img");
    // The size is in KiB, so this is a 2 GiB volume.
    ASSERT_EQ(run_command({"mkfs.fat", "-F", "32", "-C", vol, std::to_string(2 * 1024 * 1024)}).status, 0);
    ASSERT_EQ(
        run_command({"bash", "-c",
                     "head -c 300M /dev/zero | tr '\\0' x >'" + dir.file("fill") +
                         "' && MTOOLS_SKIP_CHECK=1 mcopy -i '" + vol + "' '" + dir.file("fill") + "' ::"})
            .status,
        0);
    // The time measured includes starting the shell and fsctl, so it can only be longer than the
    // copy and the limit derived from it errs on the generous side.
    const auto start = std::chrono::steady_clock::now();
    auto r = Stderr('\'' + Tool() + "' copy '" + vol + "' '" + dir.file("copy.img") + "'");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(Has(r.out, "exit=0")) << r.out;
    std::istringstream lines(r.out);
    std::size_t progress = 0;
    std::string last;
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("progress ", 0) == 0) {
            ++progress;
            last = l;
        }
    EXPECT_GE(progress, 1u);
    // One line for each full second plus the closing one: a run of 3.4 seconds may print 4 lines
    // but not 5.
    EXPECT_LE(double(progress), seconds + 1) << r.out;
    // The closing line must report completion, even when it follows closely on the line before it.
    EXPECT_EQ(last.rfind("progress copy: 100% ", 0), 0u) << last;
    // The destination exists by now, so this run copies over the image that the first one made.
    auto quiet = Stderr('\'' + Tool() + "' copy --quiet '" + vol + "' '" + dir.file("copy.img") + "'");
    EXPECT_FALSE(Has(quiet.out, "progress")) << quiet.out;
}

}  // namespace

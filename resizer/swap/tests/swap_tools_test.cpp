// Swap areas from a shell: made by mkswap and read with fsctl, or made,
// copied and moved with fsctl and judged by blkid, file and swaplabel;
// written over volumes of other kinds, judged by blkid's low-level probe.
// No area is ever activated.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <map>
#include <string>
#include <vector>

#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace {

using testsupport::run_command;
using Strings = std::vector<std::string>;

constexpr std::uint64_t kMiB = 1 << 20;

std::string Fsctl() { return testsupport::tool_path("fsctl"); }

// The system tools live in the administrator's directories, which a test
// environment's PATH may lack.
std::string SystemTool(const std::string& name) {
    for (const char* dir : {"/usr/sbin/", "/sbin/", "/usr/bin/"})
        if (access((dir + name).c_str(), X_OK) == 0) return dir + name;
    return name;
}

struct ToolRun {
    int status = -1;
    std::string out;
    std::map<std::string, std::string> fields;  // fsctl's key=value lines
};

ToolRun RunTool(Strings argv) {
    const testsupport::command_result r = run_command(argv);
    ToolRun run{r.status, r.out, {}};
    std::size_t at = 0;
    while (at < r.out.size()) {
        std::size_t end = r.out.find('\n', at);
        if (end == std::string::npos) end = r.out.size();
        const std::string line = r.out.substr(at, end - at);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) run.fields[line.substr(0, eq)] = line.substr(eq + 1);
        at = end + 1;
    }
    return run;
}

ToolRun FsctlRun(Strings args) {
    args.insert(args.begin(), Fsctl());
    return RunTool(args);
}

// Every "key=value" of `expected` is one of fsctl's lines.
void ExpectFields(const ToolRun& run, const Strings& expected) {
    for (const std::string& e : expected) {
        const std::size_t eq = e.find('=');
        const auto it = run.fields.find(e.substr(0, eq));
        ASSERT_NE(it, run.fields.end()) << e << "\n" << run.out;
        EXPECT_EQ(it->second, e.substr(eq + 1)) << e.substr(0, eq);
    }
}

// The filler that images start with, repeated every MiB: never zero, and
// different from one sector to the next, so that any write shows.
const std::vector<std::uint8_t>& Filler() {
    static const std::vector<std::uint8_t> filler = [] {
        std::vector<std::uint8_t> f(kMiB);
        for (std::size_t i = 0; i < f.size(); ++i) f[i] = static_cast<std::uint8_t>(0x80 | ((i >> 9) ^ i));
        return f;
    }();
    return filler;
}

// An image of `bytes` bytes; its first `filled` bytes hold the filler, the
// rest is a hole.
void MakeImage(const std::string& path, std::uint64_t bytes, std::uint64_t filled) {
    const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    ASSERT_GE(fd, 0) << path;
    for (std::uint64_t at = 0; at < filled; at += kMiB) {
        const std::size_t n = static_cast<std::size_t>(std::min(kMiB, filled - at));
        ASSERT_EQ(pwrite(fd, Filler().data(), n, static_cast<off_t>(at)), static_cast<ssize_t>(n));
    }
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(bytes)), 0);
    close(fd);
}

std::vector<std::uint8_t> ReadBytes(const std::string& path, std::uint64_t offset, std::uint64_t count) {
    std::vector<std::uint8_t> out(count);
    const int fd = open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0) << path;
    if (fd < 0) return {};
    EXPECT_EQ(pread(fd, out.data(), count, static_cast<off_t>(offset)), static_cast<ssize_t>(count));
    close(fd);
    return out;
}

// First and last offset where two runs of bytes differ, widened into
// `range`; `base` is the offset of their first byte.
void WidenByDifferences(const std::uint8_t* a, const std::uint8_t* b, std::size_t n, std::uint64_t base,
                        std::pair<std::uint64_t, std::uint64_t>& range) {
    if (std::memcmp(a, b, n) == 0) return;
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        range.first = std::min(range.first, base + i);
        range.second = std::max(range.second, base + i);
    }
}

constexpr std::pair<std::uint64_t, std::uint64_t> kNoChange{UINT64_MAX, 0};

// Where the first `extent` bytes of the image no longer hold the filler.
// Read a MiB at a time into one buffer: images of hundreds of MiB are
// compared many times per test.
std::pair<std::uint64_t, std::uint64_t> ChangedRange(const std::string& path, std::uint64_t extent) {
    auto range = kNoChange;
    const int fd = open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0) << path;
    if (fd < 0) return range;
    std::vector<std::uint8_t> chunk(kMiB);
    for (std::uint64_t at = 0; at < extent; at += kMiB) {
        const std::size_t n = static_cast<std::size_t>(std::min(kMiB, extent - at));
        const ssize_t got = pread(fd, chunk.data(), n, static_cast<off_t>(at));
        EXPECT_EQ(got, static_cast<ssize_t>(n)) << path;
        // What could not be read counts as zeros, which the filler never is.
        std::fill(chunk.begin() + std::max<ssize_t>(got, 0), chunk.begin() + static_cast<std::ptrdiff_t>(n), 0);
        WidenByDifferences(chunk.data(), Filler().data(), n, at, range);
    }
    close(fd);
    return range;
}

bool Unchanged(const std::string& path, std::uint64_t extent) {
    return ChangedRange(path, extent) == kNoChange;
}

// Where a new area clears the signatures of other kinds (a ReiserFS
// superblock at 64 KiB, or at 8 KiB in the oldest format), in bytes from its
// start, as far as an area of `area_bytes` reaches.
std::vector<std::uint64_t> ClearedOffsets(std::uint64_t area_bytes) {
    std::vector<std::uint64_t> out;
    for (const std::uint64_t at : {8192u, 65536u})
        if (at < area_bytes) out.push_back(at);
    return out;
}

// A new area of `area_bytes` at byte `at` of an image whose first `extent`
// bytes held `before` (the filler where it is null): its header page and its
// cleared sectors are all that changed, and those sectors read as zeros.
// Compared a MiB at a time, as ChangedRange does.
void ExpectHeaderAndClearedSectorsOnly(const std::string& image, std::uint64_t extent, std::uint64_t at,
                                       std::uint64_t area_bytes, std::uint32_t sector_size,
                                       const std::vector<std::uint8_t>* before = nullptr) {
    struct Window {
        std::uint64_t first, bytes;
        bool zero;
    };
    std::vector<Window> windows = {{at, 4096, false}};  // the header, judged by the tools
    for (const std::uint64_t cleared : ClearedOffsets(area_bytes))
        windows.push_back({at + cleared, sector_size, true});
    const int fd = open(image.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0) << image;
    auto range = kNoChange;
    std::vector<std::uint8_t> chunk(kMiB), expected(kMiB);
    for (std::uint64_t off = 0; off < extent; off += kMiB) {
        const std::size_t n = static_cast<std::size_t>(std::min(kMiB, extent - off));
        EXPECT_EQ(pread(fd, chunk.data(), n, static_cast<off_t>(off)), static_cast<ssize_t>(n));
        std::memcpy(expected.data(), before ? before->data() + off : Filler().data(), n);
        for (const Window& w : windows) {
            const std::uint64_t lo = std::max(w.first, off), hi = std::min(w.first + w.bytes, off + n);
            if (lo >= hi) continue;
            std::uint8_t* to = expected.data() + (lo - off);
            if (w.zero)
                std::memset(to, 0, hi - lo);
            else
                std::memcpy(to, chunk.data() + (lo - off), hi - lo);
        }
        WidenByDifferences(chunk.data(), expected.data(), n, off, range);
    }
    close(fd);
    EXPECT_EQ(range, kNoChange) << "written or left where it should not be";
}

// blkid's low-level probe of the area at byte `offset` of an image: its
// exit status and its "key=value" lines.
ToolRun Probe(const std::string& image, std::uint64_t offset = 0) {
    return RunTool({SystemTool("blkid"), "-p", "-o", "export", "--offset", std::to_string(offset), image});
}

std::string FieldOr(const ToolRun& run, const std::string& key, const std::string& none = "(none)") {
    const auto it = run.fields.find(key);
    return it == run.fields.end() ? none : it->second;
}

void Mkswap(const std::string& image, std::uint64_t bytes, const Strings& options) {
    MakeImage(image, bytes, 0);
    Strings argv = {SystemTool("mkswap"), "-q"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(image);
    ASSERT_EQ(RunTool(argv).status, 0) << "mkswap " << image;
}

// What file says of an area, without the image's name.
std::string FileSays(const std::string& image) {
    const ToolRun r = RunTool({SystemTool("file"), "-b", "-s", image});
    return r.out;
}

struct SwapTools : ::testing::Test {
    testsupport::temp_dir dir;
};

TEST_F(SwapTools, AreasMadeByMkswapAreRead) {
    struct Row {
        const char* name;
        Strings mkswap;  // options, then the image, then these arguments
        Strings after;
        std::string volume_suffix;
        std::string sector_size;
        int status;
        Strings expected;
    } rows[] = {
        {"100 MiB",
         {},
         {},
         "",
         "512",
         0,
         {"kind=swap", "block=8", "blocks=25600", "blocks_free=25599", "blocks_bad=0", "fs_size=204800",
          "used=1", "size=204800"}},
        // The label and UUID are the area's label and serial number.
        {"label and UUID",
         {"-L", "pagefile", "-U", "0b5e6c2a-3f4d-4e5f-8a9b-0c1d2e3f4a5b"},
         {},
         "",
         "512",
         0,
         {"kind=swap", "blocks=25600", "label=pagefile", "sernum=0b5e6c2a3f4d4e5f8a9b0c1d2e3f4a5b"}},
        {"UUID cleared",
         {"-U", "clear"},
         {},
         "",
         "512",
         0,
         {"kind=swap", "blocks=25600", "label=", "sernum=00000000000000000000000000000000"}},
        {"2048-byte sectors",
         {},
         {},
         "",
         "2048",
         0,
         {"kind=swap", "block=2", "fs_size=51200", "blocks=25600"}},
        {"4096-byte sectors",
         {},
         {},
         "",
         "4096",
         0,
         {"kind=swap", "block=1", "fs_size=25600", "blocks=25600"}},
        {"area smaller than its image",
         {},
         {"51200"},
         "",
         "512",
         0,
         {"kind=swap", "blocks=12800", "fs_size=102400", "size=204800"}},
        {"region smaller than the area",
         {},
         {},
         "@0+1000",
         "512",
         1,
         {"kind=swap", "message=6 Invalid partition size"}},
        {"16 KiB pages", {"-p", "16384"}, {}, "", "512", 0, {"kind=none"}},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string image = dir.file("mk" + std::to_string(n++) + ".img");
        MakeImage(image, 100 * kMiB, 0);
        Strings argv = {SystemTool("mkswap"), "-q"};
        argv.insert(argv.end(), row.mkswap.begin(), row.mkswap.end());
        argv.push_back(image);
        argv.insert(argv.end(), row.after.begin(), row.after.end());
        ASSERT_EQ(RunTool(argv).status, 0);
        const ToolRun info = FsctlRun({"info", image + row.volume_suffix, "--sector-size", row.sector_size});
        EXPECT_EQ(info.status, row.status) << info.out;
        ExpectFields(info, row.expected);
    }
}

TEST_F(SwapTools, FormatWritesTheCurrentHeaderOnly) {
    struct Row {
        const char* name;
        std::uint64_t bytes;
        Strings options;
        std::string failure;  // empty: formatted
        std::uint32_t blocks = 0;
        std::string file_says = "";
    } rows[] = {
        {"100 MiB",
         100 * kMiB,
         {},
         "",
         25600,
         "Linux swap file, 4k page size, little endian, version 1, size 25599 pages, 0 bad pages"},
        {"200 MiB", 200 * kMiB, {}, "", 51200, "version 1, size 51199 pages, 0 bad pages"},
        {"block of a page", 100 * kMiB, {"--block", "8"}, "", 25600, "size 25599 pages"},
        {"block of half a page", 100 * kMiB, {"--block", "4"}, "7 Format impossible"},
        {"minimal", 100 * kMiB, {"--minimal"}, "", 2, "version 1, size 1 pages"},
        {"one page", 4096, {}, "7 Format impossible"},
        {"65 GiB", 65ull << 30, {}, "", 0xFFFFFF, "size 16777214 pages"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string image = dir.file("fmt" + std::to_string(n++) + ".img");
        // The large image stays a hole past its first MiB.
        const std::uint64_t filled = row.bytes > 200 * kMiB ? kMiB : row.bytes;
        MakeImage(image, row.bytes, filled);
        Strings args = {"format", image, "--kind", "swap"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        const ToolRun format = FsctlRun(args);
        if (!row.failure.empty()) {
            EXPECT_EQ(format.status, 1);
            ExpectFields(format, {"message=" + row.failure});
            EXPECT_TRUE(Unchanged(image, filled));
            continue;
        }
        ASSERT_EQ(format.status, 0) << format.out;
        ExpectFields(
            format, {"kind=swap", "blocks=" + std::to_string(row.blocks),
                     "blocks_free=" + std::to_string(row.blocks - 1),
                     "fs_size=" + std::to_string(row.blocks * 8), "size=" + std::to_string(row.bytes / 512)});

        // The header page, the sectors of other kinds' signatures and
        // nothing else.
        ExpectHeaderAndClearedSectorsOnly(image, filled, 0, std::uint64_t{row.blocks} * 4096, 512);

        EXPECT_NE(FileSays(image).find(row.file_says), std::string::npos) << FileSays(image);
        if (row.blocks >= 10) {  // blkid ignores smaller areas
            const ToolRun blkid = RunTool({SystemTool("blkid"), "-p", "-o", "export", image});
            EXPECT_NE(blkid.out.find("TYPE=swap\n"), std::string::npos) << blkid.out;
            EXPECT_NE(blkid.out.find("VERSION=1\n"), std::string::npos) << blkid.out;
            // A fresh UUID, as every new volume gets a fresh serial; no label.
            EXPECT_EQ(FieldOr(blkid, "UUID").size(), 36u) << blkid.out;
            EXPECT_EQ(FieldOr(blkid, "LABEL"), "(none)") << blkid.out;
        }
        EXPECT_EQ(RunTool({SystemTool("swaplabel"), image}).status, 0);

        const ToolRun info = FsctlRun({"info", image});
        EXPECT_EQ(info.status, 0) << info.out;
        ExpectFields(info, {"kind=swap", "blocks=" + std::to_string(row.blocks),
                            "blocks_free=" + std::to_string(row.blocks - 1)});
    }
}

TEST_F(SwapTools, HeaderIsTheSameWhateverTheSectorSize) {
    std::vector<std::uint8_t> first_page;
    for (const char* sector_size : {"512", "2048", "4096"}) {
        SCOPED_TRACE(sector_size);
        const std::string image = dir.file(std::string("s") + sector_size + ".img");
        MakeImage(image, 100 * kMiB, kMiB);
        const ToolRun format = FsctlRun({"format", image, "--kind", "swap", "--sector-size", sector_size});
        ASSERT_EQ(format.status, 0) << format.out;
        std::vector<std::uint8_t> page = ReadBytes(image, 0, 4096);
        // Every format takes a fresh UUID (16 bytes at 1036).
        std::fill(page.begin() + 1036, page.begin() + 1052, 0);
        if (first_page.empty()) first_page = page;
        EXPECT_EQ(page, first_page);
        ExpectHeaderAndClearedSectorsOnly(image, kMiB, 0, 100 * kMiB, std::stoul(sector_size));
    }
}

TEST_F(SwapTools, LabelAndUuidWrittenByOthersAreAccepted) {
    const std::string image = dir.file("labelled.img");
    MakeImage(image, 100 * kMiB, 0);
    ASSERT_EQ(FsctlRun({"format", image, "--kind", "swap"}).status, 0);
    const std::string uuid = "5d1a7e0c-2b3f-4c6d-9e8f-a1b2c3d4e5f6";
    ASSERT_EQ(RunTool({SystemTool("swaplabel"), "-L", "test", "-U", uuid, image}).status, 0);
    const ToolRun blkid = RunTool({SystemTool("blkid"), "-p", "-o", "export", image});
    EXPECT_NE(blkid.out.find("LABEL=test\n"), std::string::npos) << blkid.out;
    EXPECT_NE(blkid.out.find("UUID=" + uuid + "\n"), std::string::npos) << blkid.out;
    const ToolRun info = FsctlRun({"info", image});
    EXPECT_EQ(info.status, 0) << info.out;
    ExpectFields(info, {"kind=swap", "blocks=25600", "blocks_free=25599"});
}

TEST_F(SwapTools, CopiesGetAFreshHeaderSizedToTheDestination) {
    const std::string source = dir.file("source.img");
    Mkswap(source, 100 * kMiB, {});
    struct Row {
        const char* name;
        Strings options;
        std::string failure;
        std::uint32_t blocks = 0;
        std::string file_says = "";
    } rows[] = {
        {"larger", {}, "", 51200, "size 51199 pages"},
        {"minimal", {"--minimal"}, "", 2, "size 1 pages"},
        {"from raw sectors", {"--source-kind", "none", "--kind", "swap"}, "8 Resize impossible"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string target = dir.file("copy" + std::to_string(n++) + ".img");
        MakeImage(target, 200 * kMiB, 200 * kMiB);
        Strings args = {"copy", source, target};
        args.insert(args.end(), row.options.begin(), row.options.end());
        const ToolRun copy = FsctlRun(args);
        if (!row.failure.empty()) {
            EXPECT_EQ(copy.status, 1);
            ExpectFields(copy, {"message=" + row.failure});
            EXPECT_TRUE(Unchanged(target, 200 * kMiB));
            continue;
        }
        ASSERT_EQ(copy.status, 0) << copy.out;
        ExpectFields(copy, {"kind=swap", "blocks=" + std::to_string(row.blocks)});
        // Nothing of the source's pages is carried: only the header is new.
        ExpectHeaderAndClearedSectorsOnly(target, 200 * kMiB, 0, std::uint64_t{row.blocks} * 4096, 512);
        EXPECT_NE(FileSays(target).find(row.file_says), std::string::npos) << FileSays(target);
    }
}

TEST_F(SwapTools, MoveInsideOneImageWritesOnlyTheNewHeader) {
    // A 100 MiB area at the start of a filled 101 MiB image, moved up by 8 sectors.
    const std::string image = dir.file("move.img");
    MakeImage(image, 101 * kMiB, 101 * kMiB);
    ASSERT_EQ(RunTool({SystemTool("mkswap"), "-q", image, "102400"}).status, 0);
    const std::vector<std::uint8_t> before = ReadBytes(image, 0, 101 * kMiB);

    const ToolRun move = FsctlRun({"copy", image + "@0+204800", image + "@8+204800"});
    ASSERT_EQ(move.status, 0) << move.out;
    ExpectFields(move, {"kind=swap", "begin=8", "blocks=25600"});

    ExpectHeaderAndClearedSectorsOnly(image, 101 * kMiB, 4096, 100 * kMiB, 512, &before);
    const ToolRun info = FsctlRun({"info", image + "@8+204800"});
    ExpectFields(info, {"kind=swap", "blocks=25600", "fs_size=204800"});
}

TEST_F(SwapTools, LabelIsRefusedAndNothingWritten) {
    const std::string image = dir.file("nolabel.img");
    Mkswap(image, 10 * kMiB, {});
    const std::vector<std::uint8_t> before = ReadBytes(image, 0, 10 * kMiB);
    const ToolRun label = FsctlRun({"label", image, "test"});
    EXPECT_EQ(label.status, 1);
    ExpectFields(label, {"message=9 Unable to set volume label"});
    EXPECT_EQ(ReadBytes(image, 0, 10 * kMiB), before);
}

// The UUID and label a system finds its swap area by go with the area
// through a move or resize; a copy beside its source keeps the label and
// takes a new UUID; an area without them gives one without them. Judged by
// blkid and swaplabel.
TEST_F(SwapTools, IdentityGoesWithTheArea) {
    const std::string kUuid = "11111111-2222-3333-4444-555555555555";
    enum Operation { kResize, kMoveInOneImage, kCopy };
    struct Row {
        const char* name;
        Strings mkswap;
        Operation op;
        std::uint64_t target_bytes;  // kResize, kCopy: the image the area goes to
        std::string label;           // "(none)": no label
        std::string uuid;            // "(none)": no UUID; "new": one other than the source's
    } const rows[] = {
        {"resize to a larger image", {"-L", "MYSWAP", "-U", kUuid}, kResize, 200 * kMiB, "MYSWAP", kUuid},
        {"resize to a smaller image", {"-L", "MYSWAP", "-U", kUuid}, kResize, 50 * kMiB, "MYSWAP", kUuid},
        {"move inside one image", {"-L", "MYSWAP", "-U", kUuid}, kMoveInOneImage, 0, "MYSWAP", kUuid},
        // The longest label mkswap writes: it keeps the field's last byte zero.
        {"label of 15 bytes",
         {"-L", "0123456789abcde", "-U", kUuid},
         kResize,
         100 * kMiB,
         "0123456789abcde",
         kUuid},
        {"copy", {"-L", "MYSWAP", "-U", kUuid}, kCopy, 100 * kMiB, "MYSWAP", "new"},
        {"copy of an area without label", {"-U", kUuid}, kCopy, 100 * kMiB, "(none)", "new"},
        {"resize, neither UUID nor label", {"-U", "clear"}, kResize, 200 * kMiB, "(none)", "(none)"},
        {"move, neither UUID nor label", {"-U", "clear"}, kMoveInOneImage, 0, "(none)", "(none)"},
        {"copy, neither UUID nor label", {"-U", "clear"}, kCopy, 100 * kMiB, "(none)", "(none)"},
        {"copy, a label without UUID", {"-U", "clear", "-L", "old"}, kCopy, 100 * kMiB, "old", "(none)"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string source = dir.file("id" + std::to_string(n) + ".img");
        const std::string target = dir.file("idt" + std::to_string(n++) + ".img");
        std::string judged = target;
        std::uint64_t offset = 0;
        if (row.op == kMoveInOneImage) {
            // 100 MiB at the start of a 101 MiB image, moved up by 8 sectors.
            MakeImage(source, 101 * kMiB, 0);
            Strings argv = {SystemTool("mkswap"), "-q"};
            argv.insert(argv.end(), row.mkswap.begin(), row.mkswap.end());
            argv.insert(argv.end(), {source, "102400"});
            ASSERT_EQ(RunTool(argv).status, 0);
            const ToolRun move = FsctlRun({"copy", source + "@0+204800", source + "@8+204800"});
            ASSERT_EQ(move.status, 0) << move.out;
            judged = source;
            offset = 4096;
        } else {
            Mkswap(source, 100 * kMiB, row.mkswap);
            MakeImage(target, row.target_bytes, 0);
            Strings args = {"copy", source, target};
            if (row.op == kCopy) args.push_back("--new-identity");
            const ToolRun copy = FsctlRun(args);
            ASSERT_EQ(copy.status, 0) << copy.out;
        }
        const ToolRun before = Probe(source);
        const ToolRun after = Probe(judged, offset);
        EXPECT_EQ(after.status, 0) << after.out;
        EXPECT_EQ(FieldOr(after, "TYPE"), "swap") << after.out;
        EXPECT_EQ(FieldOr(after, "LABEL"), row.label) << after.out;
        if (row.uuid == "new") {
            EXPECT_EQ(FieldOr(after, "UUID").size(), 36u) << after.out;
            EXPECT_NE(FieldOr(after, "UUID"), kUuid) << after.out;
        } else {
            EXPECT_EQ(FieldOr(after, "UUID"), row.uuid) << after.out;
        }
        if (row.op != kMoveInOneImage) {
            // swaplabel reads the header itself; it prints a line for each
            // field the header holds.
            const ToolRun reads = RunTool({SystemTool("swaplabel"), target});
            EXPECT_EQ(reads.status, 0);
            const bool labelled = row.label != "(none)";
            EXPECT_EQ(reads.out.find("LABEL: " + row.label + "\n") != std::string::npos, labelled)
                << reads.out;
            if (row.uuid == kUuid) {
                EXPECT_NE(reads.out.find("UUID:  " + kUuid), std::string::npos) << reads.out;
            }
        }
        // The source is read, never written, unless it was moved.
        if (row.op != kMoveInOneImage) {
            EXPECT_EQ(FieldOr(before, "LABEL"), row.label);
        }
    }
}

// A swap area written where a volume of another kind lay names swap alone
// to blkid's low-level probe, which answers "ambivalent" and exits 8 when it
// finds two kinds, so that the system's device manager names neither.
TEST_F(SwapTools, NoOtherKindRemainsUnderANewArea) {
    enum Operation { kFormat, kCopyOnto, kMoveOnto };
    struct Row {
        const char* name;
        std::string made;  // a bash command making the old volume on the image "$1"
        Operation op;
        std::string sector_size = "512";
    } const rows[] = {
        {"format over ReiserFS", "mkfs.reiserfs -q -f \"$1\"", kFormat},
        {"format over ReiserFS, 4096-byte sectors", "mkfs.reiserfs -q -f \"$1\"", kFormat, "4096"},
        {"format over ReiserFS, 2048-byte sectors", "mkfs.reiserfs -q -f \"$1\"", kFormat, "2048"},
        // The oldest volumes keep their superblock at 8 KiB.
        {"format over ReiserFS at 8 KiB",
         "mkfs.reiserfs -q -f --format 3.5 \"$1\" && dd if=\"$1\" of=\"$1\" bs=512 skip=128 seek=16 count=1 "
         "conv=notrunc status=none && dd if=/dev/zero of=\"$1\" bs=512 seek=128 count=1 conv=notrunc "
         "status=none",
         kFormat},
        {"copy over ReiserFS", "mkfs.reiserfs -q -f \"$1\"", kCopyOnto},
        {"move over ReiserFS", "mkfs.reiserfs -q -f \"$1\"", kMoveOnto},
        {"format over ext2", "mke2fs -q -F -t ext2 \"$1\"", kFormat},
        {"format over ext3", "mke2fs -q -F -t ext3 \"$1\"", kFormat},
        {"format over FAT16", "mkfs.fat -F 16 \"$1\"", kFormat},
        {"format over FAT32", "mkfs.fat -F 32 \"$1\"", kFormat},
        {"format over NTFS", "mkntfs -q -Q -F \"$1\"", kFormat},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string image = dir.file("over" + std::to_string(n++) + ".img");
        MakeImage(image, 80 * kMiB, 0);
        const ToolRun made =
            RunTool({"bash", "-c", "export PATH=$PATH:/usr/sbin:/sbin\n" + row.made + " >/dev/null 2>&1",
                     "made", image});
        ASSERT_EQ(made.status, 0);
        const ToolRun old = Probe(image);
        ASSERT_EQ(old.status, 0) << old.out;
        ASSERT_NE(FieldOr(old, "TYPE"), "swap");

        ToolRun ran;
        const std::string area = image + "@0+" + std::to_string(64 * kMiB / std::stoul(row.sector_size));
        if (row.op == kFormat) {
            ran = FsctlRun({"format", area, "--kind", "swap", "--sector-size", row.sector_size});
        } else if (row.op == kCopyOnto) {
            const std::string source = dir.file("over-source.img");
            Mkswap(source, 64 * kMiB, {"-L", "MYSWAP"});
            ran = FsctlRun({"copy", source, area});
        } else {
            // A swap area past the old volume's end, moved to where it began.
            const std::string piece = dir.file("over-piece.img");
            Mkswap(piece, 16 * kMiB, {"-L", "MYSWAP"});
            ASSERT_EQ(RunTool({"dd", "if=" + piece, "of=" + image, "bs=1M", "seek=64", "conv=notrunc",
                               "status=none"})
                          .status,
                      0);
            ran = FsctlRun({"copy", image + "@131072+32768", image + "@0+32768"});
        }
        ASSERT_EQ(ran.status, 0) << ran.out;
        const ToolRun probe = Probe(image);
        EXPECT_EQ(probe.status, 0) << probe.out;
        EXPECT_EQ(FieldOr(probe, "TYPE"), "swap") << probe.out;
        if (row.op != kFormat) {
            EXPECT_EQ(FieldOr(probe, "LABEL"), "MYSWAP") << probe.out;
        }
    }
}

}  // namespace

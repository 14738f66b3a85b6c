// Swap areas from a shell: made by mkswap and read with fsctl, or made,
// copied and moved with fsctl and judged by blkid, file and swaplabel.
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
        // Neither label nor UUID is read: a swap area has no serial for the engine.
        {"label and UUID",
         {"-L", "pagefile", "-U", "0b5e6c2a-3f4d-4e5f-8a9b-0c1d2e3f4a5b"},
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

        // The header page and nothing else.
        EXPECT_EQ(ChangedRange(image, filled), std::make_pair(std::uint64_t{0}, std::uint64_t{4095}));

        EXPECT_NE(FileSays(image).find(row.file_says), std::string::npos) << FileSays(image);
        if (row.blocks >= 10) {  // blkid ignores smaller areas
            const ToolRun blkid = RunTool({SystemTool("blkid"), "-p", "-o", "export", image});
            EXPECT_NE(blkid.out.find("TYPE=swap\n"), std::string::npos) << blkid.out;
            EXPECT_NE(blkid.out.find("VERSION=1\n"), std::string::npos) << blkid.out;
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
        const std::vector<std::uint8_t> page = ReadBytes(image, 0, 4096);
        if (first_page.empty()) first_page = page;
        EXPECT_EQ(page, first_page);
        EXPECT_EQ(ChangedRange(image, kMiB).second, 4095u);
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
        EXPECT_EQ(ChangedRange(target, 200 * kMiB).second, 4095u);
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

    const std::vector<std::uint8_t> after = ReadBytes(image, 0, 101 * kMiB);
    auto range = kNoChange;
    WidenByDifferences(after.data(), before.data(), after.size(), 0, range);
    EXPECT_GE(range.first, 4096u);
    EXPECT_LT(range.second, 8192u);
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

}  // namespace

// The ext2 and ext3 processors as fsctl drives them: exit codes, the kind it
// names and the figures it prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <set>
#include <sstream>

#include "resizer/ext2fs/tests/ext2_fixture.h"
#include "tools/testsupport/tool_path.h"

using namespace ext2test;

namespace {

// Runs the fsctl program on prepared images and checks its exit status and its field=value output.
// report turns that output into a map, and each table row lists just the fields it wants compared.
// Where a command changes a volume, dumpe2fs and e2fsck confirm the result independently of what
// fsctl printed. In the rows, status 0 means done, 1 comes with an engine message and 2 stands for
// arguments that were turned down.
std::string fsctl() { return testsupport::tool_path("fsctl"); }

// field=value lines of fsctl's report.
std::map<std::string, std::string> report(const std::string& out) {
    std::map<std::string, std::string> fields;
    std::istringstream in(out);
    // Each line is split at its first '=' only, so a value may hold another, as a message with
    // inode_size=256 does. Lines without one are skipped, and a repeated field keeps its last
    // value.
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    return fields;
}

}  // namespace

// The rows run in order on the same two volumes. The label is set by the last row, after the
// 17-character one was refused, so the name read at the end is that row's.
TEST(Ext2Fsctl, CommandsNameTheKindAndExitByTheOutcome) {
    testsupport::temp_dir dir;
    const std::string ext2 = dir.file("e2.img"), ext3 = dir.file("e3.img");
    make_volume(ext2, 64 * kMiB, "-t ext2 -L before " + plain_options(1024));
    make_volume(ext3, 64 * kMiB, "-t ext3 " + plain_options(4096));
    // The journal size is chosen when the volume is made, so the expected value is read from it
    // instead of being fixed here.
    auto ref3 = dumpe2fs(ext3);
    // 64 MiB is 131072 sectors, so @0+131071 is one sector too short for the file system. A 1 KiB
    // block is smaller than a 2048-byte sector and is refused, while a 4 KiB block on 4096-byte
    // sectors is reported as 1.
    struct Row {
        std::string args;
        int status;
        std::map<std::string, std::string> fields;
    } rows[] = {
        {"check " + ext2, 0, {{"kind", "ext2"}, {"check", "1"}, {"dirs", "2"}, {"fs_warnings", "0"}}},
        {"check " + ext3, 0, {{"kind", "ext3"}, {"journal", ref3["Total journal blocks"]}}},
        {"info " + ext3, 0, {{"kind", "ext3"}, {"files", "0"}, {"journal", ref3["Total journal blocks"]}}},
        {"check " + ext3 + " --kind ext2", 1, {{"message", "5 Invalid format"}}},
        {"check " + ext2 + " --kind ext3", 1, {{"message", "5 Invalid format"}}},
        {"check " + ext2 + "@0+131071", 1, {{"kind", "ext2"}, {"message", "6 Invalid partition size"}}},
        {"check " + ext2 + " --kind ext2 --sector-size 2048", 1, {{"message", "5 Invalid format"}}},
        {"check " + ext3 + " --sector-size 4096", 0, {{"kind", "ext3"}, {"block", "1"}}},
        {"label " + ext2 + " 12345678901234567", 2, {}},
        {"label " + ext2 + " after", 0, {{"label", "after"}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args);
        const ShellResult res = shell(fsctl() + " " + r.args + " 2>/dev/null");
        EXPECT_EQ(res.status, r.status) << res.out;
        auto fields = report(res.out);
        // Looking up a missing field yields an empty string, so its absence fails the comparison.
        for (const auto& [name, value] : r.fields) EXPECT_EQ(fields[name], value) << name;
    }
    EXPECT_EQ(dumpe2fs(ext2)["Filesystem volume name"], "after");
    EXPECT_EQ(e2fsck_status(ext2), 0);
}

// The reported options add up feature bits: sparse_super 2, filetype 4, large_file 8. From the
// default 6, the first row drops 4 and adds 8 to reach 10. In the second the later -sparse_super
// wins, leaving 4.
TEST(Ext2Fsctl, FormatOptions) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("f.img");
    struct Row {
        std::string args;
        int status;
        std::map<std::string, std::string> fields;  // fsctl's report
        const char* features;                       // dumpe2fs, or null
    } rows[] = {
        {"--kind ext3 --ext2 -filetype,+large_file --inode-bytes 16384 --label vol",
         0,
         {{"kind", "ext3"}, {"inodes", "6656"}, {"label", "vol"}, {"options", "10"}},
         "has_journal sparse_super large_file"},
        {"--kind ext2 --ext2 sparse_super,-sparse_super", 0, {{"options", "4"}}, "filetype"},
        {"--kind ext2 --minimal", 0, {{"blocks", "9"}, {"blocks_free", "0"}}, "filetype sparse_super"},
        {"--kind ext2 --ext2 +ext_attr", 2, {}, nullptr},
        {"--kind ext2 --block 3", 1, {{"message", "7 Format impossible"}}, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args);
        // A fresh image keeps one row's volume from being taken for the next one's.
        shell("rm -f " + quote(image) + " && truncate -s 100M " + quote(image));
        const ShellResult res = shell(fsctl() + " format " + quote(image) + " " + r.args + " 2>/dev/null");
        EXPECT_EQ(res.status, r.status) << res.out;
        auto fields = report(res.out);
        for (const auto& [name, value] : r.fields) EXPECT_EQ(fields[name], value) << name;
        if (!r.features) continue;
        EXPECT_EQ(dumpe2fs(image)["Filesystem features"], r.features);
        EXPECT_EQ(e2fsck_status(image), 0);
    }
}

// A volume made with today's mke2fs defaults is refused with the features
// the engine lacks named after the fixed text, so that a person knows what
// to leave out; the options the README gives make one it takes.
TEST(Ext2Fsctl, RefusalNamesTheFeatures) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("v.img");
    struct Row {
        std::string options;
        std::string kind;
        std::vector<std::string> named;    // each must appear in the message
        std::vector<std::string> unnamed;  // features the engine takes
    } const rows[] = {
        {"-t ext4",
         "ext3",
         {"extent", "flex_bg", "64bit", "resize_inode", "dir_index", "inode_size=256"},
         {"has_journal", "filetype", "sparse_super", "large_file", "ext_attr"}},
        {"-t ext3", "ext3", {"resize_inode", "dir_index", "inode_size=256"}, {"has_journal", "extent"}},
        {"-t ext2", "ext2", {"resize_inode", "dir_index", "inode_size=256"}, {"has_journal"}},
        {"-t ext3 -I 128 -O ^resize_inode,^dir_index", "ext3", {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.options);
        make_volume(image, 64 * kMiB, r.options);
        const ShellResult res = shell(fsctl() + " info " + quote(image) + " 2>/dev/null");
        auto fields = report(res.out);
        // The kind is reported even for a refused volume, and one made as ext4 is named ext3.
        EXPECT_EQ(fields["kind"], r.kind);
        if (r.named.empty()) {
            EXPECT_EQ(res.status, 0) << res.out;
            continue;
        }
        EXPECT_EQ(res.status, 1);
        const std::string message = fields["message"];
        // With position 0, rfind can match only at the start, which makes this a prefix test.
        EXPECT_EQ(message.rfind("10 Unsupported FS version: ", 0), 0u) << message;
        std::istringstream words(message.substr(message.find(": ") + 2));
        // Whole words are compared, so a name cannot match inside a longer one.
        std::set<std::string> said{std::istream_iterator<std::string>(words), {}};
        for (const std::string& n : r.named) EXPECT_TRUE(said.count(n)) << n << " not in " << message;
        for (const std::string& n : r.unnamed) EXPECT_FALSE(said.count(n)) << n << " in " << message;
    }
}

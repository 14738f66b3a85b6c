// A second operation on a partition that a pending one changed starts from
// the volume that one leaves, not from the volume on the disk: `--dump`
// shows what the commit then writes, or the operation is refused on its
// own line and the commit writes only the first. The volume left passes its
// kind's own checker.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace pending_volume_test {

constexpr uint64_t disk_sectors = 524288;  // 256 MiB
constexpr uint32_t volume_begin = 2048;

struct part {
    uint32_t begin = 0, size = 0, type = 0;
    friend bool operator==(const part&, const part&) = default;
};

void PrintTo(const part& p, std::ostream* os) { *os << p.begin << "+" << p.size << " type " << std::hex << p.type; }

testsupport::command_result sh(const std::string& script) {
    return testsupport::run_command({"bash", "-c", "export PATH=$PATH:/usr/sbin:/sbin\n" + script}, "", true);
}

// The volume of each kind at volume_begin, made on the file "$1" of its
// partition's size; "empty" holds nothing.
struct volume_kind {
    const char* name;
    uint32_t sectors;
    uint32_t type;
    const char* made;
};

const volume_kind kinds[] = {
    {"fat16", 40960, 0x06, "mkfs.fat -F 16 \"$1\""},
    {"fat32", 100352, 0x0c, "mkfs.fat -F 32 \"$1\""},
    {"ext2", 40960, 0x83, "mke2fs -q -F -t ext2 -b 1024 -I 128 -O ^resize_inode,^dir_index \"$1\""},
    {"reiserfs", 100352, 0x83, "mkreiserfs -f -q \"$1\""},
    {"ntfs", 100352, 0x07, "mkntfs -F -q -Q \"$1\""},
    {"empty", 40960, 0x06, "true"},
};

const volume_kind& kind_named(const std::string& name) {
    for (const volume_kind& k : kinds)
        if (name == k.name) return k;
    ADD_FAILURE() << "no kind " << name;
    return kinds[0];
}

void make_disk(const std::string& image, const volume_kind& k) {
    testsupport::image_disk::create(image, disk_sectors);
    ASSERT_TRUE(tables_test::sfdisk_apply(image, "start=" + std::to_string(volume_begin) + ",size=" +
                                                     std::to_string(k.sectors) + ",type=" +
                                                     std::to_string(k.type) + "\n"));
    const std::string vol = image + ".v";
    const auto made = sh("set -e\nset -- " + vol + "\ntruncate -s " + std::to_string(uint64_t(k.sectors) * 512) +
                         " \"$1\"\n" + k.made + " >/dev/null 2>&1\ndd if=\"$1\" of=" + image + " bs=512 seek=" +
                         std::to_string(volume_begin) + " conv=notrunc,sparse status=none\nrm \"$1\"");
    ASSERT_EQ(made.status, 0) << made.out << made.err;
}

std::string field(const std::string& line, const std::string& name) {
    const size_t at = line.find(" " + name + "=");
    if (at == std::string::npos) return "";
    const size_t from = at + name.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
}

// The partitions of a `--dump`, and the file-system kind shown for each.
struct view {
    std::vector<part> parts;
    std::vector<uint32_t> kinds;
};

view dumped(const std::string& out) {
    view v;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("part ", 0) != 0) continue;
        v.parts.push_back({uint32_t(std::stoul(field(line, "begin"))), uint32_t(std::stoul(field(line, "size"))),
                           uint32_t(std::stoul(field(line, "type"), nullptr, 16))});
        v.kinds.push_back(uint32_t(std::stoul(field(line, "fs"))));
    }
    return v;
}

// The partitions on the disk as `--dump` lists them: an extended
// partition only holds the logical ones.
std::vector<part> on_disk(const std::string& image) {
    std::vector<part> parts;
    for (const tables_test::dumped_partition& d : tables_test::sfdisk_dump(image).parts)
        if (d.type != 0x05 && d.type != 0x0f && d.type != 0x85) parts.push_back({d.start, d.size, d.type});
    return parts;
}

struct dactl_run {
    std::string out;
    std::vector<std::string> errors;  // standard error without progress lines
};

dactl_run dactl(const std::string& image, const std::string& script) {
    auto got = testsupport::run_command(
        {testsupport::tool_path("dactl"), "--disk", image, "--dump", "--keep-going", "--quiet", "-"}, script, true);
    dactl_run r{got.out, {}};
    std::istringstream err(got.err);
    for (std::string line; std::getline(err, line);)
        if (line.rfind("progress ", 0) != 0) r.errors.push_back(line);
    return r;
}

// The checker of the kind `--dump` names (its numbers of kinds), or "" for
// a partition holding no volume.
std::string checker(uint32_t kind) {
    switch (kind) {
    case 1: return "reiserfsck --check -y -q";
    case 3: return "e2fsck -fn";
    case 4: return "ntfsfix -n";
    case 5:
    case 6: return "fsck.fat -n";
    default: return "";
    }
}

// Runs the script on a disk holding a volume of the kind, planned and then
// committed: the refusal (or none) both times, the disk as the view showed
// it, and a single partition left passes its kind's checker.
void expect_committed_as_shown(const std::string& kind, const std::string& script, const char* refusal) {
    testsupport::temp_dir dir;
    const std::string img = dir.file("disk.img");
    make_disk(img, kind_named(kind));
    const std::vector<std::string> refused = *refusal ? std::vector<std::string>{refusal} : std::vector<std::string>{};
    const dactl_run planned = dactl(img, script);
    EXPECT_EQ(planned.errors, refused);
    const view shown = dumped(planned.out);

    const dactl_run committed = dactl(img, script + "commit\n");
    EXPECT_EQ(committed.errors, refused) << "the commit reports no error of its own";
    const std::vector<part> disk = on_disk(img);
    EXPECT_EQ(disk, shown.parts);
    if (disk != shown.parts || disk.size() != 1) return;
    const std::string tool = checker(shown.kinds[0]);
    if (tool.empty()) return;
    const auto checked = sh("dd if=" + img + " of=" + dir.file("part.img") + " bs=512 skip=" +
                            std::to_string(disk[0].begin) + " count=" + std::to_string(disk[0].size) +
                            " status=none && " + tool + " " + dir.file("part.img"));
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

struct pending_case {
    const char* kind;
    const char* first;   // parameters of the pending operation
    const char* second;  // of the operation opened on the partition it leaves
    const char* refusal;  // the second line's error, or "" when it is taken
};

TEST(DactlPendingVolume, ASecondOperationStartsFromTheVolumeThePendingOneLeaves) {
    for (const char* tool : {"mkreiserfs", "reiserfsck", "mkntfs", "ntfsfix"})
        if (sh(std::string("command -v ") + tool).status != 0) GTEST_SKIP() << "needs " << tool;
    const pending_case cases[] = {
        // A resize, then no kind: a copy of the resized volume as it is.
        {"fat32", "size 90316", "fs none", ""},
        {"fat32", "size 120422", "fs none size 110387", ""},
        {"reiserfs", "size 90316", "fs none", ""},
        {"ntfs", "size 120422", "fs none", ""},
        {"ext2", "size 36864", "fs none size 45056", ""},
        // A conversion or a new volume of a kind, then no kind.
        {"fat16", "fs fat32", "fs none", ""},
        {"fat16", "format fat16", "fs none size 45056", ""},
        // A format to no kind, then a move or a resize: the sectors it
        // leaves are copied as they are.
        {"fat16", "format none", "begin 63", ""},
        {"fat16", "format none", "size 30000", ""},
        {"fat32", "format none", "fs none size 110387", ""},
        {"reiserfs", "format none", "begin 63", ""},
        {"ext2", "format none", "size 53248", ""},
        // A partition holding nothing, copied in place or moved, then moved.
        {"empty", "fs none", "begin 63", ""},
        {"empty", "begin 20000", "begin 63", ""},
        // Shrunk and moved over the volume the first leaves, to a logical
        // partition's begin off that volume's block grid: the volume the
        // move starts from is the one the first leaves, not the one the
        // operation's own size shows.
        {"ext2", "fs none", "primary 0 size 1008 begin 20160", ""},
        {"ext2", "size 45056", "primary 0 size 1008 begin 20160", ""},
        // Nothing left to convert.
        {"fat16", "format none", "fs fat32",
         "error 5 at line 2: fs fat32: the file system cannot be planned there (Resize impossible) (free area of "
         "524225 sectors from sector 63)"},
    };
    for (const pending_case& k : cases) {
        SCOPED_TRACE(std::string(k.kind) + ": " + k.first + ", then " + k.second);
        expect_committed_as_shown(k.kind,
                                  std::string("cur_disk 1 find_interior 2048 context ") + k.first +
                                      " flush\ncur_disk 1 id 219 context " + k.second + " flush\n",
                                  k.refusal);
    }
}

// A copy of a volume as it is asked for the volume's own block: the
// commit copies it as the view shows; another block is refused on its line.
TEST(DactlPendingVolume, ACopyWithoutAKindTakesTheVolumesOwnBlock) {
    const struct {
        const char* kind;
        const char* params;
        const char* refusal;
    } cases[] = {
        {"fat16", "block 4 fs none", ""},
        {"fat16", "fs none block 4", ""},
        {"fat16", "block 8 fs none",
         "error 5 at line 1: fs none: the file system cannot be planned there (Format impossible) (free area of "
         "524225 sectors from sector 63)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.kind) + ": " + k.params);
        expect_committed_as_shown(
            k.kind, std::string("cur_disk 1 find_interior 2048 context ") + k.params + " flush\n", k.refusal);
    }
}

}  // namespace pending_volume_test

// NTFS partitions made, moved, grown, shrunk and copied through the partition
// model: each step a dactl script ending in commit, judged by sfdisk, and
// through a loop device over the partition by ntfsfix, file and a read-only
// ntfs-3g mount compared with the tree written before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "diskmodel/tests/fs_model_script.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace ntfs_model_loop_test {

namespace {

using fs_model::number;

std::string skip_reason() {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) return why;
    if (access("/dev/fuse", R_OK | W_OK) != 0) return "no /dev/fuse";
    if (!fs_model::tools_present({"sfdisk", "losetup", "ntfs-3g", "ntfsfix", "file", "setfattr", "getfattr"}))
        return "needs sfdisk, losetup, file and the ntfs-3g tools";
    return "";
}

// ntfsfix's exit status and the hidden sectors `file -s` reads from the
// boot sector of the partition at IMG sector BEGIN.
const char* const boot_script = R"sh(
attach "$1" "$2" "$3"
ntfsfix -n "$loop" >/dev/null 2>&1; echo "ntfsfix $?"
file -s "$loop" | sed -n 's/.*hidden sectors \([0-9]*\).*/hidden \1/p'
)sh";

// Writes a tree through ntfs-3g into the partition at IMG sector BEGIN:
// nested directories, 300 files in one, a 20 MiB file, a hard link and a
// named stream (the model's new volumes are of version 1.2, which has no
// sparse files). The reference is kept in REF.
const char* const fill_script = R"sh(
img=$1; begin=$2; size=$3; ref=$4; mnt=$5
rm -rf "$ref"; mkdir -p "$ref/many" "$ref/a/b/c"
for i in $(seq 300); do head -c $((i * 37 % 5000)) /dev/urandom > "$ref/many/file $i"; done
for i in $(seq 20); do head -c $((i * 9973)) /dev/urandom > "$ref/a/b/c/deep $i"; done
head -c 20M /dev/urandom > "$ref/a/large"
ln "$ref/a/large" "$ref/a/b/link to large"
attach "$img" "$begin" "$size" rw
mount_ntfs "$loop" "$mnt" || exit 91
cp -a "$ref/." "$mnt/" || exit 92
setfattr -n user.s -v stream-value "$mnt/a/large" || exit 93
)sh";

// The verdict after a step: ntfsfix, the boot sector's hidden sectors,
// and a read-only mount equal to REF with the stream and the hard link.
const char* const judge_script = R"sh(
img=$1; begin=$2; size=$3; ref=$4; mnt=$5
attach "$img" "$begin" "$size"
ntfsfix -n "$loop" >/dev/null 2>&1; echo "ntfsfix $?"
file -s "$loop" | sed -n 's/.*hidden sectors \([0-9]*\).*/hidden \1/p'
mount_ntfs "$loop" "$mnt" ro || { echo "mount 1"; exit 0; }
diff -r "$ref" "$mnt" >/dev/null 2>&1; echo "diff $?"
echo "stream $(getfattr --only-values -n user.s "$mnt/a/large" 2>/dev/null)"
echo "links $(stat -c %h "$mnt/a/large")"
)sh";

// An empty disk image of `sectors` with the NTFS partition the script
// created and committed.
fs_model::part created(const testsupport::temp_dir& dir, uint64_t sectors, const std::string& script) {
    const std::string img = dir.file("disk.img");
    testsupport::image_disk::create(img, sectors);
    EXPECT_TRUE(tables_test::sfdisk_apply(img, "label: dos\n"));
    auto r = fs_model::dactl(img, script);
    EXPECT_EQ(r.status, 0) << r.out;
    fs_model::part p = fs_model::only_part(img);
    EXPECT_EQ(p.fs, 4u);
    return p;
}

std::string judge(const testsupport::temp_dir& dir, const char* script, const std::string& image,
                  const fs_model::part& p) {
    auto r =
        fs_model::judge(script, {image, number(p.begin), number(p.size), dir.file("ref"), dir.file("mnt")});
    EXPECT_EQ(r.status, 0) << r.out;
    return r.out;
}

TEST(NtfsModel, CreateGivesACleanVolumeUnderType7) {
    if (std::string why = skip_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    const std::string img = dir.file("disk.img");
    const fs_model::part p =
        created(dir, 2097152, "cur_disk 1 create fs 4 size 1048576 flush commit\n");  // 1 GiB
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(fs_model::table_type(img, p.begin), 0x07u);
    EXPECT_TRUE(tables_test::sfdisk_clean(img));
    EXPECT_EQ(judge(dir, boot_script, img, p),
              "ntfsfix 0\nhidden " + number(p.begin - fs_model::hidden_base(img, p.begin)) + "\n");
}

TEST(NtfsModel, MoveGrowShrinkAndCopyThroughCommit) {
    if (std::string why = skip_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    const std::string img = dir.file("disk.img");
    fs_model::part p = created(dir, 4194304, "cur_disk 1 create fs 4 size 1048576 flush commit\n");  // 2 GiB
    ASSERT_FALSE(HasFailure());
    auto r = fs_model::judge(fill_script,
                             {img, number(p.begin), number(p.size), dir.file("ref"), dir.file("mnt")});
    ASSERT_EQ(r.status, 0) << r.out;
    // ntfsfix passes, the boot sector counts the hidden sectors from the
    // partition's table and the tree reads back.
    auto expected = [&img](const fs_model::part& q) {
        return "ntfsfix 0\nhidden " + number(q.begin - fs_model::hidden_base(img, q.begin)) +
               "\ndiff 0\nstream stream-value\nlinks 2\n";
    };
    EXPECT_EQ(judge(dir, judge_script, img, p), expected(p));

    struct step {
        const char* name;
        std::string (*script)(const fs_model::part&);
    };
    const step steps[] = {
        {"move right by 64 MiB",
         [](const fs_model::part& q) { return "context begin " + number(q.begin + 131072); }},
        {"grow to 1.5 GiB", [](const fs_model::part&) { return std::string("context size 3145728"); }},
        {"shrink to 600 MiB", [](const fs_model::part&) { return std::string("context size 1228800"); }},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.name);
        const std::string script =
            "cur_disk 1 find_interior " + number(p.begin) + " " + s.script(p) + " flush commit\n";
        r = fs_model::dactl(img, script);
        ASSERT_EQ(r.status, 0) << script << r.out;
        p = fs_model::only_part(img);
        EXPECT_EQ(p.fs, 4u);
        EXPECT_EQ(judge(dir, judge_script, img, p), expected(p));
        EXPECT_TRUE(tables_test::sfdisk_clean(img));
    }
    EXPECT_GE(p.size, 1228800u - 16065u);
    EXPECT_LE(p.size, 1228800u + 16065u);
    EXPECT_EQ(fs_model::table_type(img, p.begin), 0x07u);

    // A copy behind it on the same disk: both partitions pass and hold the tree.
    r = fs_model::dactl(img, "cur_disk 1 find_interior " + number(p.begin) + " copy begin " +
                                 number(p.begin + p.size + 65536) + " flush commit\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<fs_model::part> both = fs_model::parts(img);
    ASSERT_EQ(both.size(), 2u);
    for (const fs_model::part& q : both) {
        SCOPED_TRACE(q.begin);
        EXPECT_EQ(q.fs, 4u);
        EXPECT_EQ(judge(dir, judge_script, img, q), expected(q));
        EXPECT_EQ(fs_model::table_type(img, q.begin), 0x07u);
    }
    EXPECT_EQ(both[0].begin, p.begin);
    EXPECT_TRUE(tables_test::sfdisk_clean(img));
}

}  // namespace

}  // namespace ntfs_model_loop_test

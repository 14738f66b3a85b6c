// The commit script on a loop device the test attaches, named directly and
// found through a devfs tree: the tables come out as on an image file. The
// re-read request at the end fails on a loop device without partition
// scanning, and that is no error.
#include <gtest/gtest.h>

#include <sstream>

#include "diskmodel/tests/commit_script.h"
#include "diskmodel/tests/devfs_tree.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"

namespace {

// `sfdisk -d` with the device's name taken out of every line.
std::string dump_without_names(const std::string& device, const std::string& partition_prefix) {
    auto r = testsupport::run_command({"sfdisk", "-d", device});
    EXPECT_EQ(r.status, 0) << device;
    std::istringstream in(r.out);
    std::string out, line;
    while (std::getline(in, line)) {
        if (line.rfind("device:", 0) == 0) continue;
        if (line.rfind(partition_prefix, 0) == 0) line = '#' + line.substr(partition_prefix.size());
        out += line + "\n";
    }
    return out;
}

TEST(CommitEndToEnd, LoopDeviceDirectAndThroughDevfs) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    std::string file = dir.file("file.img");
    commit_test::make_pattern_image(file, commit_test::layout_mib);
    ASSERT_TRUE(tables_test::sfdisk_apply(file, commit_test::layout));
    for (const char* name : {"direct.img", "devfs.img"})
        ASSERT_EQ(testsupport::run_command({"cp", file, dir.file(name)}).status, 0);

    // The image file gives the reference.
    auto r = commit_test::run_dactl({"--disk", file}, commit_test::script);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string want = dump_without_names(file, file);
    EXPECT_NE(want.find("#3 : start=      106848, size=       40320, type=83, bootable"), std::string::npos)
        << want;

    {
        testsupport::loop_device loop(dir.file("direct.img"));
        r = commit_test::run_dactl({"--disk", loop.path()}, commit_test::script);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(dump_without_names(loop.path(), loop.path() + "p"), want);
        EXPECT_TRUE(tables_test::sfdisk_clean(loop.path()));
    }
    {
        testsupport::loop_device loop(dir.file("devfs.img"));
        devfs_test::devfs_tree tree(dir.file("T"));
        tree.add({"disc0", devfs_test::link_kind::ide, 0, 0, 0, 0, loop.path()});
        r = commit_test::run_dactl({"--devroot", tree.root()}, commit_test::script);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(dump_without_names(loop.path(), loop.path() + "p"), want);
    }
}

}  // namespace

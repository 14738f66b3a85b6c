// wipectl plan and commit: the history that a selection queues, and what
// the commit leaves on a loop device, judged by dd, cmp, sfdisk and the
// file-system checkers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/testsupport/command.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/text_match.h"
#include "tools/testsupport/tool_path.h"
#include "wiper/tests/model_over_images.h"

namespace {

using wipe_test::quote;
using wipe_test::shell;

// 16 MiB filled with 0x33: FAT16 at 2048 (8192 sectors) holding F.TXT,
// ext2 at 10240 (8192 sectors), a free tail from 18432.
struct fixture {
    testsupport::temp_dir dir;
    std::string image = dir.file("disk.img");
    std::string ini = dir.file("a.ini");
    std::string ready;

    fixture() {
        auto r = shell("set -e\ncd " + quote(dir.path()) + "\n" +
                       "perl -e 'print \"\\x33\" x (16*1024*1024)' > disk.img\n"
                       "printf 'label: dos\\n2048,8192,6\\n10240,8192,83\\n' | sfdisk -q disk.img\n"
                       "mkfs.fat -F 16 -s 1 --offset 2048 disk.img 4096 >/dev/null 2>&1\n"
                       "echo hello > f.txt\nmcopy -i disk.img@@1048576 f.txt ::F.TXT\n"
                       "mke2fs -q -F -I 128 -O ^resize_inode,^dir_index -b 1024 -t ext2 -E offset=" +
                       std::to_string(10240 * 512) + " disk.img 4096 2>/dev/null\n" +
                       "printf '[zero]\\r\\nwrite=0x00\\r\\nverify=previous\\r\\n' > a.ini\n");
        ready = r.status == 0 ? "" : r.out;
    }

    std::string wipectl(const std::string& verb, const std::string& disk, const std::string& args) const {
        return quote(testsupport::tool_path("wipectl")) + " " + verb + " --disk " + quote(disk) +
               " --algorithms " + quote(ini) + " --method 1 " + args;
    }

    // The model's id of the partition at begin, from the tool's listing.
    std::string partition_id(std::uint32_t begin) const {
        const std::string out = shell(wipectl("plan", image, "--list")).out;
        const auto m = testsupport::first_match(
            out, "holder disk=1 begin=" + std::to_string(begin) + " size=\\d+ id=(\\d+) partition=1");
        return m ? (*m)[1] : "";
    }
};

bool tools_missing() {
    return shell("command -v mkfs.fat && command -v mcopy && command -v mke2fs && command -v fsck.fat && "
                 "command -v e2fsck")
               .status != 0;
}

// The history after the mark, the serials left out, with P for the FAT
// partition's id and E for the ext2 one's.
TEST(WipectlPlan, HistoryAfterTheMarkPerSelection) {
    if (tools_missing()) GTEST_SKIP() << "dosfstools, mtools or e2fsprogs is missing";
    fixture f;
    ASSERT_EQ(f.ready, "");
    const std::string p = f.partition_id(2048), e = f.partition_id(10240);
    ASSERT_NE(p, "");
    ASSERT_NE(e, "");
    struct row {
        std::string args;
        std::string history;
    };
    const std::string wipe_p = "op_mark 255\nid P\nuser_property 1\n";
    const row rows[] = {
        {"--target disk=1", "op_mark 255\ncur_disk 1\nclear_disk 0\nholder 0\nuser_property 1\n"},
        {"--target free=1:18432", "op_mark 255\ncomputer 1\ncur_disk 1\nfind_interior 18432\nuser_property 1\n"},
        {"--target part=P --after 0", wipe_p},
        {"--target part=P --after 1", wipe_p + "id P\ndelete 0\n"},
        {"--target part=P --after 2", wipe_p + "id P\nformat 5\n"},
        {"--target disk=1 --target part=P --after 2",
         "op_mark 255\ncur_disk 1\nclear_disk 0\nholder 0\nuser_property 1\n"},
        {"--target part=P --target part=E --after 1",
         "op_mark 255\nid P\nuser_property 1\nid E\nuser_property 2\nid P\ndelete 0\nid E\ndelete 0\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.args);
        const std::string args =
            testsupport::replace_matches(testsupport::replace_matches(r.args, "=P", "=" + p), "=E", "=" + e);
        auto out = shell(f.wipectl("plan", f.image, args + " --dump-history") +
                         " | grep -v '^queued' | sed 's/ serial=[0-9]*$//'");
        const std::string expected = testsupport::replace_matches(
            testsupport::replace_matches(r.history, "id P", "id " + p), "id E", "id " + e);
        EXPECT_EQ(out.out, expected);
    }
}

// What each commit leaves on the device: the wiped range zero and every
// other byte as it was, the tables and file systems as the choice says.
TEST(WipectlPlanLoop, CommitLeavesExactlyWhatTheSelectionSays) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    if (tools_missing()) GTEST_SKIP() << "dosfstools, mtools or e2fsprogs is missing";
    struct row {
        const char* name;
        const char* args;
        // A script run in the fixture's directory with $DEV the loop device
        // and keep.img the image as it was; status 0 when all is as it
        // should be.
        const char* check;
    };
    // Sectors 1 to 2047 and everything from the ext2 partition on.
    const std::string same_outside_p = "cmp -n $((2047*512)) -i 512 keep.img $DEV\ncmp -i $((10240*512)) keep.img $DEV\n";
    const row rows[] = {
        {"disk", "--target disk=1", "cmp -n $((16*1024*1024)) /dev/zero $DEV\n"},
        {"partition kept", "--target part=P --after 0",
         "cmp -n $((8192*512)) -i 0:$((2048*512)) /dev/zero $DEV\n"
         "[ \"$(sfdisk -d keep.img | grep start= | sed 's/^.*://')\" = \"$(sfdisk -d $DEV | grep start= | sed 's/^.*://')\" ]\n"},
        {"partition deleted", "--target part=P --after 1",
         "cmp -n $((8192*512)) -i 0:$((2048*512)) /dev/zero $DEV\n"
         "if sfdisk -d $DEV | grep -q 'start= *2048,'; then exit 1; fi\nsfdisk -d $DEV | grep -q 'start= *10240,'\n"
         "dd if=$DEV of=e.img bs=512 skip=10240 count=8192 status=none\ne2fsck -fn e.img >/dev/null\n"},
        {"partition re-formatted", "--target part=P --after 2",
         "dd if=$DEV of=p.img bs=512 skip=2048 count=8192 status=none\nfsck.fat -n p.img >/dev/null\n"
         "[ -z \"$(mdir -b -i p.img ::)\" ]\n"
         "cmp -n $((40*512)) -i 0:$((10200*512)) /dev/zero $DEV\n"},
        {"free tail", "--target free=1:18432",
         "cmp -n $((18432*512)) keep.img $DEV\ncmp -i 0:$((18432*512)) /dev/zero $DEV 2>&1 | grep -q EOF\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        fixture f;
        ASSERT_EQ(f.ready, "");
        const std::string p = f.partition_id(2048);
        ASSERT_NE(p, "");
        ASSERT_EQ(shell("cp " + quote(f.image) + " " + quote(f.dir.file("keep.img"))).status, 0);
        testsupport::loop_device loop(f.image);
        const std::string args = testsupport::replace_matches(r.args, "=P", "=" + p);
        auto run = shell(f.wipectl("commit", loop.path(), args) + " 2>/dev/null");
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find("commit error=0 cause=0"), std::string::npos) << run.out;
        std::string check = r.check;
        if (std::string(r.name).rfind("partition", 0) == 0) check = same_outside_p + check;
        auto judged = shell("set -e\ncd " + quote(f.dir.path()) + "\nDEV=" + quote(loop.path()) + "\n" + check);
        EXPECT_EQ(judged.status, 0) << judged.out;
    }
}

}  // namespace

#pragma once
// The 512 MiB disk of lost_table.h with its volumes in place and its table
// gone, and the outside checkers that judge a table put back on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "recovery/tests/lost_table.h"
#include "recovery/tests/lost_volumes.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"

namespace recovery_test {

// Makes dir/lost.img; kept receives the table's dump as it was before it
// was deleted (with the extended partition's chain).
inline std::string make_lost_disk(const testsupport::temp_dir& dir, std::string& kept) {
    std::string image = lost_image(dir, "lost.img", 1048576, volumes);
    auto w = testsupport::run_command({"sfdisk", "-q", "--no-reread", "--no-tell-kernel", image}, layout);
    EXPECT_EQ(w.status, 0) << w.out;
    auto d = testsupport::run_command({"sfdisk", "-d", image});
    EXPECT_EQ(d.status, 0);
    kept = d.out;
    shell(image,
          "sfdisk -q --delete \"$IMG\" >/dev/null 2>&1\n"
          "for s in 128520 192780 224910; do "
          "dd if=/dev/zero of=\"$IMG\" bs=512 seek=$s count=1 conv=notrunc status=none; done\n");
    EXPECT_TRUE(table(testsupport::run_command({"sfdisk", "-d", image}).out, true).empty());
    return image;
}

// The image's table is the kept one but for the volume at the 1 MiB
// boundary (which the fast search never tests), the logical volumes sit in
// an extended partition, sfdisk -V finds nothing wrong and each volume's
// own checker passes it.
inline void expect_restored_and_clean(const testsupport::temp_dir& dir, const std::string& image,
                                      const std::string& kept) {
    auto d = testsupport::run_command({"sfdisk", "-d", image});
    std::map<uint32_t, uint32_t> restored = table(d.out), want = table(kept);
    want.erase(524288);
    EXPECT_EQ(restored, want) << d.out;
    EXPECT_EQ(table(d.out, true).size(), restored.size() + 1) << d.out;
    EXPECT_NE(d.out.find("type=5"), std::string::npos) << d.out;
    auto v = testsupport::run_command({"sfdisk", "-V", image});
    EXPECT_EQ(v.status, 0) << v.out;

    struct checker {
        uint32_t start;
        std::string command;  // $0 is the volume copied out
    } checkers[] = {
        {63, "fsck.fat -n \"$0\""},
        {64260, "e2fsck -fn \"$0\""},
        {128583, "ntfsfix -n \"$0\""},
        {192843, "blkid -p \"$0\" | grep -q 'TYPE=\"swap\"'"},
        {224973, "reiserfsck --check -y -q \"$0\""},
    };
    for (const checker& c : checkers) {
        ASSERT_TRUE(restored.count(c.start)) << c.start;
        const std::string file = dir.file("region" + std::to_string(c.start) + ".img");
        shell(image, "dd if=\"$IMG\" of='" + file + "' bs=512 skip=" + std::to_string(c.start) +
                         " count=" + std::to_string(restored[c.start]) + " conv=sparse status=none");
        auto k = testsupport::run_command({"sh", "-c", c.command + " 2>&1", file});
        EXPECT_EQ(k.status, 0) << c.command << "\n" << k.out;
        std::filesystem::remove(file);
    }
}

}  // namespace recovery_test

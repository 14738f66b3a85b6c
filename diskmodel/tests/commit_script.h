#pragma once
// The commit end to end: a pattern-filled image, a dactl script ending in
// commit, and what sfdisk and cmp find afterwards.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/tool_path.h"

namespace commit_test {

inline std::string tool(const std::string& name) { return testsupport::tool_path(name); }

// An image of `mib` MiB whose every byte is 0xA5, so that each byte a
// commit writes shows in a comparison.
inline void make_pattern_image(const std::string& path, uint32_t mib) {
    std::vector<uint8_t> block(1 << 20, 0xA5);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    for (uint32_t i = 0; i < mib; ++i)
        ASSERT_EQ(::write(fd, block.data(), block.size()), ssize_t(block.size()));
    ::close(fd);
}

// Two primaries on a 256 MiB pattern image: a bootable FAT16 at 63 and a
// Linux partition at 66528.
inline const char* const layout = "start=63,size=66465,type=6,bootable\nstart=66528,size=40320,type=83\n";
constexpr uint32_t layout_mib = 256;

// Creates a kind-0 partition after the two, hides the first, makes the new
// one active and deletes the second.
inline const char* const script =
    "cur_disk 1\n"
    "create primary 1 fs 0 size 40000 type 0x83 flush\n"
    "id 219 hidden 1\n"
    "id 220 active\n"
    "id 221 delete\n"
    "commit\n";

// What sfdisk lists after the script.
inline std::vector<tables_test::dumped_partition> expected() {
    return {{1, 63, 66465, 0x16, false}, {3, 106848, 40320, 0x83, true}};
}

// Runs dactl with the script on its standard input; the exit status and
// standard error without the progress lines.
inline testsupport::command_result run_dactl(const std::vector<std::string>& args, const std::string& text) {
    std::string cmd = '\'' + tool("dactl") + "'";
    for (const std::string& a : args) cmd += " '" + a + "'";
    cmd += " - 2>&1 >/dev/null | grep -v '^progress'; exit ${PIPESTATUS[0]}";
    return testsupport::run_command({"bash", "-c", cmd}, text);
}

// The sectors in which two images (or devices) differ, each with whether it
// now reads all zero.
struct changed_sector {
    uint32_t lba;
    bool zero;
    std::vector<uint32_t> offsets;  // of the changed bytes within the sector
};

inline std::vector<changed_sector> changed_sectors(const std::string& before, const std::string& after,
                                                   uint64_t sectors) {
    std::vector<changed_sector> out;
    int a = ::open(before.c_str(), O_RDONLY);
    int b = ::open(after.c_str(), O_RDONLY);
    EXPECT_GE(a, 0);
    EXPECT_GE(b, 0);
    constexpr uint32_t run = 2048;
    std::vector<uint8_t> x(run * 512), y(run * 512);
    for (uint64_t s = 0; s < sectors; s += run) {
        uint32_t n = uint32_t(std::min<uint64_t>(run, sectors - s));
        EXPECT_EQ(::pread(a, x.data(), n * 512, off_t(s * 512)), ssize_t(n * 512));
        EXPECT_EQ(::pread(b, y.data(), n * 512, off_t(s * 512)), ssize_t(n * 512));
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* p = x.data() + i * 512;
            const uint8_t* q = y.data() + i * 512;
            changed_sector c{uint32_t(s + i), true, {}};
            for (uint32_t k = 0; k < 512; ++k) {
                if (p[k] != q[k]) c.offsets.push_back(k);
                if (q[k]) c.zero = false;
            }
            if (!c.offsets.empty()) out.push_back(std::move(c));
        }
    }
    ::close(a);
    ::close(b);
    return out;
}

// What the script may change: the entries of sector 0, and the sectors the
// kind-0 format zeroes (the first 136 and the last of the new partition).
inline void expect_only_script_changes(const std::vector<changed_sector>& changes) {
    std::vector<uint32_t> zeroed;
    for (const changed_sector& c : changes) {
        if (c.lba == 0) {
            for (uint32_t k : c.offsets) EXPECT_TRUE(k >= 0x1BE && k < 0x1FE) << "sector 0 byte " << k;
            continue;
        }
        EXPECT_TRUE(c.zero) << "sector " << c.lba;
        zeroed.push_back(c.lba);
    }
    std::vector<uint32_t> want;
    for (uint32_t s = 106848; s <= 106983; ++s) want.push_back(s);
    want.push_back(147167);
    EXPECT_EQ(zeroed, want);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front().lba, 0u);
}

}  // namespace commit_test

#pragma once
// A 512 MiB disk in 255 x 63 terms whose partition table is to be lost:
// the table it had, the volumes made in place, and readers of what
// recoverctl prints and sfdisk dumps.
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tools/testsupport/text_match.h"

namespace recovery_test {

inline constexpr uint32_t kind_reiserfs = 1, kind_ext2 = 3, kind_ntfs = 4, kind_fat16 = 5, kind_swap = 7;

// Each volume ends at a cylinder end of 255 x 63 (16065 sectors), where the
// model ends a restored partition.
inline const char* const layout =
    "label: dos\n"
    "start=63, size=16002, type=6\n"
    "start=64260, size=32130, type=83\n"
    "start=128520, size=192780, type=5\n"
    "start=524288, size=311092, type=c\n"
    "start=128583, size=64197, type=7\n"
    "start=192843, size=32067, type=82\n"
    "start=224973, size=96327, type=83\n";

inline const char* const volumes =
    "put() { dd if=\"$1\" of=\"$IMG\" bs=512 seek=$2 conv=notrunc,sparse status=none; rm \"$1\"; }\n"
    "D=$(dirname \"$IMG\")\n"
    "mkfs.fat -F 16 -s 1 --offset 63 \"$IMG\" 8001 >/dev/null 2>&1\n"
    "mke2fs -q -F -I 128 -O ^resize_inode,^dir_index -t ext2 -b 1024 -E offset=32901120 \"$IMG\" 16065 "
    "2>/dev/null\n"
    "truncate -s $((64197*512)) \"$D/n.img\"\n"
    "mkntfs -F -q -Q -s 512 -H 255 -S 63 -p 128583 -L NTVOL \"$D/n.img\" >/dev/null 2>&1\n"
    "put \"$D/n.img\" 128583\n"
    "truncate -s $((32067*512)) \"$D/s.img\" && mkswap -q \"$D/s.img\" >/dev/null\n"
    "put \"$D/s.img\" 192843\n"
    "truncate -s $((96327*512)) \"$D/r.img\" && mkreiserfs -f -q -l reis \"$D/r.img\" >/dev/null 2>&1\n"
    "put \"$D/r.img\" 224973\n"
    "mkfs.fat -F 32 --offset 524288 \"$IMG\" 155546 >/dev/null 2>&1\n";

struct find_line {
    uint32_t start, size, fs, state;
    bool operator==(const find_line&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const find_line& f) {
    return o << "{" << f.start << " " << f.size << " fs " << f.fs << " state " << f.state << "}";
}

inline std::vector<find_line> finds(const std::string& out) {
    std::vector<find_line> v;
    const std::string line =
        R"(find disk=\d+ start=(\d+) size=(\d+) fs=(\d+) primary=[01] can_primary=[01] can_logical=[01] state=(\d+))";
    for (const auto& m : testsupport::all_matches(out, line))
        v.push_back({uint32_t(std::stoul(m[1])), uint32_t(std::stoul(m[2])), uint32_t(std::stoul(m[3])),
                     uint32_t(std::stoul(m[4]))});
    return v;
}

// start -> size of the partitions `sfdisk -d` lists, extended ones left out.
inline std::map<uint32_t, uint32_t> table(const std::string& dump, bool with_extended = false) {
    std::map<uint32_t, uint32_t> t;
    for (const auto& m : testsupport::all_matches(dump, R"(start=\s*(\d+), size=\s*(\d+), type=(\w+))"))
        if (with_extended || m[3] != "5") t[uint32_t(std::stoul(m[1]))] = uint32_t(std::stoul(m[2]));
    return t;
}

inline const std::map<uint32_t, uint32_t> expected_kinds = {
    {63, kind_fat16}, {64260, kind_ext2}, {128583, kind_ntfs}, {192843, kind_swap}, {224973, kind_reiserfs}};

}  // namespace recovery_test

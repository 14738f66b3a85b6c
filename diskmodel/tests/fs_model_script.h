#pragma once
// File systems made, moved and resized through the partition model: dactl
// scripts that end in commit, run over a disk image, and the outside tools
// that judge the partition afterwards through a loop device over its range.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/mount_release.h"
#include "tools/testsupport/tool_path.h"

namespace fs_model {

inline std::string tool(const std::string& name) { return testsupport::tool_path(name); }

// Runs dactl over the image with the script on its standard input: the
// exit status and standard error without the progress lines.
inline testsupport::command_result dactl(const std::string& image, const std::string& script) {
    std::string cmd = '\'' + tool("dactl") + "' --disk '" + image +
                      "' - 2>&1 >/dev/null | grep -v '^progress'; exit ${PIPESTATUS[0]}";
    return testsupport::run_command({"bash", "-c", cmd}, script);
}

// A "part" line of `dactl --dump`.
struct part {
    uint32_t id = 0, begin = 0, size = 0, type = 0, fs = 0;
};

inline std::vector<part> parts(const std::string& image) {
    auto r = testsupport::run_command({tool("dactl"), "--disk", image, "--dump"});
    EXPECT_EQ(r.status, 0);
    std::vector<part> out;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        part p;
        unsigned id, begin, size, type, fs;
        if (std::sscanf(line.c_str(), "part disk=1 id=%u begin=%u size=%u type=0x%x fs=%u", &id, &begin,
                        &size, &type, &fs) == 5)
            out.push_back({id, begin, size, type, fs});
    }
    return out;
}

// The only partition of the image (a failed expectation when there is not
// exactly one).
inline part only_part(const std::string& image) {
    std::vector<part> p = parts(image);
    EXPECT_EQ(p.size(), 1u);
    return p.empty() ? part{} : p.front();
}

inline std::string number(uint64_t v) { return std::to_string(v); }

inline uint32_t entry_field(const std::vector<uint8_t>& sector, int entry, int offset) {
    const uint8_t* e = sector.data() + 0x1BE + 16 * entry + offset;
    return uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16 | uint32_t(e[3]) << 24;
}

// The sector a partition's boot sector counts its hidden sectors from: 0 for
// a primary partition, the extended boot record that holds a logical one.
inline uint32_t hidden_base(const std::string& image, uint32_t begin) {
    const std::vector<uint8_t> mbr = tables_test::read_sector(image, 0);
    for (int i = 0; i < 4; ++i) {
        const uint8_t type = mbr[0x1BE + 16 * i + 4];
        if (type != 0x05 && type != 0x0F && type != 0x85) continue;
        const uint32_t extended = entry_field(mbr, i, 8);
        for (uint32_t ebr = extended, hops = 0; hops < 64; ++hops) {
            const std::vector<uint8_t> s = tables_test::read_sector(image, ebr);
            if (ebr + entry_field(s, 0, 8) == begin) return ebr;
            if (entry_field(s, 1, 8) == 0) break;
            ebr = extended + entry_field(s, 1, 8);
        }
    }
    return 0;
}

// The type of the table entry that starts at `begin` (sfdisk's reading).
inline uint32_t table_type(const std::string& image, uint32_t begin) {
    for (const tables_test::dumped_partition& d : tables_test::sfdisk_dump(image).parts)
        if (d.start == begin) return d.type;
    return 0;
}

// Bash functions for the judging scripts. `attach IMG BEGIN SIZE [rw]` puts
// a loop device (read-only unless rw) over the sectors in $loop; `mount_ntfs
// DEVICE DIR [OPTIONS]` mounts through ntfs-3g in the foreground daemon's
// way. When the script ends the mounts are released by their paths and the
// loop devices detached by their names.
inline const char* const script_prelude = R"sh(
set -u
loops=(); mounts=(); daemons=()
clean_up() {
  local i
  cd /
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do release_mount "${mounts[i]}" "${daemons[i]}"; done
  for i in "${loops[@]}"; do losetup -d "$i" 2>/dev/null; done
}
trap clean_up EXIT
attach() {
  local ro=-r
  [ "${4:-}" = rw ] && ro=
  loop=$(losetup $ro -o $(($2 * 512)) --sizelimit $(($3 * 512)) --find --show "$1") || exit 90
  loops+=("$loop")
}
mount_ntfs() {
  mkdir -p "$2"
  ntfs-3g -o "no_detach${3:+,$3}" "$1" "$2" >/dev/null 2>&1 &
  mounts+=("$2"); daemons+=($!)
  wait_mounted "$2" "$!"
}
)sh";

// Runs a judging script (the prelude first) with these arguments; its exit
// status and standard output.
inline testsupport::command_result judge(const std::string& body, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"bash", "-c", testsupport::with_release_mount(script_prelude + body),
                                     "judge"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_command(argv);
}

// The value after "key" on a line of `text` ("key value"), or "" when absent.
inline std::string field(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

inline bool tools_present(const std::vector<std::string>& names) {
    std::string cmd;
    for (const std::string& n : names) cmd += "command -v " + n + " >/dev/null && ";
    return testsupport::run_command({"bash", "-c", cmd + "true"}).status == 0;
}

}  // namespace fs_model

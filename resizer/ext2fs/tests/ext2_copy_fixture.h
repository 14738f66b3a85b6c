// Fixtures of the relocation tests: populated, fragmented volumes inside
// partitioned disk images, references of their trees, and the verdict of
// e2fsck on a range of an image.
#pragma once

#include <cstdlib>

#include "resizer/ext2fs/tests/ext2_fixture.h"
#include "tools/testsupport/tool_path.h"

namespace ext2test {

inline std::string fsctl_path() { return testsupport::tool_path("fsctl"); }

// field=value lines of fsctl's report.
inline std::map<std::string, std::string> fsctl_report(const std::string& out) {
    std::map<std::string, std::string> fields;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    return fields;
}

// Extra files after the common tree: many small files of which every third
// is removed, then a second batch with attributes, so that free space is
// scattered and attribute blocks sit among data. One process writes them
// all, in the order a shell loop would: a process per file costs far more
// than the file system's work on a busy machine.
inline const char* kFragment = R"sh(set -e
cd "$1"
python3 - "$2" <<'PY'
import os, sys
bs = int(sys.argv[1])
os.mkdir("frag")
for i in range(1, 601):
    with open("frag/f%d" % i, "wb") as out:
        out.write(os.urandom((i * 37 % 20) * bs + 100))
for i in range(3, 601, 3):
    os.unlink("frag/f%d" % i)
os.mkdir("frag2")
for i in range(1, 201):
    name = "frag2/g%d" % i
    with open(name, "wb") as out:
        out.write(os.urandom((i * 53 % 30) * bs + 7))
    os.setxattr(name, "user.i", str(i).encode())
PY
)sh";

inline constexpr uint32_t kPartitionBegin = 2048;  // sectors of 512 bytes: 1 MiB

// A disk image of `disk_bytes` with one Linux partition (type 0x83) at 1 MiB
// of `volume_bytes`, holding a volume made with the mke2fs arguments, filled
// by the kernel with the common tree and fragmented.
inline void make_partitioned_volume(const std::string& dir, const std::string& image, uint64_t disk_bytes,
                                    uint64_t volume_bytes, const std::string& mkfs, uint32_t block_size) {
    const std::string volume = dir + "/volume.img";
    make_volume(volume, volume_bytes, mkfs);
    {
        loop_mount mount(volume, dir + "/fill");
        ASSERT_TRUE(mount.ok()) << mount.error();
        const ShellResult fill = fill_tree(mount.dir(), block_size, true);
        ASSERT_EQ(fill.status, 0) << fill.out;
        const ShellResult frag = shell(std::string("frag() {\n") + kFragment + "\n}\nfrag " +
                                       quote(mount.dir()) + " " + std::to_string(block_size));
        ASSERT_EQ(frag.status, 0) << frag.out;
    }
    const ShellResult r =
        shell("rm -f " + quote(image) + " && truncate -s " + std::to_string(disk_bytes) + " " + quote(image) +
              " && printf 'label: dos\\nstart=2048, size=" + std::to_string(volume_bytes / 512) +
              ", type=83\\n' | sfdisk -q " + quote(image) + " >/dev/null && dd if=" + quote(volume) +
              " of=" + quote(image) + " bs=1M seek=1 conv=notrunc,sparse status=none && rm " + quote(volume));
    ASSERT_EQ(r.status, 0) << r.out;
}

// A range of an image copied out to a file of its own, in pieces of 64 KiB.
inline std::string extract(const std::string& image, uint64_t begin_bytes, uint64_t bytes,
                           const std::string& to) {
    shell("rm -f " + quote(to) + " && dd if=" + quote(image) + " of=" + quote(to) +
          " bs=64K iflag=skip_bytes,count_bytes skip=" + std::to_string(begin_bytes) +
          " count=" + std::to_string(bytes) + " conv=sparse status=none");
    return to;
}

// e2fsck's verdict on a volume image: empty when -fn exits 0 printing only
// its pass and summary lines and -fy on a copy prints nothing more either.
inline std::string e2fsck_verdict(const std::string& volume) {
    const char* filter = " 2>&1 | grep -v -e '^Pass [1-5]' -e '^e2fsck 1' -e ' files (' ; true";
    std::string verdict;
    if (const int status = e2fsck_status(volume); status != 0)
        verdict += "e2fsck -fn exit " + std::to_string(status) + "\n";
    verdict += shell("e2fsck -fn " + quote(volume) + filter).out;
    shell("cp --sparse=always " + quote(volume) + " " + quote(volume + ".y"));
    verdict += shell("e2fsck -fy " + quote(volume + ".y") + filter).out;
    shell("rm -f " + quote(volume + ".y"));
    return verdict;
}

// The tree of a volume image as a user sees it: names, types, modes, link
// counts, sizes, link targets, contents and attributes (not inode numbers).
inline std::string tree_reference(const std::string& volume, const std::string& mount_dir) {
    loop_mount mount(volume, mount_dir);
    if (!mount.ok()) return "mount failed: " + mount.error();
    return shell("cd " + quote(mount_dir) +
                 " && find . -printf '%p %y %m %n %s %l\\n' | sort"
                 " && find . -type f -size -64M -exec md5sum {} + | sort -k2"
                 // Large sparse files: their tail and how much they allocate.
                 " && find . -type f -size +64M | sort | while read f; do echo \"$f $(du -k \"$f\" | cut -f1)"
                 " $(tail -c 1M \"$f\" | md5sum)\"; done"
                 " && getfattr -R -h -d -m - . 2>/dev/null")
        .out;
}

}  // namespace ext2test

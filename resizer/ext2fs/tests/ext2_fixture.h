// Fixtures of the ext2 tests: volumes made by mke2fs in the test's own
// directory, changed with debugfs, filled through a loop mount, and opened
// with the processors over an image disk.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "resizer/ext2fs/fs_ext2.h"
#include "resizer/processors.h"
#include "resizer/library/error.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/event_wait.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/text_match.h"

namespace ext2test {

inline constexpr uint64_t kMiB = 1024 * 1024;

// The engine's entry finds processors through its factory table.
inline void register_ext2_kinds() {
    resizer::RegisterNoFSProcessor();
    resizer::RegisterExt2fsProcessor();
    resizer::RegisterExt3fsProcessor();
}

struct ShellResult {
    int status = -1;
    std::string out;
};

// Runs a bash script; stderr joins stdout so that a failure explains itself.
inline ShellResult shell(const std::string& script) {
    const testsupport::command_result r = testsupport::run_command({"bash", "-c", "exec 2>&1\n" + script});
    return {r.status, r.out};
}

// A word for bash, whatever it holds.
inline std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Makes a volume of `bytes` bytes with the given mke2fs arguments. The
// warning about 128-byte inodes on stderr is expected.
inline void make_volume(const std::string& image, uint64_t bytes, const std::string& args) {
    const ShellResult r = shell("rm -f " + quote(image) + " && truncate -s " + std::to_string(bytes) + " " +
                                quote(image) + " && mke2fs -q -F " + args + " " + quote(image));
    ASSERT_EQ(r.status, 0) << r.out;
}

// The usual fixture options: 128-byte inodes, no reserved descriptor blocks,
// no hashed directories.
inline std::string plain_options(uint32_t block_size) {
    return "-I 128 -O ^resize_inode,^dir_index -b " + std::to_string(block_size);
}

inline std::string debugfs(const std::string& image, const std::string& request, bool write = false) {
    return shell(std::string("debugfs ") + (write ? "-w " : "") + "-R " + quote(request) + " " +
                 quote(image) + " 2>/dev/null")
        .out;
}

// Several debugfs requests on one image, written.
inline void debugfs_write(const std::string& image, const std::vector<std::string>& requests) {
    std::string script;
    for (const auto& r : requests) script += r + "\n";
    const ShellResult res =
        shell("printf '%s' " + quote(script) + " | debugfs -w -f - " + quote(image) + " >/dev/null 2>&1");
    ASSERT_EQ(res.status, 0) << res.out;
}

// "Name: value" lines of dumpe2fs -h.
inline std::map<std::string, std::string> dumpe2fs(const std::string& image,
                                                   const std::string& options = "") {
    std::map<std::string, std::string> fields;
    std::istringstream in(shell("dumpe2fs -h " + options + " " + quote(image) + " 2>/dev/null").out);
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        auto value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        fields[line.substr(0, colon)] = value;
    }
    return fields;
}

inline uint64_t number(const std::map<std::string, std::string>& fields, const std::string& name) {
    auto it = fields.find(name);
    return it == fields.end() ? ~0ull : std::stoull(it->second);
}

// The inode number of a path, as debugfs finds it.
inline uint32_t inode_of(const std::string& image, const std::string& path) {
    const std::string out = debugfs(image, "stat " + path);
    const auto at = out.find("Inode: ");
    return at == std::string::npos ? 0 : uint32_t(std::stoul(out.substr(at + 7)));
}

// The block holding logical block n of a file.
inline uint32_t block_of(const std::string& image, const std::string& path, uint32_t n = 0) {
    const std::string out = debugfs(image, "bmap " + path + " " + std::to_string(n));
    return out.empty() ? 0 : uint32_t(std::stoul(out));
}

// Overwrites bytes of an image in place.
inline void poke(const std::string& image, uint64_t offset, const std::string& bytes) {
    std::fstream f(image, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(std::streamoff(offset));
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

inline int e2fsck_status(const std::string& image) {
    return shell("e2fsck -fn " + quote(image) + " >/dev/null 2>&1").status;
}

// An image attached to a loop device of its own and mounted on a directory
// inside the test's temp dir; unmounted, then detached by name, when the
// object goes away, also when the test fails.
class loop_mount {
public:
    // Why loop mounts cannot be made here, or empty when they can.
    static std::string unavailable_reason() { return testsupport::loop_device::unavailable_reason(); }

    loop_mount(const std::string& image, const std::string& dir) : device_(image), dir_(dir) {
        mkdir(dir.c_str(), 0755);
        const ShellResult m = shell("mount " + quote(device_.path()) + " " + quote(dir_));
        mounted_ = m.status == 0;
        if (!mounted_) error_ = m.out;
    }
    ~loop_mount() { unmount(); }
    loop_mount(const loop_mount&) = delete;
    loop_mount& operator=(const loop_mount&) = delete;

    // The image is read right after this, so the file system must have
    // ended, its writes on the image: the unmount is tried again while the
    // mount is busy (another process may be passing through the directory),
    // and then the device must be released, which it is not while another
    // process's mount namespace still holds a copy of the mount. A mount
    // that stays busy is detached lazily; either miss fails the test.
    void unmount() {
        if (!mounted_) return;
        mounted_ = false;
        const ShellResult r = shell(testsupport::shell_wait_functions() +
                                    "unmounted() { umount \"$1\" 2>/dev/null || ! mountpoint -q \"$1\"; }\n"
                                    "wait_for " + quote("the unmount of " + dir_) + " unmounted " + quote(dir_) +
                                    " 2>&1");
        if (r.status != 0) {
            shell("umount -l " + quote(dir_));
            ADD_FAILURE() << "loop_mount: " << r.out;
            return;
        }
        const std::string why = testsupport::wait_device_released(device_.path());
        if (!why.empty()) ADD_FAILURE() << "loop_mount: " << why;
    }
    bool ok() const { return mounted_; }
    const std::string& error() const { return error_; }
    const std::string& dir() const { return dir_; }

private:
    testsupport::loop_device device_;
    std::string dir_, error_;
    bool mounted_ = false;
};

// Block ranges (inclusive) that dumpe2fs lists for every group.
struct GroupRanges {
    std::vector<std::pair<uint64_t, uint64_t>> groups, free, metadata;
};
inline GroupRanges group_ranges(const std::string& image) {
    GroupRanges out;
    std::istringstream in(shell("dumpe2fs " + quote(image) + " 2>/dev/null").out);
    for (std::string line; std::getline(in, line);) {
        if (const auto m = testsupport::first_match(line, "^Group [0-9]+: \\(Blocks ([0-9]+)-([0-9]+)")) {
            out.groups.push_back({std::stoull((*m)[1]), std::stoull((*m)[2])});
            continue;
        }
        const bool free_line = line.rfind("  Free blocks: ", 0) == 0;
        const bool meta_line = line.find("superblock at") != std::string::npos ||
                               line.find("bitmap at") != std::string::npos ||
                               line.find("Inode table at") != std::string::npos;
        if (!free_line && !meta_line) continue;
        // Positions in parentheses are relative to the group, not block numbers.
        const std::string rest = testsupport::replace_matches(
            line.substr(free_line ? line.find(':') : line.find(" at ")), "\\([^)]*\\)", "");
        auto& into = free_line ? out.free : out.metadata;
        // A range's end is empty where the range is a single block.
        for (const auto& m : testsupport::all_matches(rest, "([0-9]+)(-([0-9]+))?"))
            into.push_back({std::stoull(m[1]), !m[3].empty() ? std::stoull(m[3]) : std::stoull(m[1])});
    }
    return out;
}

inline bool in_ranges(const std::vector<std::pair<uint64_t, uint64_t>>& ranges, uint64_t b) {
    for (const auto& r : ranges)
        if (b >= r.first && b <= r.second) return true;
    return false;
}

// A processor bound to a whole image (or a range of it) through an image disk.
template <class Processor = resizer::Ext2fsProcessor>
struct Bound {
    std::unique_ptr<testsupport::image_disk> disk;
    std::unique_ptr<Processor> fs = std::make_unique<Processor>();

    Bound(const std::string& image, uint32_t sector_size = 512, bool read_only = true, uint32_t begin = 0,
          uint32_t size = 0) {
        disk = testsupport::image_disk::open(image, sector_size, read_only);
        const uint32_t sectors = size ? size : uint32_t(disk->sectors() - begin);
        fs->Init(disk.get(), sector_size, begin, sectors, nullptr, nullptr, nullptr);
    }
};

// The engine code of what a call threw (0 when it returned), and the error's
// class: 'I' InvalidFileSystem, 'S' ErrorInSuperblock, 'E' another Error.
struct Outcome {
    int code = 0;
    char cls = 0;
    std::string text{};
};
template <class F>
Outcome outcome_of(F&& f) {
    try {
        f();
        return {};
    } catch (const resizer::InvalidFileSystem& e) {
        return {e.code(), 'I', e.text()};
    } catch (const resizer::ErrorInSuperblock& e) {
        return {e.code(), 'S', e.text()};
    } catch (const resizer::Error& e) {
        return {e.code(), 'E', e.text()};
    }
}

inline std::string read_file(const std::string& path, uint64_t offset, size_t length) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(std::streamoff(offset));
    std::string bytes(length, '\0');
    in.read(bytes.data(), std::streamsize(length));
    return bytes;
}

// The tree every variant gets. $1 mount point, $2 block size, $3 1 when the
// volume may hold attributes and files above 2 GiB.
inline const char* kFill = R"(set -e
cd "$1"; bs=$2; big=$3
mkdir -p a/b/c; echo deep > a/b/c/deep
mkdir wide; for i in $(seq 1 300); do echo $i > wide/entry_$i; done
: > zero
for n in 1 12 13 300 1100; do head -c $((n * bs)) /dev/urandom > blocks_$n; done
dd if=/dev/urandom of=holes bs=$bs count=1 seek=30 status=none
dd if=/dev/urandom of=holes bs=$bs count=2 seek=2000 conv=notrunc status=none
echo two > h2; ln h2 a/h2b
echo three > h3; ln h3 a/h3b; ln h3 a/b/h3c
ln -s $(printf 'x%.0s' $(seq 59)) fast59
ln -s $(printf 'y%.0s' $(seq 200)) slow200
mknod bdev b 7 250; mknod cdev c 1 3; mkfifo fifo
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' sock
if [ "$big" = 1 ]; then
  truncate -s 5G sparse5g
  printf x | dd of=sparse5g bs=1 seek=$((5 * 1024 * 1024 * 1024 - 1)) conv=notrunc status=none
  setfattr -n user.color -v blue blocks_1; setfattr -n user.color -v blue a
  setfattr -n user.other -v 1 h3
  for f in fast59 fifo cdev bdev sock; do setfattr -h -n trusted.x -v 1 $f; done
fi
)";

// The reference figures of the mounted tree.
inline const char* kCount = R"(set -e
cd "$1"
echo files=$(find . -type f -printf '%i\n' | sort -u | wc -l)
echo names=$(find . -type f | wc -l)
echo dirs=$(find . -type d | wc -l)
echo sym=$(find . -type l | wc -l)
echo blk=$(find . -type b | wc -l)
echo chr=$(find . -type c | wc -l)
echo fifo=$(find . -type p | wc -l)
echo sock=$(find . -type s | wc -l)
echo useful=$(find . -type f -printf '%i %s\n' | sort -u | awk '{ s += $2 } END { printf "%.0f", s }')
)";

inline std::map<std::string, uint64_t> key_values(const std::string& text) {
    std::map<std::string, uint64_t> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) out[line.substr(0, eq)] = std::stoull(line.substr(eq + 1));
    }
    return out;
}

// Fills a mounted volume with the tree above; big: attributes and a 5 GiB file.
inline ShellResult fill_tree(const std::string& dir, uint32_t block_size, bool big) {
    return shell(std::string("fill() {\n") + kFill + "\n}\nfill " + quote(dir) + " " +
                 std::to_string(block_size) + " " + (big ? "1" : "0"));
}

}  // namespace ext2test

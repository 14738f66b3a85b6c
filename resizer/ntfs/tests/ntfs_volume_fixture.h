#pragma once
// Volumes made by mkntfs and filled through an ntfs-3g mount inside the
// test's own directory, with the figures the tree was built to have.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "resizer/generic/descriptor.h"
#include "resizer/ntfs/ntfs_boot_sector.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "tools/testsupport/mount_release.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/text_match.h"

namespace ntfs_test {

// A descriptor of a whole image recorded as NTFS.
inline resizer::PartitionDescriptor WholeNtfsVolume(testsupport::image_disk& disk) {
    resizer::PartitionDescriptor d;
    d.drive = &disk;
    d.sector_size = 512;
    d.size = static_cast<uint32_t>(disk.sectors());
    d.fs = resizer::kKindNTFS;
    return d;
}

// A descriptor of the sectors [begin, begin + size) of a disk recorded as NTFS.
inline resizer::PartitionDescriptor NtfsRange(simpledisk* disk, uint32_t begin, uint32_t size) {
    resizer::PartitionDescriptor d;
    d.drive = disk;
    d.sector_size = 512;
    d.begin = begin;
    d.size = size;
    d.fs = resizer::kKindNTFS;
    return d;
}

// A processor bound to a whole image with its MFT loaded.
inline void OpenWithMft(resizer::NTFSProcessor& p, testsupport::image_disk& disk) {
    p.Init(&disk, 512, 0, static_cast<uint32_t>(disk.sectors()), nullptr, nullptr, nullptr);
    p.Open();
    p.LoadMft();
}

// Whether mkntfs, the ntfs-3g mount and the judging tools can run here.
inline bool NtfsToolsPresent() {
    const auto r = testsupport::run_command(
        {"bash", "-c",
         "command -v mkntfs && command -v ntfs-3g && command -v ntfscluster && command -v ntfsinfo && "
         "command -v ntfsfix && command -v ntfslabel && command -v setfattr"});
    return r.status == 0 && access("/dev/fuse", R_OK | W_OK) == 0;
}

// An empty volume of the given size on a sparse image.
inline bool MakeEmptyNtfs(const std::string& image, uint64_t bytes, uint32_t cluster_bytes,
                          const std::string& label = "SRC") {
    const auto r =
        testsupport::run_command({"bash", "-c",
                                  "rm -f \"$1\" && truncate -s \"$2\" \"$1\" && mkntfs -F -Q -q -c \"$3\" -L "
                                  "\"$4\" \"$1\" >/dev/null 2>&1",
                                  "-", image, std::to_string(bytes), std::to_string(cluster_bytes), label});
    return r.status == 0;
}

// What the filled tree holds, counted through the mount: regular files by
// distinct inode, directories with the root, extra names of files, and the
// bytes of all their streams.
struct TreeFigures {
    uint32_t files = 0;
    uint32_t dirs = 0;
    uint32_t links_hard = 0;
    uint64_t useful = 0;
};

// The tree: three levels, long and non-ASCII names, empty files, resident
// files of 1 to 700 bytes, files up to 20 MiB, 2,000 small files of which
// every third is deleted before 5 MiB files are written, a file with 40 further names
// (its attribute list leaves the record), a 1 GiB sparse file, a named
// stream of 5 bytes and, on clusters up to 4 KiB, a compressed directory.
// The mount is taken down by its path however the script ends.
constexpr const char* kTreeScript = R"script(
set -eu
img=$1; mnt=$2; cluster=$3; bytes=$4
rm -f "$img"
truncate -s "$bytes" "$img"
mkntfs -F -Q -q -c "$cluster" -L SRC "$img" >/dev/null 2>&1
mkdir -p "$mnt"
opts=no_detach
if [ "$cluster" -le 4096 ]; then opts=$opts,compression; fi
ntfs-3g -o "$opts" "$img" "$mnt" >/dev/null 2>&1 &
daemon=$!
trap 'cd /; release_mount "$mnt" $daemon' EXIT
wait_mounted "$mnt" $daemon
(
  cd "$mnt"
  mkdir -p eins/zwei/drei 'Ünïcödé Verzeichnis ☃/tief/tiefer'
  : > leer
  : > eins/zwei/drei/leer2
  for n in 1 100 400 700; do head -c $n /dev/urandom > eins/resident_$n; done
  echo long > "eins/$(printf 'n%.0s' $(seq 200))"
  echo unicode > 'Ünïcödé Verzeichnis ☃/tief/tiefer/ファイル ☃.txt'
  head -c 20M /dev/urandom > eins/zwei/zwanzig
  head -c 1M /dev/urandom > 'Ünïcödé Verzeichnis ☃/mittel'
  echo base > linked
  # One process for each batch of links and removals: a process per name
  # costs far more than the file system's work on a busy machine.
  perl -e 'for (1..40) { link "linked", "eins/a_rather_long_hard_link_name_that_fills_records_$_" or die "$!\n" }'
  truncate -s 1G sparse
  echo data > streams
  setfattr -n user.s -v 12345 streams
  mkdir small
  s=$(head -c 1500 /dev/zero | tr '\0' x)
  for i in $(seq 2000); do printf '%s' "$s" > small/f$i; done
  rm $(seq -f 'small/f%g' 3 3 2000)
  head -c 5M /dev/urandom > eins/fuenf_1
  head -c 5M /dev/urandom > eins/zwei/fuenf_2
  if [ "$cluster" -le 4096 ]; then
    mkdir gepackt
    setfattr -h -v 0x00000800 -n system.ntfs_attrib_be gepackt
    yes compressible | head -c 300000 > gepackt/text
  fi
  # files, directories, extra names, bytes (+ the 5-byte stream)
  read -r f l u < <(find . -type f -printf '%i %n %s\n' | sort -u -k1,1 |
    awk '{ f++; l += $2 - 1; u += $3 } END { printf "%d %d %d\n", f, l, u + 5 }')
  echo "$f $(find . -type d | wc -l) $l $u"
)
)script";

// Builds the tree on a new image; none when a step failed.
inline std::optional<TreeFigures> MakeNtfsTree(const std::string& image, const std::string& mount_dir,
                                               uint32_t cluster_bytes, uint64_t image_bytes) {
    const auto r =
        testsupport::run_command({"bash", "-c", testsupport::with_release_mount(kTreeScript), "-", image,
                                  mount_dir, std::to_string(cluster_bytes), std::to_string(image_bytes)});
    if (r.status != 0) return std::nullopt;
    TreeFigures t;
    std::istringstream in(r.out);
    if (!(in >> t.files >> t.dirs >> t.links_hard >> t.useful)) return std::nullopt;
    return t;
}

// The runs of one non-resident attribute as the tools print them.
struct AttributeRuns {
    uint32_t type;
    std::vector<std::array<int64_t, 3>> runs;  // VCN, LCN (-1 sparse), length
    bool operator==(const AttributeRuns&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const AttributeRuns& a) {
    out << std::hex << "0x" << a.type << std::dec << ":";
    for (const auto& r : a.runs) out << " (" << r[0] << "," << r[1] << "," << r[2] << ")";
    return out;
}

// The non-resident attributes of "ntfscluster -I N", with their tables.
inline std::vector<AttributeRuns> RunsFromTool(const std::string& out) {
    std::vector<AttributeRuns> attributes;
    std::istringstream lines(out);
    std::string line;
    bool in_table = false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first, dash, kind;
        words >> first;
        if (first.rfind("0x", 0) == 0) {
            words >> dash >> kind;
            in_table = kind == "non-resident";
            if (in_table) attributes.push_back({static_cast<uint32_t>(std::stoul(first, nullptr, 16)), {}});
            continue;
        }
        if (!in_table || first == "VCN") continue;
        std::istringstream row(line);
        std::array<int64_t, 3> run{};
        if (row >> run[0] >> run[1] >> run[2])
            attributes.back().runs.push_back(run);
        else
            in_table = false;
    }
    return attributes;
}

// The runs of one attribute type of a record, as ntfscluster reports them.
inline std::vector<std::array<int64_t, 3>> ToolRuns(const std::string& image, uint32_t record,
                                                    uint32_t type) {
    const auto r = testsupport::run_command({"ntfscluster", "-I", std::to_string(record), image});
    for (const AttributeRuns& a : RunsFromTool(r.out))
        if (a.type == type) return a.runs;
    return {};
}

// The first number after a pattern in a tool's output, or -1.
inline int64_t ToolNumber(const std::string& out, const std::string& pattern) {
    const auto m = testsupport::first_match(out, pattern + "\\s*(-?[0-9]+)");
    if (!m) return -1;
    return std::stoll((*m)[1]);
}

// The MFT record of a path on the volume, as ntfsinfo finds it.
inline int64_t RecordOfPath(const std::string& image, const std::string& path) {
    return ToolNumber(testsupport::run_command({"ntfsinfo", "-F", path, image}).out, "Dumping Inode");
}

inline bool ReadImage(const std::string& image, uint64_t offset, void* buffer, size_t bytes) {
    const int fd = ::open(image.c_str(), O_RDONLY);
    const bool ok =
        fd >= 0 && ::pread(fd, buffer, bytes, static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes);
    if (fd >= 0) ::close(fd);
    return ok;
}

inline bool WriteImage(const std::string& image, uint64_t offset, const void* buffer, size_t bytes) {
    const int fd = ::open(image.c_str(), O_WRONLY);
    const bool ok =
        fd >= 0 && ::pwrite(fd, buffer, bytes, static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes);
    if (fd >= 0) ::close(fd);
    return ok;
}

// A bit of an on-disk bitmap whose data lies contiguously from a cluster.
inline bool BitmapBit(const std::string& image, uint64_t data_offset, uint32_t bit) {
    uint8_t byte = 0;
    ReadImage(image, data_offset + bit / 8, &byte, 1);
    return (byte >> (bit % 8)) & 1;
}

inline void SetBitmapBit(const std::string& image, uint64_t data_offset, uint32_t bit, bool value) {
    uint8_t byte = 0;
    ReadImage(image, data_offset + bit / 8, &byte, 1);
    byte = value ? byte | (1u << (bit % 8)) : byte & ~(1u << (bit % 8));
    WriteImage(image, data_offset + bit / 8, &byte, 1);
}

// Mounts a volume in a directory of the test with the given ntfs-3g
// options, runs a command in it and takes the mount down by its path.
inline testsupport::command_result InMount(const std::string& image, const std::string& mount_dir,
                                           const std::string& command, const std::string& options) {
    return testsupport::run_command(
        {"bash", "-c",
         testsupport::with_release_mount(
             "set -eu; mkdir -p \"$2\"; ntfs-3g -o \"$4\",no_detach \"$1\" \"$2\" >/dev/null 2>&1 & d=$!; "
             "trap 'cd /; release_mount \"$2\" $d' EXIT; "
             "wait_mounted \"$2\" $d; "
             "cd \"$2\"; eval \"$3\""),
         "-", image, mount_dir, command, options});
}

inline testsupport::command_result InReadOnlyMount(const std::string& image, const std::string& mount_dir,
                                                   const std::string& command) {
    return InMount(image, mount_dir, command, "ro");
}

// A 64 MiB volume of 4 KiB clusters in the older layout, which keeps the
// backup boot sector in the middle cluster, marked used and owned by no
// file; answers its cluster count, none when a step failed.
inline std::optional<uint32_t> MakeOldLayoutNtfs(const std::string& image) {
    if (!MakeEmptyNtfs(image, 64u << 20, 4096)) return std::nullopt;
    resizer::ntfs::BootSector boot;
    if (!ReadImage(image, 0, &boot, sizeof boot)) return std::nullopt;
    // Two clusters fewer: the middle cluster moves below the mirror that
    // mkntfs put in the old middle.
    boot.total_sectors = boot.total_sectors - 16;
    const uint32_t clusters = static_cast<uint32_t>(boot.total_sectors / 8);
    const uint32_t middle = clusters / 2;
    const auto bitmap_runs = ToolRuns(image, 6, 0x80);
    if (bitmap_runs.empty() || BitmapBit(image, bitmap_runs[0][1] * 4096, middle)) return std::nullopt;
    SetBitmapBit(image, bitmap_runs[0][1] * 4096, middle, true);
    if (!WriteImage(image, 0, &boot, sizeof boot) ||
        !WriteImage(image, uint64_t{middle} * 4096, &boot, sizeof boot))
        return std::nullopt;
    return clusters;
}

}  // namespace ntfs_test

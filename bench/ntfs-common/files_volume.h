#pragma once
// The NTFS benchmarks' volume: 4 GiB sparse, 100,000 files in 1,000
// directories, written through an ntfs-3g mount.
#include <string>

#include "tools/testsupport/command.h"
#include "tools/testsupport/mount_release.h"

namespace bench_ntfs {

inline constexpr int kDirectories = 1000;
inline constexpr int kFilesPerDirectory = 100;

// Files of 0 to 2999 bytes: the small ones stay in their records, the
// others get a cluster. The mount comes up or the script fails at once when
// the daemon exits; it is taken down by its path however the script ends.
inline constexpr const char* kFillScript = R"script(
set -eu
img=$1; mnt=$2; dirs=$3; files=$4
truncate -s 4G "$img"
mkntfs -F -Q -q "$img" >/dev/null 2>&1
mkdir -p "$mnt"
ntfs-3g -o no_detach "$img" "$mnt" >/dev/null 2>&1 &
daemon=$!
trap 'cd /; release_mount "$mnt" $daemon' EXIT
wait_mounted "$mnt" $daemon
text=$(head -c 3000 /dev/zero | tr '\0' t)
for d in $(seq "$dirs"); do
  mkdir "$mnt/d$d"
  for f in $(seq "$files"); do printf '%s' "${text:0:$(( (d * 37 + f * 101) % 3000 ))}" > "$mnt/d$d/f$f"; done
done
)script";

// Makes the volume on a new image; false when a step failed.
inline bool make_files_volume(const std::string& image, const std::string& mount_dir) {
    return testsupport::run_command({"bash", "-c", testsupport::with_release_mount(kFillScript), "-", image,
                                     mount_dir, std::to_string(kDirectories),
                                     std::to_string(kFilesPerDirectory)})
               .status == 0;
}

}  // namespace bench_ntfs

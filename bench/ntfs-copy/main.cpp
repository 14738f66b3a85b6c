// Copying a half-full 4 GiB NTFS volume to a second image beside dd of the
// whole image and beside ntfsclone (which, like the engine, copies only the
// clusters in use), and moving it by 1 GiB inside a longer image beside dd of
// its range (no direct peer), each on a fresh sparse copy with a warm cache
// (median of three). Wall time and bytes read and written (the engine's
// disk counters; rchar and wchar of /proc/PID/io for dd).
#include "bench/ntfs-common/half_full_volume.h"

namespace {

using namespace bench_ntfs;

constexpr uint32_t kShift = 2097152;  // 1 GiB in sectors
constexpr uint64_t kMoveBytes = kVolumeBytes + (1ull << 30);

std::string empty_target(const testsupport::temp_dir& dir) {
    const std::string target = dir.file("target.img");
    std::filesystem::remove(target);
    { std::ofstream create(target, std::ios::binary); }
    std::filesystem::resize_file(target, kVolumeBytes);
    return target;
}

Sample engine_copy_out(const testsupport::temp_dir& dir, const std::string& work) {
    return engine_copy(work, 0, kVolumeSectors, empty_target(dir), 0, kVolumeSectors);
}

Sample peer_copy_out(const testsupport::temp_dir& dir, const std::string& work) {
    return peer_run({"dd", "if=" + work, "of=" + empty_target(dir), "bs=4M", "conv=notrunc"});
}

Sample peer_clone_out(const testsupport::temp_dir& dir, const std::string& work) {
    return peer_run({"ntfsclone", "--quiet", "--force", "--overwrite", empty_target(dir), work});
}

Sample engine_move(const testsupport::temp_dir&, const std::string& work) {
    return engine_copy(work, 0, kVolumeSectors, work, kShift, kVolumeSectors);
}

// A forward dd over an overlapping range is no correct move; only its time
// and bytes are compared.
Sample peer_move(const testsupport::temp_dir&, const std::string& work) {
    return peer_run({"dd", "if=" + work, "of=" + work, "bs=4M", "count=1024", "seek=256", "conv=notrunc"});
}

}  // namespace

int main(int argc, char** argv) {
    return bench_main(
        argc, argv,
        {{"engine copy to a second image", "dd bs=4M of the image", kVolumeBytes, engine_copy_out,
          peer_copy_out},
         {"engine copy to a second image", "ntfsclone to a second image", kVolumeBytes, engine_copy_out,
          peer_clone_out},
         {"engine move right by 1 GiB", "dd bs=4M of the range", kMoveBytes, engine_move, peer_move}});
}

// Resizing a half-full 4 GiB NTFS volume in place, the engine beside
// ntfsresize, each on a fresh sparse copy with a warm cache (median of
// three): shrink by a quarter, and grow to 8 GiB after the image file was
// lengthened. Wall time and bytes read and written (the engine's disk
// counters; rchar and wchar of /proc/PID/io for ntfsresize).
#include "bench/ntfs-common/half_full_volume.h"

namespace {

using namespace bench_ntfs;

constexpr uint32_t kShrunk = kVolumeSectors / 4 * 3;
constexpr uint64_t kGrownBytes = 8ull << 30;

Sample engine_shrink(const testsupport::temp_dir&, const std::string& work) {
    return engine_copy(work, 0, kVolumeSectors, work, 0, kShrunk);
}

Sample peer_shrink(const testsupport::temp_dir&, const std::string& work) {
    return peer_run({"ntfsresize", "-f", "-s", std::to_string(uint64_t{kShrunk} * 512), work});
}

Sample engine_grow(const testsupport::temp_dir&, const std::string& work) {
    return engine_copy(work, 0, kVolumeSectors, work, 0, static_cast<uint32_t>(kGrownBytes >> 9));
}

Sample peer_grow(const testsupport::temp_dir&, const std::string& work) {
    return peer_run({"ntfsresize", "-f", work});
}

}  // namespace

int main(int argc, char** argv) {
    return bench_main(
        argc, argv,
        {{"engine shrink by a quarter", "ntfsresize shrink by a quarter", kVolumeBytes, engine_shrink,
          peer_shrink},
         {"engine grow to 8 GiB", "ntfsresize grow to 8 GiB", kGrownBytes, engine_grow, peer_grow}});
}

// recoverctl on a 512 MiB image behind a loop device whose disk reports
// 255 heads and 63 sectors, its partition table deleted and its volumes in
// place: recall and precision of the finds on (start, kind, size) against
// the table the disk had, and the wall time, in fast mode; complete mode on
// a 64 MiB image holding FAT16 at 2048 (judged on start and kind, since its
// size is the volume's rounded to a cylinder end).
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "recovery/tests/lost_table.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/devfs_tree.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using namespace recovery_test;
using clock_type = std::chrono::steady_clock;
using key = std::tuple<uint32_t, uint32_t, uint32_t>;  // start, kind, size

constexpr uint32_t kind_fat32 = 6;

bool sh(const std::string& image, const std::string& script) {
    return testsupport::run_command({"sh", "-c", "set -e; IMG='" + image + "'; " + script}).status == 0;
}

struct run_result {
    std::vector<find_line> finds;
    double seconds = 0;
    int status = 0;
};

run_result recoverctl(const testsupport::temp_dir& dir, const std::string& image, const std::string& mode) {
    static int runs = 0;
    testsupport::loop_device loop(image);
    devfs_test::devfs_tree tree(dir.file('T' + std::to_string(runs++)));
    tree.add({"disc0", devfs_test::link_kind::ide, 0, 0, 0, 0, loop.path()});
    auto t0 = clock_type::now();
    auto r = testsupport::run_command(
        {RECOVERCTL_PATH, "--devroot", tree.root(), "--geometry", "255/63", "--mode", mode});
    run_result out;
    out.seconds = std::chrono::duration<double>(clock_type::now() - t0).count();
    out.status = r.status;
    out.finds = finds(r.out);
    return out;
}

void report(const char* what, const std::set<key>& truth, const std::set<key>& found, const run_result& r) {
    size_t hits = 0;
    for (const key& k : found) hits += truth.count(k);
    std::printf("%-34s status %d  finds %2zu  recall %zu/%zu  precision %zu/%zu  %.2f s\n", what, r.status,
                found.size(), hits, truth.size(), hits, found.size(), r.seconds);
}

}  // namespace

int main() {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) {
        std::printf("bench-recover skipped: %s\n", why.c_str());
        return 0;
    }
    testsupport::temp_dir dir;

    std::string image = dir.file("lost.img");
    testsupport::image_disk::create(image, 1048576);
    if (!sh(image, volumes) ||
        testsupport::run_command({"sfdisk", "-q", "--no-reread", "--no-tell-kernel", image}, layout).status !=
            0) {
        std::printf("bench-recover: the fixture could not be made\n");
        return 1;
    }
    std::string kept = testsupport::run_command({"sfdisk", "-d", image}).out;
    sh(image,
       "sfdisk -q --delete \"$IMG\" >/dev/null 2>&1\n"
       "for s in 128520 192780 224910; do "
       "dd if=/dev/zero of=\"$IMG\" bs=512 seek=$s count=1 conv=notrunc status=none; done\n");

    std::set<key> truth;
    for (auto [start, size] : table(kept))
        truth.insert({start, start == 524288 ? kind_fat32 : expected_kinds.at(start), size});

    run_result fast = recoverctl(dir, image, "fast");
    std::set<key> found;
    for (const find_line& f : fast.finds) found.insert({f.start, f.fs, f.size});
    report("fast, 512 MiB, 6 volumes", truth, found, fast);

    std::string small = dir.file("small.img");
    testsupport::image_disk::create(small, 131072);
    sh(small, "mkfs.fat -F 16 -s 1 --offset 2048 \"$IMG\" 16384 >/dev/null 2>&1\n");
    run_result complete = recoverctl(dir, small, "complete");
    std::set<key> small_truth = {{2048, kind_fat16, 0}}, small_found;
    for (const find_line& f : complete.finds) small_found.insert({f.start, f.fs, 0});
    report("complete, 64 MiB, FAT16 at 2048", small_truth, small_found, complete);
    return 0;
}

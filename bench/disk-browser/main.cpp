// The disk browser over four 1 GiB images, each with a primary and 60
// logical partitions: the disks and every region walked through the
// browser's iterators and each item loaded (its figures read from the
// model), beside sfdisk -d dumping the same four images (sfdisk keeps the
// first 60 partitions of each). Median of five runs each.
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "bench/support/median.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "diskmodel/tests/local_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"
#include "views/FXQDaBrowser.h"

namespace {

constexpr std::uint64_t image_sectors = 1024ull * 2048;
constexpr int images = 4;
constexpr int logicals = 60;
constexpr int runs = 5;

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point t0) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

// sfdisk lays out the primary and the extended partition; the chain of
// extended tables is written here.
void make_image(const std::string& path) {
    auto disk = testsupport::image_disk::create(path, image_sectors);
    if (testsupport::run_command({"sfdisk", "-q", "--no-reread", "--no-tell-kernel", path},
                                 "label: dos\n,64MiB,6\n,,5\n")
            .status != 0)
        throw std::runtime_error("bench-disk-browser: sfdisk could not lay out the image");
    const std::uint32_t ext = 2048 + 64 * 2048;
    const std::uint32_t step = 9 * 2048;  // a table, 1 MiB of gap, 8 MiB of data
    for (int i = 0; i < logicals; ++i) {
        std::vector<std::uint8_t> s(512, 0);
        s[0x1FE] = 0x55;
        s[0x1FF] = 0xAA;
        auto put = [&](int n, std::uint8_t type, std::uint32_t start, std::uint32_t count) {
            std::uint8_t* e = s.data() + 0x1BE + 16 * n;
            e[4] = type;
            put_le32(e + 8, start);
            put_le32(e + 12, count);
        };
        put(0, 0x83, 2048, 8 * 2048);
        if (i + 1 < logicals) put(1, 0x05, std::uint32_t(i + 1) * step, step);
        std::uint32_t done = 0;
        if (!disk->transfer(disk_write, ext + std::uint32_t(i) * step, s.data(), 1, done))
            throw std::runtime_error("bench-disk-browser: a table could not be written");
    }
}

// Walks every disk and region and loads each item; answers the count.
int walk(FXQDaBrowser& browser) {
    int items = 0;
    std::unique_ptr<FXQBrowser::iterator> disks(browser.createIterator(nullptr));
    for (; disks && disks->isValid(); disks->next()) {
        std::unique_ptr<FXQBrowserItem> disk(disks->current()->clone());
        static_cast<FXQDaBrowserItem*>(disk.get())->load();
        ++items;
        std::unique_ptr<FXQBrowser::iterator> regions(browser.createIterator(disk.get()));
        for (; regions && regions->isValid(); regions->next()) {
            std::unique_ptr<FXQBrowserItem> region(regions->current()->clone());
            static_cast<FXQDaBrowserItem*>(region.get())->load();
            ++items;
        }
    }
    return items;
}

int run() {
    testsupport::temp_dir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < images; ++i) {
        paths.push_back(dir.file("disk" + std::to_string(i) + ".img"));
        make_image(paths.back());
    }

    set_device_discovery(local_fixture::image_setting(paths));
    da_init();
    da_start(0);

    int items = 0;
    std::vector<double> browse;
    {
        FXQDaBrowser browser(nullptr, nullptr, 0);
        for (int r = 0; r < runs; ++r) {
            const auto t0 = clock_type::now();
            items = walk(browser);
            browse.push_back(ms_since(t0));
        }
    }
    da_stop();

    std::vector<double> dump;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = clock_type::now();
        for (const std::string& path : paths)
            if (testsupport::run_command({"sh", "-c", "sfdisk -d \"$0\" 2>/dev/null", path}).status != 0)
                throw std::runtime_error("bench-disk-browser: sfdisk -d failed");
        dump.push_back(ms_since(t0));
    }

    std::printf("%d images, 1 primary and %d logicals each              ms\n", images, logicals);
    std::printf("browser: walk and load %4d items                %8.2f\n", items, bench::median(browse));
    std::printf("sfdisk -d on every image                         %8.2f\n", bench::median(dump));
    return 0;
}

}  // namespace

int main() {
    try {
        return run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

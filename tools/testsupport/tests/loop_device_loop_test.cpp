#include "tools/testsupport/loop_device.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

#include "tools/testsupport/event_wait.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

using testsupport::image_disk;
using testsupport::loop_device;

namespace {

std::string backing_file(const std::string& dev) {
    std::ifstream in("/sys/block/" + std::filesystem::path(dev).filename().string() + "/loop/backing_file");
    std::string s;
    std::getline(in, s);
    return s;
}

}  // namespace

TEST(LoopDevice, AttachesReadsThroughAndDetachesItsOwnName) {
    if (auto why = loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    struct Row {
        uint32_t sector_size;
        bool read_only;
    };
    for (Row r : {Row{512, false}, Row{4096, false}, Row{512, true}}) {
        SCOPED_TRACE(testing::Message() << r.sector_size << (r.read_only ? " ro" : " rw"));
        testsupport::temp_dir dir;
        const std::string img_path = dir.file("img");
        {
            auto img = image_disk::create(img_path, 8u * 1024 * 1024 / r.sector_size, r.sector_size);
            std::vector<uint8_t> data(r.sector_size, 0x3C);
            uint32_t done = 0;
            ASSERT_TRUE(img->transfer(disk_write, 5, data.data(), 1, done));
        }
        std::string name;
        {
            loop_device loop(img_path, r.sector_size, r.read_only);
            name = loop.path();
            EXPECT_TRUE(loop.backed_by_image());
            EXPECT_EQ(backing_file(name), std::filesystem::canonical(img_path).string());
            auto disk = image_disk::open(name, r.sector_size, r.read_only);
            EXPECT_EQ(disk->last_sector, 8u * 1024 * 1024 / r.sector_size - 1);
            std::vector<uint8_t> in(r.sector_size);
            uint32_t done = 0;
            ASSERT_TRUE(disk->transfer(disk_read, 5, in.data(), 1, done));
            EXPECT_EQ(in, std::vector<uint8_t>(r.sector_size, 0x3C));
            if (r.read_only) {
                // Writing to a read-only loop device fails, however it was opened.
                try {
                    auto rw = image_disk::open(name, r.sector_size, false);
                    EXPECT_FALSE(rw->io(disk_write, 5, in.data(), 1, done));
                } catch (const std::runtime_error&) {
                }
            }
        }
        // The kernel ends the device's tie to the image when its last user
        // (a udev probe of the new device, say) closes it.
        const std::string image = std::filesystem::canonical(img_path).string();
        EXPECT_TRUE(testsupport::wait_until([&] { return backing_file(name) != image; }))
            << testsupport::missed_event(name + " to let go of " + image);
    }
}

TEST(LoopDevice, DetachedAlsoWhenTheTestFails) {
    if (auto why = loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    image_disk::create(dir.file("img"), 2048);
    std::string name;
    try {
        loop_device loop(dir.file("img"));
        name = loop.path();
        throw std::runtime_error("failing test");
    } catch (const std::runtime_error&) {
    }
    ASSERT_FALSE(name.empty());
    const std::string image = std::filesystem::canonical(dir.file("img")).string();
    EXPECT_TRUE(testsupport::wait_until([&] { return backing_file(name) != image; }))
        << testsupport::missed_event(name + " to let go of " + image);
}

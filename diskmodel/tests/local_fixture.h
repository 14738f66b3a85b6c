#pragma once
// A local computer for tests, made from what the test hands it: an empty
// discovery setting (nothing of the machine is looked at) or image files
// that stand as the machine's disks.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/linux/bios_map.h"
#include "diskmodel/linux/device_discovery.h"
#include "diskmodel/disks/local_computer.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"

namespace local_fixture {

// A setting that enumerates nothing; proc_root and memory stay empty
// unless given.
inline device_discovery empty_setting() { return device_discovery{}; }

// Each image becomes a present disk of the local computer, with 512-byte
// sectors unless sizes gives another for its place in the list; the images
// listed in read_only open as disks that cannot be written.
inline device_discovery image_setting(const std::vector<std::string>& images,
                                      const std::vector<uint32_t>& sizes = {},
                                      const std::vector<std::string>& read_only = {}) {
    device_discovery s;
    s.disks = images;
    s.open_disk = [images, sizes, read_only](const std::string& path) -> stddisk* {
        uint32_t sector_size = 512;
        for (size_t i = 0; i < images.size() && i < sizes.size(); ++i)
            if (images[i] == path) sector_size = sizes[i];
        bool fixed = std::find(read_only.begin(), read_only.end(), path) != read_only.end();
        auto image = testsupport::image_disk::open(path, sector_size, fixed);
        if (!image) return nullptr;
        stddisk* d = image.release();
        d->present = true;
        disk_list_push_back(*local_computer::instance(), d);
        return d;
    };
    return s;
}

// Each image becomes a present disk of the local computer seen through a
// fault disk, listed in disks; the images it reads go to inner, which must
// outlive the model's disks.
inline device_discovery fault_setting(const std::vector<std::string>& images,
                                      std::vector<std::unique_ptr<testsupport::image_disk>>& inner,
                                      std::vector<testsupport::fault_disk*>& disks) {
    device_discovery s;
    s.disks = images;
    s.open_disk = [&inner, &disks](const std::string& path) -> stddisk* {
        auto image = testsupport::image_disk::open(path);
        if (!image) return nullptr;
        auto* d = new testsupport::fault_disk(*image);
        inner.push_back(std::move(image));
        d->present = true;
        disk_list_push_back(*local_computer::instance(), d);
        disks.push_back(d);
        return d;
    };
    return s;
}

inline local_computer* open_local(device_discovery s) {
    bios_map_testing::reset();
    set_device_discovery(std::move(s));
    return local_computer::get_or_create(0);
}

}  // namespace local_fixture

#pragma once
// The operations API over image files that stand as the machine's disks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/linux/bios_map.h"
#include "diskmodel/linux/device_discovery.h"
#include "diskmodel/tests/local_fixture.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/temp_dir.h"

namespace api_test {

// Two primaries (FAT16 bootable, Linux), an extended partition with a
// FAT32 and a swap logical: 64 MiB.
inline const char* const fixture =
    "start=2048,size=20480,type=6,bootable\nsize=20480,type=83\ntype=5\nsize=8192,type=b\ntype=82\n";
constexpr uint64_t fixture_sectors = 131072;

struct rig {
    testsupport::temp_dir dir;
    std::vector<std::string> images;

    explicit rig(const std::vector<std::string>& scripts = {fixture}, uint64_t sectors = fixture_sectors) {
        for (const std::string& s : scripts) {
            std::string image = dir.file("disk" + std::to_string(images.size()) + ".img");
            testsupport::image_disk::create(image, sectors);
            if (!s.empty()) {
                EXPECT_TRUE(tables_test::sfdisk_apply(image, s)) << s;
            }
            images.push_back(image);
        }
        bios_map_testing::reset();
        set_device_discovery(local_fixture::image_setting(images));
        da_init();
    }
    ~rig() { da_stop(); }

    // Selects the partition with this mode-0 number on the first disk.
    static void select_partition(uint32_t number) {
        da_set(api_disk_num, 1);
        da_set(api_current, number);
    }
};

}  // namespace api_test

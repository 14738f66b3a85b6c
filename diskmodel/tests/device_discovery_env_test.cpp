// The discovery setting a test build takes from DA_DEVICES: a devfs-style
// tree, or block devices one by one, with an optional geometry; anything
// else is refused, and a build that has a setting keeps it.
#include "diskmodel/linux/device_discovery_env.h"
#include "diskio/device_fence.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(EnvironmentDevices, EntriesAndRefusals) {
    // A devroot also supplies the proc and mem paths beneath it, while single disks leave both
    // empty. Heads and sectors stay 0 when no geometry is given. Geometry may come before or after
    // the disks but does not suffice alone; 256 heads and 63 sectors pass, while 0 heads or 64
    // sectors are refused.
    struct {
        const char* text;
        bool ok;
        std::vector<std::string> roots, disks;
        std::string proc, mem;
        unsigned heads, sectors;
    } rows[] = {
        {"devroot=/tmp/t", true, {"/tmp/t"}, {}, "/tmp/t/proc", "/tmp/t/mem", 0, 0},
        {"devroot=/tmp/t,geometry=255/63", true, {"/tmp/t"}, {}, "/tmp/t/proc", "/tmp/t/mem", 255, 63},
        {"disk=/dev/loop3,disk=/dev/loop4", true, {}, {"/dev/loop3", "/dev/loop4"}, "", "", 0, 0},
        {"geometry=256/32,disk=/dev/loop3", true, {}, {"/dev/loop3"}, "", "", 256, 32},
        {"", false, {}, {}, "", "", 0, 0},
        {"geometry=16/63", false, {}, {}, "", "", 0, 0},
        {"devroot=/a,disk=/dev/loop3", false, {}, {}, "", "", 0, 0},
        {"devroot=/a,devroot=/b", false, {}, {}, "", "", 0, 0},
        {"disk=", false, {}, {}, "", "", 0, 0},
        {"disk=/dev/loop3,", false, {}, {}, "", "", 0, 0},
        {"disk=/dev/loop3,geometry=0/63", false, {}, {}, "", "", 0, 0},
        {"disk=/dev/loop3,geometry=16/64", false, {}, {}, "", "", 0, 0},
        {"disk=/dev/loop3,geometry=16", false, {}, {}, "", "", 0, 0},
        {"disk=/dev/loop3,geometry=1x/63", false, {}, {}, "", "", 0, 0},
        {"path=/dev/sda", false, {}, {}, "", "", 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        std::optional<environment_devices> found = parse_environment_devices(r.text);
        ASSERT_EQ(found.has_value(), r.ok);
        // A refused text has no result to inspect, and the assertion above has already confirmed
        // that refusal was expected.
        if (!found) continue;
        EXPECT_EQ(found->discovery.devfs_roots, r.roots);
        EXPECT_EQ(found->discovery.disks, r.disks);
        EXPECT_EQ(found->discovery.proc_root, r.proc);
        EXPECT_EQ(found->discovery.bios_memory, r.mem);
        EXPECT_FALSE(found->discovery.open_disk) << "entries are block devices behind the fence";
        EXPECT_EQ(found->heads, r.heads);
        EXPECT_EQ(found->sectors, r.sectors);
    }
}

// The setting and the environment variable belong to the whole process, so the test clears both at
// the start and again at the end to keep other tests independent of it. The steps build on each
// other and must stay in this order.
TEST(EnvironmentDevices, TakenOnlyWithoutASetting) {
    ASSERT_TRUE(device_fence_on());
    set_device_discovery(std::nullopt);
    unsetenv("DA_DEVICES");
    // An unset variable counts as success and leaves the build without a setting, unlike an empty
    // text given to the parser, which is refused.
    EXPECT_TRUE(take_device_discovery_from_environment());
    EXPECT_FALSE(device_discovery_setting());

    setenv("DA_DEVICES", "nonsense", 1);
    // A text that cannot be parsed is reported as failure and must not leave a partial setting
    // behind.
    EXPECT_FALSE(take_device_discovery_from_environment());
    EXPECT_FALSE(device_discovery_setting());

    setenv("DA_DEVICES", "devroot=/tmp/none", 1);
    EXPECT_TRUE(take_device_discovery_from_environment());
    ASSERT_TRUE(device_discovery_setting());
    EXPECT_EQ(device_discovery_setting()->devfs_roots, std::vector<std::string>{"/tmp/none"});

    // A setting already made stays.
    setenv("DA_DEVICES", "disk=/dev/loop9", 1);
    // The variable now holds a valid disk entry, so finding the old root afterwards shows that the
    // existing setting won, and that keeping it counts as success.
    EXPECT_TRUE(take_device_discovery_from_environment());
    EXPECT_EQ(device_discovery_setting()->devfs_roots, std::vector<std::string>{"/tmp/none"});
    unsetenv("DA_DEVICES");
    set_device_discovery(std::nullopt);
}

}  // namespace

#pragma once
// A FAT volume made by mkfs.vfat over the sectors of a partition of a disk
// image.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/testsupport/command.h"

namespace dactl_test_disks {

inline void make_fat_volume(const std::string& image, uint32_t start, uint32_t sectors) {
    auto made = testsupport::run_command(
        {"mkfs.vfat", "--offset", std::to_string(start), image, std::to_string(sectors / 2)}, "", true);
    EXPECT_EQ(made.status, 0) << made.err;
}

}  // namespace dactl_test_disks

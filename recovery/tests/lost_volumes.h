#pragma once
// Disk images holding file systems and no partition table, as a disk looks
// after its table was lost. Volumes are made in place by their own mkfs.
#include <gtest/gtest.h>

#include <string>

#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace recovery_test {

// Runs a shell script with IMG set; its status is asserted.
inline void shell(const std::string& image, const std::string& script) {
    auto r = testsupport::run_command({"sh", "-c", "set -e; IMG='" + image + "'; " + script});
    ASSERT_EQ(r.status, 0) << script;
}

inline std::string fat16_at(uint32_t start, uint32_t sectors) {
    return "mkfs.fat -F 16 -s 1 --offset " + std::to_string(start) + " \"$IMG\" " +
           std::to_string(sectors / 2) + " >/dev/null 2>&1\n";
}

inline std::string ext2_at(uint32_t start, uint32_t sectors) {
    return "mke2fs -q -F -I 128 -O ^resize_inode,^dir_index -t ext2 -b 1024 -E offset=" +
           std::to_string(uint64_t(start) * 512) + " \"$IMG\" " + std::to_string(sectors / 2) +
           " 2>/dev/null\n";
}

// An ext2 volume with mke2fs's own defaults (larger inodes, resize inode,
// hashed directories), a variant the engine recognises but cannot open.
inline std::string default_ext2_at(uint32_t start, uint32_t sectors) {
    return "mke2fs -q -F -t ext2 -E offset=" + std::to_string(uint64_t(start) * 512) + " \"$IMG\" " +
           std::to_string(sectors / 2) + " 2>/dev/null\n";
}

// A sparse image of `sectors` sectors with the volumes the script makes.
inline std::string lost_image(const testsupport::temp_dir& dir, const std::string& name, uint64_t sectors,
                              const std::string& script) {
    std::string image = dir.file(name);
    testsupport::image_disk::create(image, sectors);
    shell(image, script);
    return image;
}

}  // namespace recovery_test

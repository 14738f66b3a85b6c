#pragma once
// Disk images for the disk browser's tests, made by sfdisk, mkfs and
// mkswap, and the model started over an explicit list of them.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "diskmodel/tests/local_fixture.h"
#include "toolkit/FXWString.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"

namespace disk_images {

inline std::string str(const FXWString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

inline void shell(const std::string& image, const std::string& script) {
    auto r = testsupport::run_command({"sh", "-c", "set -e; IMG='" + image + "'; " + script});
    ASSERT_EQ(r.status, 0) << script << "\n" << r.out;
}

inline const std::string sfdisk = " | sfdisk -q --no-reread --no-tell-kernel \"$IMG\"\n";

// Disk A, 256 MiB: an active FAT16 primary labelled DOSPART, an extended
// partition holding an ext2 logical labelled linuxroot and a swap logical
// labelled swp, free space inside and after the extended partition.
constexpr std::uint32_t fat_begin = 2048, fat_size = 65536;
constexpr std::uint32_t ext_begin = 67584, ext_size = 325632;
constexpr std::uint32_t ext2_begin = 69632, ext2_size = 40960;
constexpr std::uint32_t swap_begin = 112640, swap_size = 16384;

inline void make_disk_a(const std::string& path) {
    testsupport::image_disk::create(path, 524288);
    const auto n = [](std::uint64_t v) { return std::to_string(v); };
    shell(path, "printf 'label: dos\\nstart=" + n(fat_begin) + ",size=" + n(fat_size) + ",type=6,bootable\\nstart=" +
                    n(ext_begin) + ",size=" + n(ext_size) + ",type=5\\nstart=" + n(ext2_begin) + ",size=" +
                    n(ext2_size) + ",type=83\\nstart=" + n(swap_begin) + ",size=" + n(swap_size) +
                    ",type=82\\n'" + sfdisk + "mkfs.vfat -F 16 -n DOSPART --offset " + n(fat_begin) +
                    " \"$IMG\" " + n(fat_size / 2) + " >/dev/null 2>&1\n" +
                    "mke2fs -q -F -I 128 -O ^resize_inode,^dir_index -b 1024 -t ext2 -L linuxroot -E offset=" + n(std::uint64_t(ext2_begin) * 512) + " \"$IMG\" " +
                    n(ext2_size / 2) + " 2>/dev/null\n" + "SW=\"$IMG.swap\"; truncate -s " + n(swap_size * 512) +
                    " \"$SW\"; chmod 600 \"$SW\"; mkswap -L swp \"$SW\" >/dev/null 2>&1\n" +
                    "dd if=\"$SW\" of=\"$IMG\" bs=512 seek=" + n(swap_begin) +
                    " conv=notrunc status=none; rm -f \"$SW\"\n");
}

// Disk B, 64 MiB: a type 0xA5 partition and a type 0x0C partition holding
// a FAT32 file system.
constexpr std::uint32_t fat32_begin = 34816, fat32_size = 65536;

inline void make_disk_b(const std::string& path) {
    testsupport::image_disk::create(path, 131072);
    const auto n = [](std::uint64_t v) { return std::to_string(v); };
    shell(path, "printf 'label: dos\\nstart=2048,size=32768,type=a5\\nstart=" + n(fat32_begin) + ",size=" +
                    n(fat32_size) + ",type=c\\n'" + sfdisk + "mkfs.fat -F 32 --offset " + n(fat32_begin) +
                    " \"$IMG\" " + n(fat32_size / 2) + " >/dev/null 2>&1\n");
}

// Disk C, 16 MiB: one type 0x54 partition, which the model does not support.
inline void make_disk_c(const std::string& path) {
    testsupport::image_disk::create(path, 32768);
    shell(path, "printf 'label: dos\\nstart=2048,size=16384,type=54\\n'" + sfdisk);
}

// BIG, a sparse file of 1600 GiB: a type 0x83 partition of 2,400,000,000
// sectors from 2048, then a FAT16 partition of 409,600 sectors.
constexpr std::uint32_t big_size = 2400000000u, big_fat_begin = 2400002048u, big_fat_size = 409600;

inline void make_disk_big(const std::string& path) {
    testsupport::image_disk::create(path, std::uint64_t(1600) << 21);
    const auto n = [](std::uint64_t v) { return std::to_string(v); };
    shell(path, "printf 'label: dos\\nstart=2048,size=" + n(big_size) + ",type=83\\nstart=" + n(big_fat_begin) +
                    ",size=" + n(big_fat_size) + ",type=6\\n'" + sfdisk + "mkfs.vfat -F 16 --offset " +
                    n(big_fat_begin) + " \"$IMG\" " + n(big_fat_size / 2) + " >/dev/null 2>&1\n");
}

class model_on_images {
public:
    explicit model_on_images(const std::vector<std::string>& images) {
        bios_map_testing::reset();
        set_device_discovery(local_fixture::image_setting(images));
        da_init();
        da_start(start_record);
    }
    ~model_on_images() { da_stop(); }
};

}  // namespace disk_images

#pragma once
// Fake devfs trees in the test's own directory: "discs/discN" entries that
// link to IDE or SCSI device directories (or are plain directories), each
// with a "disc" link to a device the test made, and the kernel files beside
// them ("proc/ide/hdX/media", "proc/cmdline", "mem").
#include <cstdint>
#include <cstring>
#include <zlib.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diskmodel/linux/bios_map.h"
#include "diskmodel/linux/device_discovery.h"
#include "base/little_endian.h"
#include "tools/testsupport/command.h"

namespace devfs_test {

enum class link_kind { ide, scsi, directory };

struct entry {
    std::string name;  // under discs/
    link_kind kind;
    unsigned host = 0, bus = 0, target = 0, lun = 0;
    std::string device;  // what "disc" links to
};

class devfs_tree {
public:
    explicit devfs_tree(std::string root) : root_(std::move(root)) {
        std::filesystem::create_directories(root_ + "/discs");
    }

    const std::string& root() const { return root_; }

    void add(const entry& e) {
        namespace fs = std::filesystem;
        std::string device_dir;
        if (e.kind == link_kind::directory) {
            device_dir = root_ + "/discs/" + e.name;
        } else {
            std::string rel = std::string(e.kind == link_kind::ide ? "ide" : "scsi") + "/host" +
                              std::to_string(e.host) + "/bus" + std::to_string(e.bus) + "/target" +
                              std::to_string(e.target) + "/lun" + std::to_string(e.lun);
            device_dir = root_ + "/" + rel;
            fs::create_symlink("../" + rel, root_ + "/discs/" + e.name);
        }
        fs::create_directories(device_dir);
        fs::create_symlink(e.device, device_dir + "/disc");
    }

    void media(char letter, const std::string& text) {
        std::string dir = root_ + "/proc/ide/hd" + letter;
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/media") << text;
    }

    void cmdline(const std::string& text) {
        std::filesystem::create_directories(root_ + "/proc");
        std::ofstream(root_ + "/proc/cmdline") << text;
    }

    // Physical memory holding `table` at 0x700.
    void memory(const std::vector<uint8_t>& table) {
        std::vector<uint8_t> mem(0x700, 0);
        mem.insert(mem.end(), table.begin(), table.end());
        mem.resize(mem.size() + 64, 0);
        std::ofstream(root_ + "/mem", std::ios::binary)
            .write(reinterpret_cast<const char*>(mem.data()), std::streamsize(mem.size()));
    }

    // The setting dactl --devroot makes of the tree.
    device_discovery setting() const {
        device_discovery s;
        s.devfs_roots = {root_};
        s.proc_root = root_ + "/proc";
        s.bios_memory = root_ + "/mem";
        return s;
    }

private:
    std::string root_;
};

// CRC-32 of the first 512 bytes, as python's zlib computes it.
inline std::string python_crc(const std::string& image) {
    auto r = testsupport::run_command(
        {"python3", "-c", "import sys,zlib;print('%08x' % zlib.crc32(open(sys.argv[1],'rb').read(512)))",
         image});
    EXPECT_EQ(r.status, 0);
    return r.out.substr(0, 8);
}

// Two entries: drive 0x80 with 255 heads, 63 sectors and 1024 cylinders;
// drive 0x81 with both blocks valid and 16 heads, 32 sectors.
inline std::vector<uint8_t> bios_table(uint8_t count, bool good_crc = true) {
    std::vector<uint8_t> t(sizeof(bios_table_header) + size_t(count) * sizeof(bios_table_entry), 0);
    std::memcpy(t.data(), "BIOS", 4);
    t[4] = count;
    if (count > 0) {
        uint8_t* e0 = t.data() + 9;
        e0[1] = 254;
        e0[2] = 63 | 0xC0;
        e0[3] = 0xFF;
    }
    if (count > 1) {
        uint8_t* e1 = t.data() + 9 + 53;
        e1[0] = 0x0C;
        e1[1] = 15;
        e1[2] = 32;
        e1[3] = 100;
        e1[4] = 0xEE;   // first byte of the extended block
        e1[37] = 0xDD;  // first byte of the EDD block
    }
    uint32_t crc = uint32_t(crc32(0L, t.data(), uInt(t.size())));
    put_le32(t.data() + 5, good_crc ? crc : crc ^ 1);
    return t;
}

}  // namespace devfs_test

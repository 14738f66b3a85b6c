#pragma once
// Partition-table fixtures: images laid out by sfdisk at run time, read and
// judged by sfdisk, and a test computer whose one present disk is the image.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diskmodel/disks/computer.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/table_sync.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace tables_test {

constexpr uint64_t image_sectors = 256ull * 2048;  // 256 MiB

// Fixture F: two primaries (the first an active FAT16), an extended
// partition with a FAT32 and a swap logical; its EMBRs lie at 264192 and
// 364544.
inline const char* const fixture_f =
    "label: dos\nlabel-id: 0x12345678\n,64MiB,6,*\n,64MiB,83\n,,5\n,48MiB,b\n,,82\n";

// Lays out an image with sfdisk; false when sfdisk refused the script.
inline bool sfdisk_apply(const std::string& image, const std::string& script) {
    auto r = testsupport::run_command({"sfdisk", "-q", "--no-reread", "--no-tell-kernel", image}, script);
    return r.status == 0;
}

struct dumped_partition {
    uint32_t number = 0;
    uint32_t start = 0;
    uint32_t size = 0;
    uint32_t type = 0;
    bool bootable = false;
    friend bool operator==(const dumped_partition&, const dumped_partition&) = default;
};

struct dump {
    std::string label_id;
    std::vector<dumped_partition> parts;
    friend bool operator==(const dump&, const dump&) = default;
};

// `sfdisk -d`, parsed: "<image><n> : start= s, size= z, type=t[, bootable]".
inline dump sfdisk_dump(const std::string& image) {
    dump d;
    auto r = testsupport::run_command({"sfdisk", "-d", image});
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("label-id: ", 0) == 0) {
            d.label_id = line.substr(10);
            continue;
        }
        if (line.rfind(image, 0) != 0) continue;
        dumped_partition p;
        unsigned long n = 0, s = 0, z = 0, t = 0;
        if (std::sscanf(line.c_str() + image.size(), "%lu : start= %lu, size= %lu, type=%lx", &n, &s, &z,
                        &t) != 4)
            continue;
        p.number = uint32_t(n);
        p.start = uint32_t(s);
        p.size = uint32_t(z);
        p.type = uint32_t(t);
        p.bootable = line.find("bootable") != std::string::npos;
        d.parts.push_back(p);
    }
    return d;
}

// `sfdisk -V`: its exit status, and whether it found nothing to report.
inline bool sfdisk_clean(const std::string& image) {
    auto r = testsupport::run_command({"sfdisk", "-V", image});
    return r.status == 0 && r.out.find("No errors detected") != std::string::npos;
}

inline std::vector<uint8_t> read_sector(const std::string& image, uint32_t lba) {
    std::vector<uint8_t> s(512);
    int fd = ::open(image.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::pread(fd, s.data(), 512, off_t(lba) * 512), 512);
    ::close(fd);
    return s;
}

inline void write_sector(const std::string& image, uint32_t lba, const std::vector<uint8_t>& s) {
    int fd = ::open(image.c_str(), O_WRONLY);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::pwrite(fd, s.data(), 512, off_t(lba) * 512), 512);
    ::close(fd);
}

// Writes one 16-byte entry into a sector image.
inline void put_entry(std::vector<uint8_t>& s, int i, uint8_t boot, uint8_t type, uint32_t start,
                      uint32_t count) {
    uint8_t* e = s.data() + 0x1BE + 16 * i;
    e[0] = boot;
    e[4] = type;
    for (int b = 0; b < 4; ++b) {
        e[8 + b] = uint8_t(start >> (8 * b));
        e[12 + b] = uint8_t(count >> (8 * b));
    }
}

inline std::vector<uint8_t> blank_table_sector() {
    std::vector<uint8_t> s(512, 0);
    s[0x1FE] = 0x55;
    s[0x1FF] = 0xAA;
    return s;
}

// A test computer with one present disk over an image in the test's own
// directory; with `faulty` the disk is a fault disk over the image.
struct machine {
    testsupport::temp_dir dir;
    std::string image = dir.file("disk.img");
    std::unique_ptr<testsupport::image_disk> inner;
    testsupport::fault_disk* faults = nullptr;
    stddisk* disk = nullptr;
    da_computer* computer = new da_computer;

    // Makes the image, lays it out with the script (none: left zero) and
    // opens it.
    explicit machine(const std::string& script = "", bool faulty = false, uint64_t sectors = image_sectors) {
        inner = testsupport::image_disk::create(image, sectors);
        if (!script.empty()) {
            EXPECT_TRUE(sfdisk_apply(image, script)) << script;
        }
        attach(faulty);
    }
    ~machine() { delete computer; }

    // Opens a fresh disk object over the same image, as after a restart.
    void reopen(bool faulty = false) {
        delete computer;
        computer = new da_computer;
        inner = testsupport::image_disk::open(image);
        attach(faulty);
    }

    // A plain read of the tables, listing the holders.
    bool read(uint32_t flags = 0) { return sync_disk_tables(computer, flags, nullptr); }
    bool write(uint32_t flags = 0) { return sync_disk_tables(computer, flags | sync_write, disk); }

    table_holder* root() const { return disk->root_table(); }
    std::vector<holder*> listed() const {
        std::vector<holder*> v;
        for (holder* h = disk->first_holder; h; h = h->next) v.push_back(h);
        return v;
    }
    std::vector<holder*> partitions() const {
        std::vector<holder*> v;
        for (holder* h : listed())
            if (h->is_partition()) v.push_back(h);
        return v;
    }
    std::vector<table_holder*> tables() const {
        std::vector<table_holder*> v;
        for (holder* h : listed())
            if (h->is_table()) v.push_back(static_cast<table_holder*>(h));
        return v;
    }
    void mark_all_changed() const {
        for (table_holder* t : tables()) t->changed = true;
    }

private:
    void attach(bool faulty) {
        stddisk* d = inner.get();
        if (faulty) {
            faults = new testsupport::fault_disk(*inner);
            d = faults;
            disk_list_push_back(*computer, faults);
        } else {
            disk_list_push_back(*computer, inner.release());
            faults = nullptr;
        }
        disk = d;
        disk->present = true;
    }
};

}  // namespace tables_test

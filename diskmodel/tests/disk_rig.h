#pragma once
// Image disks filled with a pattern and laid out by sfdisk, standing as the
// local computer's disks; each can sit behind a fault disk that also logs
// the first byte of every write.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/linux/bios_map.h"
#include "diskmodel/linux/device_discovery.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace disk_rig_test {

// Two primaries, an extended partition with two logicals: 32 MiB.
inline const char* const four_partitions =
    "label: dos\nlabel-id: 0x1234abcd\nstart=2048,size=20480,type=6,bootable\nsize=20480,type=83\n"
    "type=5\nsize=8192,type=b\ntype=82\n";
constexpr uint64_t rig_sectors = 65536;

// A fault disk that also notes, for every write, its first sector and the
// first byte written.
class pattern_log_disk : public testsupport::fault_disk {
public:
    using fault_disk::fault_disk;
    struct write {
        uint32_t lba, count;
        uint8_t first_byte;
    };
    bool io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) override {
        if (op == disk_write && count) writes.push_back({lba, count, *static_cast<uint8_t*>(buffer)});
        return fault_disk::io(op, lba, buffer, count, done);
    }
    std::vector<write> writes;
};

// Every sector filled with one byte that depends on its number and the seed,
// never 0.
inline void fill_pattern(const std::string& image, uint64_t sectors, uint32_t seed) {
    int fd = ::open(image.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> chunk(512 * 2048);
    for (uint64_t s = 0; s < sectors; s += 2048) {
        for (size_t i = 0; i < 2048; ++i)
            std::fill_n(chunk.data() + 512 * i, 512, uint8_t((s + i + seed) % 251 + 1));
        ASSERT_EQ(::pwrite(fd, chunk.data(), chunk.size(), off_t(s * 512)), ssize_t(chunk.size()));
    }
    ::close(fd);
}

inline std::string bytes_of(const std::string& image, uint64_t first_sector, uint64_t sectors) {
    std::string out(sectors * 512, '\0');
    int fd = ::open(image.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::pread(fd, out.data(), out.size(), off_t(first_sector * 512)), ssize_t(out.size()));
    ::close(fd);
    return out;
}

struct rig {
    testsupport::temp_dir dir;
    std::vector<std::string> images;
    // The images behind the fault disks outlive them: the model deletes its
    // disks when it stops, before these go.
    std::vector<std::unique_ptr<testsupport::image_disk>> inner;
    std::vector<pattern_log_disk*> faults;

    // One image per layout (empty: no table), filled with a pattern first.
    explicit rig(const std::vector<std::string>& layouts, bool faulty = false,
                 uint64_t sectors = rig_sectors) {
        for (size_t i = 0; i < layouts.size(); ++i) {
            std::string image = dir.file("disk" + std::to_string(i) + ".img");
            testsupport::image_disk::create(image, sectors);
            fill_pattern(image, sectors, uint32_t(17 * i));
            if (!layouts[i].empty()) {
                EXPECT_TRUE(tables_test::sfdisk_apply(image, layouts[i])) << layouts[i];
            }
            images.push_back(image);
        }
        faults.assign(images.size(), nullptr);
        bios_map_testing::reset();
        device_discovery s;
        s.disks = images;
        s.open_disk = [this, faulty](const std::string& path) -> stddisk* {
            auto image = testsupport::image_disk::open(path);
            if (!image) return nullptr;
            stddisk* d = nullptr;
            if (faulty) {
                size_t i = 0;
                while (i < images.size() && images[i] != path) ++i;
                auto* f = new pattern_log_disk(*image);
                if (i < faults.size()) faults[i] = f;
                inner.push_back(std::move(image));
                d = f;
            } else {
                d = image.release();
            }
            d->present = true;
            disk_list_push_back(*local_computer::instance(), d);
            return d;
        };
        set_device_discovery(s);
        da_init();
        da_start(start_record);
        da_set(api_tmp, 0);
        disk(1);
    }
    ~rig() {
        context_reset(false, 0, false);
        da_stop();
    }

    // The number of the disk at this place of the local computer (from 1).
    static uint32_t disk(uint32_t position) {
        da_set(api_disk_num, position);
        return uint32_t(da_get(api_cur_disk));
    }
    static stddisk* disk_object(uint32_t position) { return find_disk_by_number(disk(position)); }

    // The disk work of a commit, for one call: execute mode keeping the
    // selection.
    static uint64_t execute(uint32_t code, uint64_t value) {
        context_reset(true, 0, true);
        uint64_t r = da_set(code, value);
        context_reset(false, 0, true);
        return r;
    }
};

inline uint32_t error() { return uint32_t(da_get(api_error)); }

// start+size of every partition of the disk's holder list.
inline std::vector<std::pair<uint32_t, uint32_t>> partitions(const stddisk& d) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const holder* h = d.first_holder; h; h = h->next)
        if (h->is_partition()) out.emplace_back(h->start, h->size);
    return out;
}

}  // namespace disk_rig_test

#pragma once
// A ReiserFS volume in an image file, as the fixture tool sees it: geometry
// from the superblock and whole-block reads and writes.
#include <cstdint>
#include <string>
#include <vector>

#include "resizer/reiserfs/reiserfs_records.h"

namespace fixture {

struct Image {
    explicit Image(const std::string& path, bool writable);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    void read(uint32_t block, uint8_t* buf, uint32_t count = 1) const;
    void write(uint32_t block, const uint8_t* buf, uint32_t count = 1);
    uint32_t bitmap_block(uint32_t index) const {
        return index == 0 ? sb_block + 1 : index * bits_per_bitmap;
    }

    // The superblock's own block, kept in memory and written back by save_superblock.
    std::vector<uint8_t> sb_buf;
    resizer::reiserfs::Superblock sb() const {
        return resizer::reiserfs::load<resizer::reiserfs::Superblock>(sb_buf.data(), sb_offset);
    }
    void set_sb(const resizer::reiserfs::Superblock& s) {
        resizer::reiserfs::store(sb_buf.data(), sb_offset, s);
    }
    void save_superblock() { write(sb_block, sb_buf.data()); }

    uint32_t block_size = 0;
    uint32_t blocks = 0;
    uint32_t sb_block = 0;
    uint32_t sb_offset = 0;  // of the superblock inside its block
    uint32_t first_data = 0;
    uint32_t bits_per_bitmap = 0;
    uint32_t bitmap_count = 0;
    bool old_format = false;
    uint32_t oid_map_offset() const {
        return old_format ? resizer::reiserfs::kOidMapOffset35 : resizer::reiserfs::kOidMapOffset36;
    }

private:
    int fd_ = -1;
};

}  // namespace fixture

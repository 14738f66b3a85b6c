/*
 * Opens a volume image, derives its geometry from the superblock once, and then moves whole blocks
 * with positioned reads and writes. The constructor has to succeed first, since block_size scales
 * each transfer and sb_block tells save_superblock where to write. Edits made through set_sb stay
 * in sb_buf until save_superblock runs. A short transfer counts as a failure and throws.
 */
#include "tools/reiserfs-fixture/image.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace fixture {
using namespace resizer::reiserfs;

Image::Image(const std::string& path, bool writable) {
    fd_ = ::open(path.c_str(), writable ? O_RDWR : O_RDONLY);
    if (fd_ < 0) throw std::runtime_error("cannot open " + path);
    uint8_t head[sizeof(Superblock)];
    if (::pread(fd_, head, sizeof head, kSuperblockOffset) != static_cast<ssize_t>(sizeof head))
        throw std::runtime_error("image too small for a superblock");
    Superblock s = load<Superblock>(head, 0);
    if (std::memcmp(s.magic, kMagic36, 9) == 0)
        old_format = false;
    else if (std::memcmp(s.magic, kMagic35, 8) == 0)
        old_format = true;
    else
        throw std::runtime_error("no ReiserFS superblock at 64 KiB");
    block_size = s.block_size;
    // The superblock must begin exactly on a block boundary, which is why sb_offset can be 0. With
    // 4096-byte blocks sb_block becomes 16.
    if (block_size < 512 || block_size > 65536 || kSuperblockOffset % block_size)
        throw std::runtime_error("unusable block size");
    blocks = s.block_count;
    sb_block = kSuperblockOffset / block_size;
    sb_offset = 0;
    // The extra block is the journal header, which sits right behind the journal's own blocks.
    first_data = s.journal_first + s.journal_size + 1;
    bits_per_bitmap = block_size * 8;
    // Rounds up: with 4096-byte blocks, 32768 blocks need one bitmap and 32769 need two.
    bitmap_count = (blocks - 1) / bits_per_bitmap + 1;
    sb_buf.resize(block_size);
    read(sb_block, sb_buf.data());
}

Image::~Image() {
    if (fd_ >= 0) ::close(fd_);
}

void Image::read(uint32_t block, uint8_t* buf, uint32_t count) const {
    size_t len = size_t(count) * block_size;
    if (::pread(fd_, buf, len, off_t(block) * block_size) != static_cast<ssize_t>(len))
        throw std::runtime_error("read failed at block " + std::to_string(block));
}

void Image::write(uint32_t block, const uint8_t* buf, uint32_t count) {
    size_t len = size_t(count) * block_size;
    if (::pwrite(fd_, buf, len, off_t(block) * block_size) != static_cast<ssize_t>(len))
        throw std::runtime_error("write failed at block " + std::to_string(block));
}

}  // namespace fixture

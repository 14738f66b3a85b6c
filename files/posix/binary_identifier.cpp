/*
 * Keeps the bytes in a counted heap block: clones point at the same block, and the last identifier
 * destroyed deletes it.
 */
#include "files/posix/binary_identifier.h"

#include <cstring>
#include <memory>

struct binary_identifier::block {
    std::uint32_t count;
    std::size_t length;
    std::unique_ptr<unsigned char[]> bytes;
};

binary_identifier::binary_identifier(const void* bytes, std::size_t length) : block_(nullptr) {
    // No block is made for 0 bytes, so a null pointer is fine then, and clones of such an
    // identifier are empty too.
    if (length == 0) return;
    block_ = new block{1, length, std::make_unique<unsigned char[]>(length)};
    std::memcpy(block_->bytes.get(), bytes, length);
}

binary_identifier::binary_identifier(block* shared) : block_(shared) {
    if (block_) ++block_->count;
}

binary_identifier::~binary_identifier() {
    if (block_ && --block_->count == 0) delete block_;
}

i_dir::identifier* binary_identifier::clone() const { return new binary_identifier(block_); }

const unsigned char* binary_identifier::bytes() const { return block_ ? block_->bytes.get() : nullptr; }

std::size_t binary_identifier::length() const { return block_ ? block_->length : 0; }

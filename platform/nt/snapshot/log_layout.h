#pragma once
// The change log: a buffer of the client's memory that the snapshot driver
// and the client both read and write, each under the snapshot's mutant.
// The driver adds blocks of saved old sector contents; the client takes
// sectors out and frees their space.
//
// Every link inside the buffer is relative (the target's address minus the
// address of the link field itself, 0 for none), so the buffer means the
// same wherever each side maps it. Fields are little-endian and are read
// and written only through the functions below, by offset from the start
// of the buffer; the structs give the layout and its sizes.
//
// After the header, the pool is a run of touching blocks framed by two
// sentinel blocks that are always in use. Each block starts with a header;
// free blocks use its first 20 bytes. A block's size field has bit 0 set
// while the block is in use, and each block records the size of the block
// before it, so that neighbours are found both ways.

#include "platform/nt/nt_api.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace snapshot {

using log_link = std::int32_t;

#pragma pack(push, 1)
// The first 12 bytes of a block header, and the anchors of the two trees.
struct log_tree_node {
    std::uint8_t balance;    // 0, 1 right subtree higher, 255 left subtree higher
    std::uint8_t direction;  // scratch of insertions: 0 left, 1 right
    std::uint8_t unused[2];
    log_link left;
    log_link right;
};

struct log_header {
    ULONG size;  // bytes of the buffer
    ULONG bytes_per_sector;
    ULONG filling_sector;  // the first sector of the block the driver fills
    ULONG flags;
    log_tree_node data_anchor;  // the root link is the anchor's left link
    log_tree_node free_anchor;
    ULONG free_total;  // bytes of all free blocks
};

struct log_block_header {
    log_tree_node node;
    ULONG previous_size;  // size of the block just before this one
    ULONG size;           // bit 0: in use
    ULONG first_sector;   // blocks in use
    ULONG sector_count;
    ULONG data_offset;  // from the block start to the saved sectors
};
#pragma pack(pop)

static_assert(sizeof(log_link) == 4);
static_assert(sizeof(log_tree_node) == 12);
static_assert(sizeof(log_header) == 44);
static_assert(offsetof(log_header, flags) == 12);
static_assert(offsetof(log_header, data_anchor) == 16);
static_assert(offsetof(log_header, free_anchor) == 28);
static_assert(offsetof(log_header, free_total) == 40);
static_assert(sizeof(log_block_header) == 32);
static_assert(offsetof(log_block_header, previous_size) == 12);
static_assert(offsetof(log_block_header, first_sector) == 20);
static_assert(offsetof(log_block_header, data_offset) == 28);

// Flags at offset 12.
constexpr ULONG log_unusable = 1;      // the log cannot be used
constexpr ULONG log_filling = 2;       // the driver fills the block named by filling_sector
constexpr ULONG log_client_waits = 4;  // the client waits for that block: set the event when done

constexpr ULONG log_in_use = 1;  // bit 0 of a block's size field
constexpr ULONG log_sentinel_size = 20;
constexpr ULONG log_free_header_size = 20;  // what a free block uses of its header
constexpr ULONG log_block_header_size = sizeof(log_block_header);
constexpr ULONG log_first_sentinel = sizeof(log_header);
constexpr ULONG log_pool_start = log_first_sentinel + log_sentinel_size;

// Offsets of the fields.
constexpr ULONG log_size_at = offsetof(log_header, size);
constexpr ULONG log_bytes_per_sector_at = offsetof(log_header, bytes_per_sector);
constexpr ULONG log_filling_sector_at = offsetof(log_header, filling_sector);
constexpr ULONG log_flags_at = offsetof(log_header, flags);
constexpr ULONG log_data_anchor_at = offsetof(log_header, data_anchor);
constexpr ULONG log_free_anchor_at = offsetof(log_header, free_anchor);
constexpr ULONG log_free_total_at = offsetof(log_header, free_total);
constexpr ULONG node_balance_at = offsetof(log_tree_node, balance);
constexpr ULONG node_direction_at = offsetof(log_tree_node, direction);
constexpr ULONG node_left_at = offsetof(log_tree_node, left);
constexpr ULONG node_right_at = offsetof(log_tree_node, right);
constexpr ULONG block_previous_size_at = offsetof(log_block_header, previous_size);
constexpr ULONG block_size_at = offsetof(log_block_header, size);
constexpr ULONG block_first_sector_at = offsetof(log_block_header, first_sector);
constexpr ULONG block_sector_count_at = offsetof(log_block_header, sector_count);
constexpr ULONG block_data_offset_at = offsetof(log_block_header, data_offset);

// The buffer as both sides see it: fields by offset.
class log_view {
public:
    log_view() = default;
    log_view(unsigned char* base, ULONG size) : base_(base), size_(size) {}

    unsigned char* base() const { return base_; }
    ULONG size() const { return size_; }

    std::uint8_t u8(ULONG at) const { return base_[at]; }
    void set_u8(ULONG at, std::uint8_t v) const { base_[at] = v; }
    ULONG u32(ULONG at) const {
        if constexpr (std::endian::native == std::endian::little) {
            ULONG v;
            std::memcpy(&v, base_ + at, sizeof v);
            return v;
        }
        return ULONG(base_[at]) | ULONG(base_[at + 1]) << 8 | ULONG(base_[at + 2]) << 16 |
               ULONG(base_[at + 3]) << 24;
    }
    void set_u32(ULONG at, ULONG v) const {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(base_ + at, &v, sizeof v);
            return;
        }
        base_[at] = std::uint8_t(v);
        base_[at + 1] = std::uint8_t(v >> 8);
        base_[at + 2] = std::uint8_t(v >> 16);
        base_[at + 3] = std::uint8_t(v >> 24);
    }

    // The offset a link field at `at` points to, or 0.
    ULONG link(ULONG at) const {
        std::int32_t relative = static_cast<std::int32_t>(u32(at));
        return relative ? static_cast<ULONG>(static_cast<std::int64_t>(at) + relative) : 0;
    }
    void set_link(ULONG at, ULONG target) const {
        set_u32(at,
                target ? static_cast<ULONG>(static_cast<std::int32_t>(static_cast<std::int64_t>(target) - at))
                       : 0);
    }

    // Block fields.
    ULONG block_size(ULONG block) const { return u32(block + block_size_at) & ~log_in_use; }
    bool block_in_use(ULONG block) const { return u32(block + block_size_at) & log_in_use; }
    ULONG previous_size(ULONG block) const { return u32(block + block_previous_size_at); }
    ULONG first_sector(ULONG block) const { return u32(block + block_first_sector_at); }
    ULONG sector_count(ULONG block) const { return u32(block + block_sector_count_at); }
    ULONG data_offset(ULONG block) const { return u32(block + block_data_offset_at); }
    ULONG flags() const { return u32(log_flags_at); }
    void set_flags(ULONG v) const { set_u32(log_flags_at, v); }
    ULONG bytes_per_sector() const { return u32(log_bytes_per_sector_at); }
    ULONG free_total() const { return u32(log_free_total_at); }

private:
    unsigned char* base_ = nullptr;
    ULONG size_ = 0;
};

}  // namespace snapshot

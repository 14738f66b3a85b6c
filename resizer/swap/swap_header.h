#pragma once
#include <cstddef>
#include <cstdint>

namespace resizer::swap {

// A swap area describes itself in its first 4096 bytes, whatever the sector
// size or the page size of the machine that uses it.
inline constexpr std::uint32_t kPageBytes = 4096;

// The old header marks the usable pages in a bitmap over the page up to the
// signature: bit i is bit i % 8 of byte i / 8; bit 0 is the header itself.
inline constexpr std::uint32_t kOldBitmapBits = 32688;

// A swap area of the current header never covers more than 2^24 - 1 pages.
inline constexpr std::uint32_t kMaxPages = 0xFFFFFF;

// Bad page numbers that fit between their start and the signature.
inline constexpr std::uint32_t kMaxBadPages = 637;

// Where volumes of other kinds keep the signature that names them beyond the
// header page, in bytes from the start: a ReiserFS superblock lies at 64 KiB,
// and at 8 KiB in the oldest format. Each signature sits in the first bytes
// of its superblock; whatever other kinds keep within the first 4096 bytes
// (boot sectors, an ext2 superblock) the header page itself covers.
inline constexpr std::uint32_t kForeignSignatureBytes[] = {8 * 1024, 64 * 1024};

inline constexpr char kOldSignature[10] = {'S', 'W', 'A', 'P', '-', 'S', 'P', 'A', 'C', 'E'};
inline constexpr char kSignature[10] = {'S', 'W', 'A', 'P', 'S', 'P', 'A', 'C', 'E', '2'};

// The header page; integers little-endian, read through base/little_endian.h.
// Only `signature` is common to both headers; the other fields are those of
// the current one (the old one is a bitmap over every byte before it).
struct HeaderPage {
    std::uint8_t boot_bits[1024];
    std::uint8_t version[4];    // 1
    std::uint8_t last_page[4];  // pages in the area - 1
    std::uint8_t bad_page_count[4];
    std::uint8_t uuid[16];
    std::uint8_t volume_name[16];
    std::uint8_t reserved[468];
    std::uint8_t bad_pages[kMaxBadPages * 4];
    std::uint8_t unused[2];
    char signature[10];
};
static_assert(sizeof(HeaderPage) == kPageBytes);
static_assert(alignof(HeaderPage) == 1);
static_assert(offsetof(HeaderPage, version) == 1024);
static_assert(offsetof(HeaderPage, bad_pages) == 1536);
static_assert(offsetof(HeaderPage, signature) == kPageBytes - 10);
static_assert(kOldBitmapBits == offsetof(HeaderPage, signature) * 8);

}  // namespace resizer::swap

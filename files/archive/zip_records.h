#pragma once
// The three records of a zip archive that the reader uses. Every field is a
// byte array read through the little-endian helpers, so records may sit at
// any offset of a buffer.
#include "base/little_endian.h"

#include <cstdint>

inline constexpr std::uint32_t zip_end_signature = 0x06054b50;
inline constexpr std::uint32_t zip_local_signature = 0x04034b50;
inline constexpr std::uint32_t zip64_end_signature = 0x06064b50;
inline constexpr std::uint32_t zip64_locator_signature = 0x07064b50;
inline constexpr std::uint16_t zip_stored = 0;
inline constexpr std::uint16_t zip_deflated = 8;
// General flag: CRC and sizes follow the data in a descriptor; the local
// header holds zeros (or Zip64 marks) instead.
inline constexpr std::uint16_t zip_flag_descriptor = 1u << 3;

// End of central directory; the archive comment follows it.
struct zip_end_record {
    std::uint8_t signature[4];
    std::uint8_t disk[2];
    std::uint8_t directory_disk[2];
    std::uint8_t count_here[2];
    std::uint8_t count_total[2];
    std::uint8_t directory_size[4];
    std::uint8_t directory_offset[4];
    std::uint8_t comment_length[2];
};
static_assert(sizeof(zip_end_record) == 22);

// Central-directory record; name, extra field and comment follow it.
struct zip_central_record {
    std::uint8_t signature[4];
    std::uint8_t version_made[2];
    std::uint8_t version_needed[2];
    std::uint8_t flags[2];
    std::uint8_t method[2];
    std::uint8_t time[2];
    std::uint8_t date[2];
    std::uint8_t crc32[4];
    std::uint8_t compressed_size[4];
    std::uint8_t size[4];
    std::uint8_t name_length[2];
    std::uint8_t extra_length[2];
    std::uint8_t comment_length[2];
    std::uint8_t disk_start[2];
    std::uint8_t internal_attributes[2];
    std::uint8_t external_attributes[4];
    std::uint8_t local_offset[4];
};
static_assert(sizeof(zip_central_record) == 46);

// Local header in front of each entry's data; name and extra field follow.
struct zip_local_header {
    std::uint8_t signature[4];
    std::uint8_t version_needed[2];
    std::uint8_t flags[2];
    std::uint8_t method[2];
    std::uint8_t time[2];
    std::uint8_t date[2];
    std::uint8_t crc32[4];
    std::uint8_t compressed_size[4];
    std::uint8_t size[4];
    std::uint8_t name_length[2];
    std::uint8_t extra_length[2];
};
static_assert(sizeof(zip_local_header) == 30);

// A local size of this value stands in the Zip64 extra field (tag 1).
inline constexpr std::uint32_t zip64_mark = 0xFFFFFFFF;
inline constexpr std::uint16_t zip64_extra_tag = 0x0001;

// Zip64 writers put a Zip64 end record (56 bytes without extensible data)
// and its locator between the central directory and the end record, even
// when every value fits in 32 bits. The reader uses no Zip64 value; it only
// needs to know where the central directory ends.
struct zip64_end_locator {
    std::uint8_t signature[4];
    std::uint8_t end_disk[4];
    std::uint8_t end_offset[8];
    std::uint8_t disk_count[4];
};
static_assert(sizeof(zip64_end_locator) == 20);
inline constexpr std::uint32_t zip64_end_record_size = 56;

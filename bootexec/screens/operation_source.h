#pragma once
// The pending operations as the screens read them: a walk over the list the
// model keeps, one operation at a time, with the partition before it (part 0,
// or the source) and after it (part 1, or the destination).

#include <cstdint>

struct operation_part {
    std::uint32_t disk = 0;      // which disk the part lies on (compared, never shown)
    std::uint32_t disk_num = 0;  // the disk's position in its computer, shown; 0: none
    bool from_image = false;     // the part comes from an image
    std::uint32_t kind = 0;      // file-system kind
    std::uint32_t fat_type = 0;  // 12 for FAT12
    bool primary = false;
    std::uint32_t heads = 0, sectors = 0;  // per cylinder: heads x sectors
    std::uint32_t sector_size = 512;
    std::uint32_t begin = 0, size = 0;  // sectors
    std::uint32_t hidden = 0;
    std::uint8_t type = 0;
    char letter = 0;              // "C" to "Z", else 0
    const void* label = nullptr;  // the kind's label bytes, valid while the operation is current
    std::uint32_t block = 0, fats = 0, inode_bytes = 0, root_entries = 0;

    std::uint32_t sectors_per_cylinder() const { return heads * sectors; }
    std::uint32_t first_cylinder() const;
    std::uint32_t last_cylinder() const;
    std::uint64_t bytes_per_cylinder() const { return std::uint64_t(sectors_per_cylinder()) * sector_size; }
};

class operation_source {
public:
    virtual ~operation_source() = default;
    // Opens the list at its first operation.
    virtual void start() = 0;
    // Whether there is a current operation.
    virtual bool more() = 0;
    virtual void next() = 0;
    // Closes the list.
    virtual void finish() = 0;

    virtual operation_part part(unsigned which) = 0;
    virtual std::uint32_t code() = 0;
    virtual std::uint32_t parameter() = 0;
    virtual std::uint32_t duration() = 0;
};

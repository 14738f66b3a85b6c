#pragma once
#include <cstddef>
#include <cstdint>

namespace resizer {

// A little-endian integer stored as bytes: on-disk records built from these
// have alignment 1 and no padding, so they can be laid over a sector buffer
// at any offset and read the same on every host.
template <typename T>
struct LittleEndian {
    uint8_t bytes[sizeof(T)];

    operator T() const
    {
        T value = 0;
        for (size_t i = sizeof(T); i-- > 0;)
            value = static_cast<T>((static_cast<uint64_t>(value) << 8) | bytes[i]);
        return value;
    }
    LittleEndian& operator=(T value)
    {
        uint64_t v = value;
        for (size_t i = 0; i < sizeof(T); ++i) {
            bytes[i] = static_cast<uint8_t>(v);
            v >>= 8;
        }
        return *this;
    }
};

using le16 = LittleEndian<uint16_t>;
using le32 = LittleEndian<uint32_t>;
using le64 = LittleEndian<uint64_t>;
static_assert(sizeof(le16) == 2 && alignof(le16) == 1);
static_assert(sizeof(le32) == 4 && alignof(le32) == 1);
static_assert(sizeof(le64) == 8 && alignof(le64) == 1);

// Views a record of alignment 1 at a byte offset of a buffer.
template <typename Record>
Record* RecordAt(uint8_t* buffer, size_t offset)
{
    static_assert(alignof(Record) == 1, "on-disk records must not need alignment");
    return reinterpret_cast<Record*>(buffer + offset);
}
template <typename Record>
const Record* RecordAt(const uint8_t* buffer, size_t offset)
{
    static_assert(alignof(Record) == 1, "on-disk records must not need alignment");
    return reinterpret_cast<const Record*>(buffer + offset);
}

} // namespace resizer

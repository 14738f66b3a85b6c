#pragma once
#include <cstddef>
#include <cstdint>

// The one field type of on-disk records: every record of every format is a
// packed struct of LittleEndian<T> fields, so no field is ever loaded through
// a misaligned pointer and every host reads the same value.

// A little-endian integer stored as bytes: records built from these have
// alignment 1 and no padding, so they can be laid over a buffer at any offset.
template <typename T>
struct LittleEndian {
    uint8_t bytes[sizeof(T)];

    operator T() const { return get(); }
    LittleEndian& operator=(T value) {
        set(value);
        return *this;
    }
    T get() const {
        uint64_t value = 0;
        for (size_t i = sizeof(T); i-- > 0;) value = (value << 8) | bytes[i];
        return static_cast<T>(value);
    }
    void set(T value) {
        uint64_t v = static_cast<uint64_t>(value);
        for (size_t i = 0; i < sizeof(T); ++i) {
            bytes[i] = static_cast<uint8_t>(v);
            v >>= 8;
        }
    }
};
static_assert(sizeof(LittleEndian<uint16_t>) == 2 && alignof(LittleEndian<uint16_t>) == 1);
static_assert(sizeof(LittleEndian<uint32_t>) == 4 && alignof(LittleEndian<uint32_t>) == 1);
static_assert(sizeof(LittleEndian<uint64_t>) == 8 && alignof(LittleEndian<uint64_t>) == 1);

// Views a record of alignment 1 at a byte offset of a buffer.
template <typename Record>
Record* RecordAt(uint8_t* buffer, size_t offset) {
    static_assert(alignof(Record) == 1, "on-disk records must not need alignment");
    return reinterpret_cast<Record*>(buffer + offset);
}
template <typename Record>
const Record* RecordAt(const uint8_t* buffer, size_t offset) {
    static_assert(alignof(Record) == 1, "on-disk records must not need alignment");
    return reinterpret_cast<const Record*>(buffer + offset);
}

#pragma once
#include <cstdint>

#include "resizer/ntfs/le_field.h"

// On-disk records of the NTFS master file table, as far as the engine reads,
// writes or checks them.
namespace resizer::ntfs {

constexpr uint32_t kSectorBytes = 512;
constexpr uint32_t kNoCluster = 0xFFFFFFFF;  // LCN of a sparse run; "no cluster"

constexpr uint32_t kAttrStandardInformation = 0x10;
constexpr uint32_t kAttrAttributeList = 0x20;
constexpr uint32_t kAttrFileName = 0x30;
constexpr uint32_t kAttrVolumeName = 0x60;
constexpr uint32_t kAttrData = 0x80;
constexpr uint32_t kAttrIndexRoot = 0x90;
constexpr uint32_t kAttrIndexAllocation = 0xA0;
constexpr uint32_t kAttrBitmap = 0xB0;
constexpr uint32_t kAttrEnd = 0xFFFFFFFF;

// Records of the system files every volume has at fixed numbers; the
// files of the volume's users start at kFirstUserRecord.
constexpr uint32_t kMftRecord = 0;
constexpr uint32_t kMirrorRecord = 1;
constexpr uint32_t kLogFileRecord = 2;
constexpr uint32_t kVolumeRecord = 3;
constexpr uint32_t kBitmapRecord = 6;
constexpr uint32_t kBootRecord = 7;
constexpr uint32_t kBadClusRecord = 8;
constexpr uint32_t kFirstUserRecord = 16;

constexpr uint16_t kRecordInUse = 0x0001;
constexpr uint16_t kRecordIsDirectory = 0x0002;

// Attribute flags: the low byte is the compression method, then the
// encryption and sparse bits.
constexpr uint16_t kAttrFlagCompressionMask = 0x00FF;
constexpr uint16_t kAttrFlagEncrypted = 0x4000;
constexpr uint16_t kAttrFlagSparse = 0x8000;

// Records are written with the update sequence array right behind this
// header, at 0x2A.
constexpr uint16_t kUpdateSequenceOffset = 0x2A;

struct FileReference {
    le32 record;       // low 32 bits of the record number
    le16 record_high;  // high 16 bits, always 0 on the volumes handled here
    le16 sequence;
};
static_assert(sizeof(FileReference) == 8);

struct FileRecordHeader {
    uint8_t magic[4];  // "FILE"
    le16 usa_offset;
    le16 usa_count;  // sectors per record + 1
    le64 log_sequence;
    le16 sequence;
    le16 link_count;
    le16 first_attribute;
    le16 flags;  // kRecordInUse, kRecordIsDirectory
    le32 bytes_in_use;
    le32 bytes_allocated;
    FileReference base_record;  // zero for a base record
    le16 next_instance;
};
static_assert(sizeof(FileRecordHeader) == 0x2A);

struct AttributeHeader {
    le32 type;
    le32 length;
    uint8_t non_resident;
    uint8_t name_length;  // UTF-16 units
    le16 name_offset;
    le16 flags;
    le16 instance;
};
static_assert(sizeof(AttributeHeader) == 0x10);

struct ResidentAttribute {
    AttributeHeader header;
    le32 value_length;
    le16 value_offset;
    uint8_t indexed;
    uint8_t reserved;
};
static_assert(sizeof(ResidentAttribute) == 0x18);

// Compressed and sparse attributes add an 8-byte compressed size behind
// this header, so their names and mapping pairs start at 0x48.
struct NonResidentAttribute {
    AttributeHeader header;
    le64 lowest_vcn;
    le64 highest_vcn;
    le16 mapping_pairs_offset;
    uint8_t compression_unit;
    uint8_t reserved[5];
    le64 allocated_size;
    le64 data_size;
    le64 initialized_size;
};
static_assert(sizeof(NonResidentAttribute) == 0x40);

struct AttributeListEntry {
    le32 type;
    le16 length;
    uint8_t name_length;  // UTF-16 units; the name follows this header
    uint8_t name_offset;
    le64 lowest_vcn;
    FileReference reference;  // the record that holds the attribute
    le16 instance;
};
static_assert(sizeof(AttributeListEntry) == 0x1A);

inline ResidentAttribute* AsResident(AttributeHeader* a) { return reinterpret_cast<ResidentAttribute*>(a); }
inline const ResidentAttribute* AsResident(const AttributeHeader* a) {
    return reinterpret_cast<const ResidentAttribute*>(a);
}
inline NonResidentAttribute* AsNonResident(AttributeHeader* a) {
    return reinterpret_cast<NonResidentAttribute*>(a);
}
inline const NonResidentAttribute* AsNonResident(const AttributeHeader* a) {
    return reinterpret_cast<const NonResidentAttribute*>(a);
}

// The first VCN an attribute covers: its lowest VCN when non-resident
// (cluster numbers are 32-bit here), 0 when resident.
inline uint32_t FirstVcn(const AttributeHeader* a) {
    return a->non_resident ? static_cast<uint32_t>(AsNonResident(a)->lowest_vcn) : 0;
}

inline const uint8_t* AttributeName(const AttributeHeader* a) {
    return reinterpret_cast<const uint8_t*>(a) + a->name_offset;
}

inline const uint8_t* EntryName(const AttributeListEntry* e) {
    return reinterpret_cast<const uint8_t*>(e) + sizeof(AttributeListEntry);
}

}  // namespace resizer::ntfs

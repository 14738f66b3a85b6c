// What the checks count of each file: its names and its bytes of data.
#include "resizer/ntfs/file_counts.h"

#include "resizer/library/error.h"

namespace resizer {

using namespace ntfs;

namespace {

// $FILE_NAME value: the name length at 0x40, the namespace at 0x41, the
// UTF-16 name from 0x42.
constexpr uint32_t kFileNameHeader = 0x42;
constexpr uint8_t kNamespaceDos = 2;

}  // namespace

bool CountFileNames(AttributeHeader* a, uint32_t& names) {
    if (a->non_resident) Throw(msg::FileRecordCorrupted);
    const ResidentAttribute* r = AsResident(a);
    const uint8_t* value = reinterpret_cast<const uint8_t*>(a) + r->value_offset;
    if (r->value_length < kFileNameHeader || r->value_length < kFileNameHeader + 2u * value[0x40])
        Throw(msg::FileRecordCorrupted);
    if (value[0x41] != kNamespaceDos) ++names;
    return true;
}

bool SumDataSize(AttributeHeader* a, uint64_t& useful) {
    if (!a->non_resident)
        useful += AsResident(a)->value_length;
    else if (AsNonResident(a)->lowest_vcn == 0)
        useful += AsNonResident(a)->data_size;
    return true;
}

bool IsBaseRecord(FileRecord& record) {
    const FileReference& base = record.Header()->base_record;
    return base.record == 0 && base.record_high == 0 && base.sequence == 0;
}

}  // namespace resizer

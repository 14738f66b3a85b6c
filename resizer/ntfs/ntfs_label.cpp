// The volume label of an NTFS volume, kept in $Volume's $VOLUME_NAME.
#include <cstring>
#include <memory>

#include "resizer/ntfs/attribute_enumerator.h"
#include "resizer/ntfs/file_record.h"
#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/ntfs_processor.h"

namespace resizer {

using namespace ntfs;

void NTFSProcessor::SetLabel(const FormatParameters& params) {
    LoadMft();
    if (!params.label_given) return;
    // Half a label write would leave $Volume and its mirror apart.
    DisableCancel();
    if (!WriteVolumeName(params.label)) Throw(msg::UnableToSetLabel);
    std::memcpy(label, params.label, sizeof label);
}

bool NTFSProcessor::WriteVolumeName(const uint8_t* name) {
    FileRecord record(*this);
    record.Read(kVolumeRecord);
    AttributeEnumerator attributes(record);
    FileRecord* holder = nullptr;
    AttributeHeader* attribute = attributes.Find(kAttrVolumeName, 0, holder);
    if (attribute == nullptr || attribute->non_resident) return false;
    ResidentAttribute* value = AsResident(attribute);
    const uint32_t bytes = LabelByteLength(name);
    try {
        holder->ResizeAttribute(attribute, value->value_offset + bytes);
    } catch (const FullCopyingRequired&) {
        return false;
    }
    value->value_length = bytes;
    std::memcpy(reinterpret_cast<uint8_t*>(attribute) + value->value_offset, name, bytes);
    StoreRecordWithMirror(*holder);
    return true;
}

void NTFSProcessor::StoreRecordWithMirror(FileRecord& record) {
    const uint32_t number = record.Number();
    std::unique_ptr<uint8_t[]> stored(new uint8_t[RecordBytes()]);
    record.Store(stored.get());
    // The mirror must hold the same bytes as the MFT for its records, or
    // the volume is refused as inconsistent.
    NTFSProcessor& target = copying ? *destination : *this;
    const uint64_t mirror_sector =
        number < target.mirror_record_count
            ? uint64_t{target.mirror_start} * target.block + uint64_t{number} * sectors_per_record
            : 0;
    if (mirror_sector > 0xFFFFFFFF) Throw(msg::InvalidFileReference);
    TransferFileRecord(true, stored.get(), number);
    if (number < target.mirror_record_count)
        target.WriteSectors(static_cast<uint32_t>(mirror_sector), sectors_per_record, stored.get());
}

}  // namespace resizer

/*
 * Holds one MFT record in a buffer, checks it on load, and offers searches, resizing and
 * write-back on it. Validation carries the rest: once it has proved that lengths stay in bounds
 * and types ascend to an end marker, the search loops step from attribute to attribute without
 * checks of their own. A single valid flag guards access; it is set by a successful Read or by
 * Create and dropped by Store, so a record must be loaded again before further use. Attribute
 * pointers lead straight into the buffer and last only until it is reloaded or resized.
 */
#include "resizer/ntfs/file_record.h"

#include <cstring>

#include "resizer/library/error.h"
#include "resizer/ntfs/ntfs_messages.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/update_sequence.h"

namespace resizer {

using namespace ntfs;

namespace {

constexpr uint8_t kFileMagic[4] = {'F', 'I', 'L', 'E'};

[[noreturn]] void Corrupted() { Throw(msg::FileRecordCorrupted); }

bool SameName(const uint8_t* a, const uint8_t* b, uint32_t units) {
    return std::memcmp(a, b, size_t{units} * 2) == 0;
}

}  // namespace

// The buffer is sized once from the processor, so the record size must be known before an object
// is built.
FileRecord::FileRecord(NTFSProcessor& processor)
    : processor_(processor), buffer_(new uint8_t[processor.RecordBytes()]()) {}

uint8_t* FileRecord::Data() {
    if (!valid_) Throw(msg::RecordNotInitialized);
    return buffer_.get();
}

bool FileRecord::InUse() { return (Header()->flags & kRecordInUse) != 0; }

// InUse goes through Data, so an invalid buffer is refused before the raw pointer is used.
// Attributes of an unused record are refused because Validate does not look at them.
ntfs::AttributeHeader* FileRecord::Atributes() {
    if (!InUse()) Throw(msg::AttributesOfUnusedRecord);
    return RecordAt<AttributeHeader>(buffer_.get(), Header()->first_attribute);
}

void FileRecord::Read(uint32_t number, const uint8_t* source) {
    // Bytes handed in are always taken: they may differ from what the
    // object last held under the same number.
    if (valid_ && number_ == number && source == nullptr) return;
    // The flag stays down until Validate has passed, so a failed load leaves an object that
    // refuses access and that the next Read reloads, even for the same number.
    valid_ = false;
    number_ = number;
    if (source)
        std::memcpy(buffer_.get(), source, processor_.RecordBytes());
    else
        processor_.TransferFileRecord(false, buffer_.get(), number);
    Validate();
    valid_ = true;
}

// Works from the header to the attributes, with each test making the next read possible. A missing
// magic and a torn unused slot give the same exception, which the MFT walk counts as a free record
// unless the MFT bitmap marks it used.
void FileRecord::Validate() {
    const auto* header = RecordAt<FileRecordHeader>(buffer_.get(), 0);
    const uint32_t sectors = processor_.sectors_per_record;
    const uint32_t record_bytes = processor_.RecordBytes();
    if (std::memcmp(header->magic, kFileMagic, 4) != 0) throw NTFSProcessor::NoFileRecordMagic();
    if (header->bytes_allocated != record_bytes) Corrupted();
    const bool in_use = (header->flags & kRecordInUse) != 0;
    if (!VerifyUpdateSequence(buffer_.get(), kUpdateSequenceOffset, sectors)) {
        // A torn record that is not in use is only an empty slot.
        if (in_use) Corrupted();
        throw NTFSProcessor::NoFileRecordMagic();
    }
    if (!in_use) return;

    // With 2 sectors per record, bytes in use must be at least 0x34 and the first attribute must
    // start at 0x30 or later. The lower bound on bytes in use also keeps the subtraction of 4, the
    // room for the end marker's type, from wrapping.
    const uint32_t in_use_bytes = header->bytes_in_use;
    const uint32_t first = header->first_attribute;
    if (in_use_bytes < 2 * sectors + 0x30 || in_use_bytes > record_bytes || first < 2 * sectors + 0x2C ||
        first > in_use_bytes - 4)
        Corrupted();

    // Throughout the loop offset is at most in_use_bytes - 4, since no accepted length exceeds the
    // room. The type can therefore be read on each turn and the room never wraps.
    uint32_t offset = first;
    uint32_t previous_type = 0;
    for (;;) {
        const auto* attribute = RecordAt<AttributeHeader>(buffer_.get(), offset);
        const uint32_t type = attribute->type;
        if (type == kAttrEnd) break;
        // The room before the end marker must hold the common header
        // before the length can be read.
        const uint32_t room = in_use_bytes - offset - 4;
        if (room < 16) Corrupted();
        const uint32_t length = attribute->length;
        // Ascending types are what lets the searches stop at the first larger type.
        if (room < length || type < previous_type) Corrupted();
        previous_type = type;

        const uint32_t base_header =
            attribute->non_resident ? sizeof(NonResidentAttribute) : sizeof(ResidentAttribute);
        uint32_t header_size = base_header;
        if (attribute->name_length != 0) {
            if (attribute->name_offset < base_header) Corrupted();
            header_size = attribute->name_offset + 2u * attribute->name_length;
        }
        // This also rejects a length of zero, so the loop always moves forward.
        if (length < header_size) Corrupted();

        if (!attribute->non_resident) {
            const auto* resident = AsResident(attribute);
            const uint32_t value_offset = resident->value_offset;
            // The value offset is checked against the length first, so the subtraction cannot
            // wrap, as an addition of offset and value length could.
            if (value_offset < header_size || value_offset > length ||
                length - value_offset < resident->value_length)
                Corrupted();
        } else {
            const auto* non_resident = AsNonResident(attribute);
            const uint32_t pairs = non_resident->mapping_pairs_offset;
            if (pairs < header_size || pairs >= length) Corrupted();
            if (static_cast<uint32_t>(non_resident->lowest_vcn) == 0 &&
                non_resident->allocated_size < non_resident->initialized_size)
                Corrupted();
            // Compression works in units of at most 4 KiB clusters; sparse
            // and encrypted attributes exist at every cluster size.
            if ((attribute->flags & kAttrFlagCompressionMask) != 0 && processor_.block > 8) Corrupted();
        }
        offset += length;
    }
}

void FileRecord::Create(uint32_t number) {
    const uint32_t sectors = processor_.sectors_per_record;
    uint8_t* data = buffer_.get();
    std::memset(data, 0, processor_.RecordBytes());
    auto* header = RecordAt<FileRecordHeader>(data, 0);
    std::memcpy(header->magic, kFileMagic, 4);
    header->usa_offset = kUpdateSequenceOffset;
    header->usa_count = static_cast<uint16_t>(sectors + 1);
    header->flags = kRecordInUse;
    header->bytes_allocated = processor_.RecordBytes();
    const uint16_t sequence = static_cast<uint16_t>(number);
    // The sequence is the low 16 bits of the number, or 1 where those are zero: record 5 gets 5,
    // record 0x10000 gets 1.
    header->sequence = sequence ? sequence : 1;
    // The first multiple of 8 at or after the end of the array.
    const uint32_t first = (2 * sectors + 0x33) & ~7u;
    // For 2 sectors this is 0x37 rounded down to 0x30, for 8 sectors 0x43 rounded down to 0x40.
    header->first_attribute = static_cast<uint16_t>(first);
    // The end marker counts as 8 bytes, its type and 4 bytes of padding, which keeps the size a
    // multiple of 8.
    header->bytes_in_use = first + 8;
    header->next_instance = 1;
    RecordAt<AttributeHeader>(data, first)->type = kAttrEnd;
    number_ = number;
    valid_ = true;
}

void FileRecord::Store(uint8_t* target) {
    if (!valid_) Throw(msg::SaveInvalidRecord);
    uint8_t* data = buffer_.get();
    const uint32_t record_bytes = processor_.RecordBytes();
    const uint32_t in_use_bytes = Header()->bytes_in_use;
    std::memset(data + in_use_bytes, 0, record_bytes - in_use_bytes);
    // Cleared only after Header has been used, which needs a valid record, and before the update
    // sequence replaces bytes in the buffer that readers would take for record data.
    valid_ = false;
    ApplyUpdateSequence(data);
    if (target)
        std::memcpy(target, data, record_bytes);
    else
        processor_.TransferFileRecord(true, data, number_);
}

void FileRecord::CheckFileRef(const FileReference& reference) {
    // A mismatch here means the wrong record is loaded; the next test catches a reference to a
    // slot since freed or reused.
    if (reference.record != number_ || reference.record_high != 0) Throw(msg::InvalidCheckFileRef);
    if (!InUse() || Header()->sequence != reference.sequence) Throw(msg::InvalidFileReference);
}

ntfs::AttributeHeader* FileRecord::FindAttr(uint32_t type, uint32_t vcn) {
    // The end marker's type would satisfy the loop condition at the marker itself and send the
    // walk past the end of the record.
    if (type == kAttrEnd) Throw(msg::FindAttrInvalidType);
    for (AttributeHeader* a = Atributes(); a->type <= type;
         a = RecordAt<AttributeHeader>(reinterpret_cast<uint8_t*>(a), a->length)) {
        if (a->type == type && a->name_length == 0 && FirstVcn(a) == vcn) return a;
    }
    return nullptr;
}

void FileRecord::EnumAttrs(uint32_t type, const AttributeCallback& callback) {
    if (type == kAttrEnd) Throw(msg::EnumAttrsInvalidType);
    for (AttributeHeader* a = Atributes(); a->type <= type;
         a = RecordAt<AttributeHeader>(reinterpret_cast<uint8_t*>(a), a->length)) {
        // The step to the next attribute reads the length after the callback returns, so a
        // callback must not remove the attribute it is given.
        if (a->type == type && !callback(a)) return;
    }
}

ntfs::AttributeHeader* FileRecord::FindListedAttr(const AttributeListEntry& entry) {
    CheckFileRef(entry.reference);
    const uint32_t type = entry.type;
    if (type == kAttrEnd) Throw(msg::AttributeListCorrupted);
    for (AttributeHeader* a = Atributes(); a->type <= type;
         a = RecordAt<AttributeHeader>(reinterpret_cast<uint8_t*>(a), a->length)) {
        // Type and name may repeat within a record, so instance and starting cluster must match
        // too. Name lengths are compared before the bytes, which bounds the comparison.
        if (a->type == type && a->instance == entry.instance &&
            FirstVcn(a) == static_cast<uint32_t>(entry.lowest_vcn) && a->name_length == entry.name_length &&
            SameName(AttributeName(a), EntryName(&entry), entry.name_length))
            return a;
    }
    // A list entry promises that its attribute exists, so a miss is corruption here, not null as
    // in FindAttr.
    Throw(msg::AttributeListCorrupted);
}

// Pointers to attributes behind this one are stale afterwards. A new attribute made at the end
// marker has only its length set; its type is zero until the caller fills it in, and record walks
// depend on that type.
void FileRecord::ResizeAttribute(ntfs::AttributeHeader* attribute, uint32_t new_length) {
    uint8_t* data = Data();
    auto* header = Header();
    const uint32_t offset = static_cast<uint32_t>(reinterpret_cast<uint8_t*>(attribute) - data);
    // A new length of 0x4D becomes 0x50; the 64-bit sum keeps a length near the 32-bit limit from
    // wrapping to a small one.
    const uint64_t rounded = (uint64_t{new_length} + 7) & ~uint64_t{7};
    const uint32_t old_length = attribute->type == kAttrEnd ? 0 : uint32_t{attribute->length};
    if (rounded == old_length) return;
    const uint32_t in_use_bytes = header->bytes_in_use;
    const uint64_t new_in_use = uint64_t{in_use_bytes} + rounded - old_length;
    // Tested before any byte moves, so the record is unchanged when this throws. Filling the
    // record exactly is allowed.
    if (new_in_use > header->bytes_allocated)
        throw NTFSProcessor::FullCopyingRequired(&msg::RecordOverflowed);
    const uint32_t length = static_cast<uint32_t>(rounded);
    // Everything behind the attribute, the end marker included, moves.
    std::memmove(data + offset + length, data + offset + old_length, in_use_bytes - offset - old_length);
    if (length > old_length) std::memset(data + offset + old_length, 0, length - old_length);
    header->bytes_in_use = static_cast<uint32_t>(new_in_use);
    if (length != 0) attribute->length = length;
}

// Scans back from the end, so zero characters inside the label are kept: "AB" followed by zeros
// gives 4, an all-zero label gives 0.
uint32_t LabelByteLength(const uint8_t* label) {
    for (uint32_t end = 64; end > 0; end -= 2) {
        if (label[end - 2] != 0 || label[end - 1] != 0) return end;
    }
    return 0;
}

}  // namespace resizer

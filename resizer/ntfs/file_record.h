#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "resizer/ntfs/ntfs_layout.h"

namespace resizer {

class NTFSProcessor;

// Called for each attribute of an enumeration; answering false stops it.
using AttributeCallback = std::function<bool(ntfs::AttributeHeader* attribute)>;

// One MFT record in memory, validated attribute by attribute when read. An
// object is reused for many records: it reloads only for another number or
// after it stopped being valid.
class FileRecord {
public:
    explicit FileRecord(NTFSProcessor& processor);
    FileRecord(const FileRecord&) = delete;
    FileRecord& operator=(const FileRecord&) = delete;

    // Loads and validates a record from the disk, or from source when given.
    void Read(uint32_t number, const uint8_t* source = nullptr);
    // An empty record in use, not yet written.
    void Create(uint32_t number);
    // Protects the record and writes it to the disk, or into target when
    // given. The object is no longer valid afterwards.
    void Store(uint8_t* target = nullptr);

    uint8_t* Data();
    ntfs::FileRecordHeader* Header() { return RecordAt<ntfs::FileRecordHeader>(Data(), 0); }
    // The first attribute of a record in use.
    ntfs::AttributeHeader* Atributes();

    // The reference must name this record; it must be in use with the
    // reference's sequence number.
    void CheckFileRef(const ntfs::FileReference& reference);
    // The unnamed attribute of the type that starts at vcn, or null.
    ntfs::AttributeHeader* FindAttr(uint32_t type, uint32_t vcn);
    // The attribute a list entry describes.
    ntfs::AttributeHeader* FindListedAttr(const ntfs::AttributeListEntry& entry);
    void EnumAttrs(uint32_t type, const AttributeCallback& callback);
    // Gives an attribute (or, at the end marker, a new one) a length rounded
    // up to 8, moving what follows; length 0 removes it.
    void ResizeAttribute(ntfs::AttributeHeader* attribute, uint32_t new_length);

    uint32_t Number() const { return number_; }
    bool Valid() const { return valid_; }
    bool InUse();
    NTFSProcessor& Processor() { return processor_; }

private:
    void Validate();

    NTFSProcessor& processor_;
    uint32_t number_ = 0;
    std::unique_ptr<uint8_t[]> buffer_;
    bool valid_ = false;
};

// Byte length of a 64-byte UTF-16 label: up to its last non-zero character.
uint32_t LabelByteLength(const uint8_t* label);

}  // namespace resizer

#pragma once
#include <cstdint>
#include <memory>

#include "resizer/ntfs/file_record.h"

namespace resizer {

// The attributes of a file wherever they live: in its base record or,
// through its attribute list, in extension records. A resident list is used
// where it lies, so the base record must not be reloaded while the
// enumerator is in use.
class AttributeEnumerator {
public:
    explicit AttributeEnumerator(FileRecord& base);
    AttributeEnumerator(const AttributeEnumerator&) = delete;
    AttributeEnumerator& operator=(const AttributeEnumerator&) = delete;

    // The unnamed attribute of the type that starts at vcn, or null; holder
    // receives the record it lies in.
    ntfs::AttributeHeader* Find(uint32_t type, uint32_t vcn, FileRecord*& holder);
    ntfs::AttributeHeader* Find(uint32_t type, uint32_t vcn);
    // Every attribute of the type, named or not, in list order.
    void EnumAttrs(uint32_t type, const AttributeCallback& callback);

    bool HasList() const { return list_ != nullptr; }

private:
    void ReadNonResidentList(const ntfs::AttributeHeader* attribute);
    void CheckEntries();
    ntfs::AttributeHeader* Resolve(const ntfs::AttributeListEntry& entry, FileRecord*& holder);
    template <typename Visit>
    void ForEachEntry(Visit visit);

    FileRecord& base_;
    FileRecord extension_;
    const uint8_t* list_ = nullptr;
    uint32_t list_length_ = 0;
    std::unique_ptr<uint8_t[]> owned_list_;  // a list read from disk
};

// The sizes of non-resident attribute lists the engine reads.
constexpr bool AttributeListSizeAccepted(uint64_t size) { return size >= 1 && size <= 0x80000000; }

}  // namespace resizer

/*
 * Finds and enumerates the attributes of a file whose attributes may be spread over several file
 * records. The constructor loads the attribute list, if the base record has one, and checks it
 * once; later walks rely on that check. Find and EnumAttrs pick entries from the list and Resolve
 * turns them into attribute headers, reading extension records into the one shared extension_.
 * Without a list both go straight to the base record.
 */
#include "resizer/ntfs/attribute_enumerator.h"

#include <algorithm>

#include "resizer/library/error.h"
#include "resizer/ntfs/ntfs_messages.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/runlist.h"

namespace resizer {

using namespace ntfs;

namespace {

[[noreturn]] void ListCorrupted() { Throw(msg::AttributeListCorrupted); }

}  // namespace

AttributeEnumerator::AttributeEnumerator(FileRecord& base) : base_(base), extension_(base.Processor()) {
    const FileReference& owner = base.Header()->base_record;
    // An extension record names its base here, so a non-zero reference means the caller did not
    // pass a base record.
    if (!base.InUse() || owner.record != 0 || owner.record_high != 0 || owner.sequence != 0)
        Throw(msg::InvalidFileReference);
    const AttributeHeader* list = base.FindAttr(kAttrAttributeList, 0);
    if (!list) return;
    if (!list->non_resident) {
        const auto* resident = AsResident(list);
        // No copy is made: list_ points into the attribute itself and holds only while those bytes
        // stay in place.
        list_ = reinterpret_cast<const uint8_t*>(list) + resident->value_offset;
        list_length_ = resident->value_length;
    } else {
        ReadNonResidentList(list);
    }
    CheckEntries();
}

void AttributeEnumerator::ReadNonResidentList(const AttributeHeader* attribute) {
    const auto* list = AsNonResident(attribute);
    const uint64_t size = list->data_size;
    // Flagged data, such as compressed or encrypted, is refused because the sectors are used just
    // as they are read.
    if (attribute->flags != 0 || !AttributeListSizeAccepted(size)) ListCorrupted();
    NTFSProcessor& processor = base_.Processor();
    const uint32_t sectors = static_cast<uint32_t>((size + kSectorBytes - 1) / kSectorBytes);
    const uint32_t block = processor.block;

    // The runs must cover every sector before the buffer is taken.
    RunlistReader runs(processor, attribute);
    uint64_t covered = 0;
    uint32_t lcn = 0;
    uint32_t length = 0;
    while (covered < sectors && runs.Next(lcn, length)) {
        // A run without clusters has no sectors to read. The second pass visits the same runs, so
        // it need not test this again.
        if (lcn == kNoCluster) ListCorrupted();
        covered += uint64_t{length} * block;
    }
    if (covered < sectors) ListCorrupted();

    owned_list_.reset(new uint8_t[size_t{sectors} * kSectorBytes]);
    runs.Start();
    uint32_t done = 0;
    while (done < sectors && runs.Next(lcn, length)) {
        // The last run is cut to what the list needs: with 8 sectors per cluster and a list of 10
        // sectors, a second run of 3 clusters yields 2 sectors.
        const uint64_t count = std::min<uint64_t>(uint64_t{length} * block, sectors - done);
        const uint64_t first = uint64_t{lcn} * block;
        if (first > 0xFFFFFFFF) ListCorrupted();
        processor.ReadSectors(static_cast<uint32_t>(first), static_cast<uint32_t>(count),
                              owned_list_.get() + size_t{done} * kSectorBytes);
        done += static_cast<uint32_t>(count);
    }
    list_ = owned_list_.get();
    // The exact byte size, not the rounded one, so the walk stops before the unused tail of the
    // last sector.
    list_length_ = static_cast<uint32_t>(size);
}

template <typename Visit>
void AttributeEnumerator::ForEachEntry(Visit visit) {
    for (uint32_t offset = 0; offset < list_length_;) {
        const auto* entry = RecordAt<AttributeListEntry>(list_, offset);
        if (!visit(*entry)) return;
        // CheckEntries has made sure that length is at least the entry's fixed size, so the walk
        // moves on and stays inside the list.
        offset += entry->length;
    }
}

void AttributeEnumerator::CheckEntries() {
    const uint32_t base_number = base_.Number();
    uint32_t previous_type = 0;
    for (uint32_t offset = 0; offset < list_length_;) {
        const uint32_t left = list_length_ - offset;
        if (left < sizeof(AttributeListEntry)) ListCorrupted();
        const auto* entry = RecordAt<AttributeListEntry>(list_, offset);
        const uint32_t length = entry->length;
        // The name takes two bytes per character and must lie within the entry.
        if (length > left || length < sizeof(AttributeListEntry) + 2u * entry->name_length) ListCorrupted();
        // Ascending types let Find and EnumAttrs stop at the first larger one; equal types may
        // repeat. Resolve uses just the low part of the record number, so a high part is refused.
        if (entry->type < previous_type || entry->reference.record_high != 0) ListCorrupted();
        previous_type = entry->type;
        if (entry->reference.record == base_number) base_.CheckFileRef(entry->reference);
        offset += length;
    }
}

AttributeHeader* AttributeEnumerator::Resolve(const AttributeListEntry& entry, FileRecord*& holder) {
    FileRecord* record = &base_;
    if (entry.reference.record != base_.Number()) {
        // The record is read before its reference is checked. A later Resolve may load another
        // record into extension_, so a header returned from it must not be kept across calls.
        extension_.Read(entry.reference.record);
        extension_.CheckFileRef(entry.reference);
        record = &extension_;
    }
    holder = record;
    return record->FindListedAttr(entry);
}

AttributeHeader* AttributeEnumerator::Find(uint32_t type, uint32_t vcn, FileRecord*& holder) {
    if (!list_ || type == kAttrAttributeList) {
        holder = &base_;
        return base_.FindAttr(type, vcn);
    }
    if (type == kAttrEnd) Throw(msg::FindAttrInvalidType);
    const AttributeListEntry* found = nullptr;
    ForEachEntry([&](const AttributeListEntry& entry) {
        if (entry.type > type) return false;
        // Matches an unnamed attribute piece that starts exactly at vcn: with pieces starting at 0
        // and 100, asking for 50 finds nothing and returns null.
        if (entry.type == type && entry.name_length == 0 && static_cast<uint32_t>(entry.lowest_vcn) == vcn) {
            found = &entry;
            return false;
        }
        return true;
    });
    holder = nullptr;
    return found ? Resolve(*found, holder) : nullptr;
}

AttributeHeader* AttributeEnumerator::Find(uint32_t type, uint32_t vcn) {
    FileRecord* holder = nullptr;
    return Find(type, vcn, holder);
}

void AttributeEnumerator::EnumAttrs(uint32_t type, const AttributeCallback& callback) {
    if (!list_ || type == kAttrAttributeList) {
        base_.EnumAttrs(type, callback);
        return;
    }
    if (type == kAttrEnd) Throw(msg::EnumAttrsInvalidType);
    ForEachEntry([&](const AttributeListEntry& entry) {
        if (entry.type < type) return true;
        if (entry.type > type) return false;
        FileRecord* holder = nullptr;
        // The callback runs once per matching entry, named ones included, so an attribute split
        // into pieces is reported piece by piece; returning false ends the walk.
        return callback(Resolve(entry, holder));
    });
}

}  // namespace resizer

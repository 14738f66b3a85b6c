/*
 * Gives tests an NTFS processor and file records to work on without the engine's own opening,
 * planning or copying. A processor gets its geometry from plain arguments through SetGeometry, or
 * from a real volume through BindToImage, which goes from the boot sector to record 0 and from the
 * runs of that record's $DATA to the processor's MFT runlist. The append functions write a new
 * attribute where the end marker stands, so attributes lie in the order of the calls, not sorted
 * by type.
 */
#pragma once
// Stand-ins for the NTFS record tests: a processor with geometry set by hand
// or bound to an image, and attributes appended to records.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "resizer/ntfs/file_record.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/runlist.h"

namespace ntfs_test {

using namespace resizer;
using namespace resizer::ntfs;

// An NTFS processor whose volume-level operations do nothing, with a
// cluster map for the copy mode in place of a copy plan.
class TestProcessor : public NTFSProcessor {
public:
    void Open() override {}
    void Check(bool, bool, const PartitionDescriptor*) override {}
    void Plan(const FormatParameters&, FSProcessor*) override {}
    void Copy(FSProcessor&) override {}
    void Format() override {}
    void Backup(FSProcessor&) override {}

    // Logs each request, repeats included, before answering from remap. A cluster without an entry
    // there falls through to the real processor, so a test lists just the clusters it wants moved.
    uint32_t RemapBlock(uint32_t cluster) override {
        remapped.push_back(cluster);
        const auto it = remap.find(cluster);
        return it == remap.end() ? NTFSProcessor::RemapBlock(cluster) : it->second;
    }

    std::map<uint32_t, uint32_t> remap;
    std::vector<uint32_t> remapped;
};

// Sizes are in 512-byte sectors: 2 and 8 give 1 KiB records in 4 KiB clusters. The MFT position
// and the record count stay as they were.
inline void SetGeometry(NTFSProcessor& p, uint32_t sectors_per_record, uint32_t sectors_per_cluster,
                        uint32_t clusters) {
    p.sectors_per_record = sectors_per_record;
    p.block = sectors_per_cluster;
    p.blocks = clusters;
    p.sector_size = 512;
}

// The top byte is widened before the shift, because as a promoted int it could run into the sign
// bit.
inline uint32_t Read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

// Binds a processor to a volume on a disk from its boot sector's geometry
// and the runs of record 0's $DATA, without any validation.
inline void BindToImage(NTFSProcessor& p, simpledisk& disk, uint32_t sectors) {
    p.Init(&disk, 512, 0, sectors, nullptr, nullptr, nullptr);
    uint8_t boot[512];
    p.ReadSectors(0, 1, boot);
    const uint32_t per_cluster = boot[0x0D];
    // The byte is signed: a positive value counts clusters per record, a negative one is a power
    // of two in bytes. 0xF6 is -10, so 1 << 10 = 1024 bytes, or 2 sectors.
    const int8_t per_record = static_cast<int8_t>(boot[0x40]);
    SetGeometry(p, per_record > 0 ? per_record * per_cluster : (1u << -per_record) / 512, per_cluster,
                Read32(boot + 0x28) / per_cluster);
    p.mft_start = Read32(boot + 0x30);
    p.mirror_start = Read32(boot + 0x38);
    // A provisional count while just record 0 is needed; the real one follows below from the size
    // of $DATA, 16384 / 1024 = 16 for instance.
    p.record_count = 1;
    FileRecord mft(p);
    mft.Read(0);
    const AttributeHeader* data = mft.FindAttr(kAttrData, 0);
    RunlistReader runs(p, data);
    uint32_t lcn = 0, length = 0, vcn = 0;
    while (runs.Next(lcn, length)) {
        // Runs carry no VCN of their own, so it is summed up: lengths 10 and 6 enter at VCN 0 and
        // 10.
        p.mft_runlist.Add(vcn, lcn, length);
        vcn += length;
    }
    p.record_count = static_cast<uint32_t>(AsNonResident(data)->data_size / p.RecordBytes());
}

// Steps from attribute to attribute by their lengths, so the record must already hold an end
// marker.
inline AttributeHeader* EndMarker(FileRecord& record) {
    AttributeHeader* a = record.Atributes();
    while (a->type != kAttrEnd) a = RecordAt<AttributeHeader>(reinterpret_cast<uint8_t*>(a), a->length);
    return a;
}

inline uint32_t Align8(uint32_t n) { return (n + 7) & ~7u; }

// Writes UTF-16 little-endian whatever the host's order. The caller must have made room at offset
// first.
inline void PutName(AttributeHeader* a, uint32_t offset, const std::u16string& name) {
    a->name_length = static_cast<uint8_t>(name.size());
    a->name_offset = static_cast<uint16_t>(offset);
    uint8_t* at = reinterpret_cast<uint8_t*>(a) + offset;
    for (char16_t c : name) {
        *at++ = static_cast<uint8_t>(c);
        *at++ = static_cast<uint8_t>(c >> 8);
    }
}

// ResizeAttribute makes the room at the end marker's place, and the type is written after it. The
// length is not set here, although EndMarker depends on it in the next call.
inline AttributeHeader* AppendResident(FileRecord& record, uint32_t type, const std::u16string& name,
                                       const std::vector<uint8_t>& value) {
    AttributeHeader* a = EndMarker(record);
    const uint32_t value_offset = Align8(sizeof(ResidentAttribute) + 2 * name.size());
    record.ResizeAttribute(a, value_offset + static_cast<uint32_t>(value.size()));
    a->type = type;
    auto* header = record.Header();
    a->instance = header->next_instance;
    header->next_instance = header->next_instance + 1;
    if (!name.empty()) PutName(a, sizeof(ResidentAttribute), name);
    auto* resident = AsResident(a);
    resident->value_length = static_cast<uint32_t>(value.size());
    resident->value_offset = static_cast<uint16_t>(value_offset);
    if (!value.empty()) std::memcpy(reinterpret_cast<uint8_t*>(a) + value_offset, value.data(), value.size());
    return a;
}

// The mapping pairs are copied as given, so they must bring their own terminating zero. One size
// serves as allocated, data and initialized size.
inline AttributeHeader* AppendNonResident(FileRecord& record, uint32_t type, const std::u16string& name,
                                          uint32_t lowest_vcn, const std::vector<uint8_t>& pairs,
                                          uint64_t size, uint16_t flags = 0) {
    AttributeHeader* a = EndMarker(record);
    // Compressed and sparse headers carry the compressed size as well.
    const uint32_t header_size = flags ? 0x48 : 0x40;
    // A one-character name after a 0x40 header ends at 66, so the pairs start at 72.
    const uint32_t pairs_offset = Align8(header_size + 2 * static_cast<uint32_t>(name.size()));
    record.ResizeAttribute(a, pairs_offset + static_cast<uint32_t>(pairs.size()));
    a->type = type;
    a->non_resident = 1;
    a->flags = flags;
    auto* header = record.Header();
    a->instance = header->next_instance;
    header->next_instance = header->next_instance + 1;
    if (!name.empty()) PutName(a, header_size, name);
    auto* non_resident = AsNonResident(a);
    non_resident->lowest_vcn = lowest_vcn;
    non_resident->mapping_pairs_offset = static_cast<uint16_t>(pairs_offset);
    non_resident->allocated_size = size;
    non_resident->data_size = size;
    non_resident->initialized_size = size;
    std::memcpy(reinterpret_cast<uint8_t*>(a) + pairs_offset, pairs.data(), pairs.size());
    return a;
}

inline uint32_t OffsetIn(FileRecord& record, const AttributeHeader* a) {
    return static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(a) - record.Data());
}

}  // namespace ntfs_test

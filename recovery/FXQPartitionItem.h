#pragma once
// What a partition widget knows of one region of a disk (a partition, a
// partition table or an unallocated area), copied from the partition
// model's current object when the item is refreshed; and the identity of
// such a region, which finds its row or cell again after the widget rebuilt
// its items and makes the region current again.
//
// Sector numbers and counts are the model's 32-bit values kept unsigned, so
// that regions at 2^31 sectors and beyond read right; byte figures are
// formed from them in 64 bits.
#include <cstdint>

#include "framework/FXQListViewItem.h"
#include "toolkit/FXWString.h"

enum : FXuint {
    PI_PARTITION = 0x001,
    PI_ACTIVE = 0x002,
    PI_PRIMARY = 0x004,
    PI_HIDDEN = 0x008,
    PI_FREE = 0x010,   // unallocated, and the model has a holder for it
    PI_CHECK = 0x020,
    PI_FREE_KNOWN = 0x040,  // the file system's free-space figures are known
    PI_MBR = 0x080,    // the master boot record's table
    PI_TABLE = 0x100,  // a partition table
};

class FXQPartitionItem {
public:
    std::uint64_t holder;  // the model's handle; 0: no current holder (a pending creation)
    FXuint disk;           // global disk number
    FXuint number;
    FXuint id;             // model id; 0 unless the item describes a partition
    FXwchar letter;        // 'A'..'Z' or 0
    FXuint size;           // sectors
    FXuint used;           // sectors in use by the file system
    FXuint begin;          // first sector
    FXuint maximum;
    FXuint minimum;
    FXuint sectorSize;
    FXuint freeSectors;
    FXuchar type;
    FXint fsKind;
    FXuint flags;
    FXint sizeUnit;
    FXint sizeDigits;
    FXWString label;
    FXuint fsError;
    FXbool marked;
    FXuchar unsupportedCode;  // 0, or the type byte that makes the disk unsupported

    FXQPartitionItem();
    virtual ~FXQPartitionItem();

    // Reads the model's current object; selects nothing. With wholeRange
    // the extent is that of the model's operation context.
    virtual void refresh(FXbool wholeRange);

    FXWString typeText() const;
    FXbool describesPartition() const { return (flags & PI_PARTITION) || holder == 0; }

    // Bytes of the region and of the file system's free space.
    std::uint64_t sizeBytes() const { return std::uint64_t(size) * sectorSize; }
    std::uint64_t freeBytes() const { return std::uint64_t(freeSectors) * sectorSize; }
    // The last sector of the region.
    std::uint64_t lastSector() const { return std::uint64_t(begin) + size - 1; }
};

class FXQPartitionItemId : public FXQListViewItemId {
public:
    FXbool isPartition;
    FXuint disk;

    // The identity of the model's current object.
    enum from_model_t { from_model };
    explicit FXQPartitionItemId(from_model_t);
    FXQPartitionItemId(FXbool isPartition, FXuint key, FXuint disk);
    ~FXQPartitionItemId() override;

    FXbool equals(const FXQListViewItemId& other) const override;
    FXint kind() const override { return 1; }
    FXuint key() const { return FXuint(value); }

    // Makes the identified region the model's current object; a free area
    // or table that no longer exists leaves no current holder on its disk.
    void selectInModel() const;
};

// A new identity of a row or cell: the id for a partition, else the first
// sector. The caller deletes it.
FXQPartitionItemId* newPartitionItemId(FXbool isPartition, FXuint id, FXuint disk, FXuint begin);

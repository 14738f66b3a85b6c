#pragma once
#include <cstdint>
#include <vector>

#include "resizer/generic/fs.h"

namespace resizer {

// A partition as raw sectors: copied, moved and backed up sector for sector
// (also between 512-byte and larger sectors), "formatted" by erasing the
// areas where file systems keep their signatures. When the data is a
// Windows boot volume, its boot sector's geometry and hidden-sector count
// follow it to its new place. One block is one sector.
class NoFSProcessor : public FSProcessor {
public:
    NoFSProcessor();

    FileSystemKind GetKind() const override { return kKindNone; }
    void Open() override;
    void Check(bool quick, bool fast, const PartitionDescriptor* previous) override {}
    void Snapshot() override {}
    void Plan(const FormatParameters& params, FSProcessor* source) override;
    void Copy(FSProcessor& source) override;
    void Format() override;
    void Backup(FSProcessor& backup) override;
    void Fixup(const FormatParameters& params, const PartitionDescriptor& source) override;
    void LoadDescriptor(const PartitionDescriptor& in) override;
    void GetUsedBitmap(PackedArray& used_map, Bitmap& block_bitmap) override;

    // Sectors per track and heads of the drive, and `hidden`, into a boot
    // sector's bytes 24-31, when patch_boot is set.
    void PatchBootRecord(std::uint8_t* sector) const;
    // The same on sector 0 of the range.
    void PatchBootSector();

    std::uint8_t patch_boot = 0;  // the first sector is a boot sector that follows the partition
    std::uint32_t hidden = 0;     // hidden-sector count to write into it
    // The kind whose boot-sector copy (NTFS: after its last sector or in
    // the range's last sector, FAT32: sector 6) is patched with the boot
    // sector while it still equals it.
    std::uint8_t backup_kind = kKindNone;

private:
    // The sectors of the range that hold a copy of `boot`, the volume's boot
    // sector as read from `on`, still equal to it: NTFS keeps one after its
    // counted sectors and, once grown or shrunk inside its partition, one in
    // the partition's last sector; FAT32 one at sector 6. Empty when none.
    std::vector<std::uint32_t> AlikeBootBackups(FSProcessor& on, const std::vector<std::uint8_t>& boot) const;
    // The patched `boot` into each of `backups`, and into the partition's
    // last sector where that lies past the range (NTFS).
    void WriteBootBackups(const std::vector<std::uint32_t>& backups, const std::uint8_t* boot);
    // NTFS: `boot` also into the partition's last sector, when that lies past
    // the volume's sectors (a volume in a larger partition): its checker
    // looks for the boot sector's copy there.
    void WriteNtfsEndCopy(const std::uint8_t* boot);
    void CopyBackwards(FSProcessor& source, std::uint32_t chunk);
    void CopyForwards(FSProcessor& source, std::uint32_t chunk);
    void FollowBootCopies(const FSProcessor& source);
};

void RegisterNoFSProcessor();

}  // namespace resizer

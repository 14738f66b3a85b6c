/*
 * Copies what the disk model says of its current entry, a partition or a free area, into an item,
 * and makes ids by which such an entry can be found again. refresh reads the model where it
 * stands, so the caller must place it on the entry first; typeText then chooses a description from
 * the copied fields. An id can later move the model back to its entry.
 */
#include "recovery/FXQPartitionItem.h"

#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "framework/partition_texts.h"
#include "recovery/recovery_texts.h"

namespace msg = recovery_message;

namespace {

FXuint get32(std::uint32_t code) { return FXuint(model_get(code)); }

}  // namespace

FXQPartitionItem::FXQPartitionItem()
    : holder(0), disk(0), number(0), id(0), letter(0), size(0), used(0), begin(0), maximum(0), minimum(0),
      sectorSize(0), freeSectors(0), type(0), fsKind(0), flags(0), sizeUnit(1), sizeDigits(0), fsError(0),
      marked(FALSE), unsupportedCode(0) {}

FXQPartitionItem::~FXQPartitionItem() {}

// Only reads from the model and moves nothing in it, so there is nothing to push or pop.
// wholeRange selects which pair of begin and size is taken; the two always come from the same
// pair.
void FXQPartitionItem::refresh(FXbool wholeRange) {
    holder = model_get(api_holder);
    disk = get32(api_cur_disk);
    number = get32(api_current);
    // Cleared because it is read again only for an entry that describes a partition; a reused item
    // would otherwise keep the previous id.
    id = 0;
    type = FXuchar(model_get(api_type));
    fsKind = FXint(get32(api_fs));
    sectorSize = get32(api_sector_size);
    if (wholeRange) {
        begin = get32(api_full_begin);
        size = get32(api_full_size);
    } else {
        begin = get32(api_begin);
        size = get32(api_size);
    }
    const double bytes = double(sizeBytes());
    sizeUnit = size_unit_for_value(bytes, 0);
    sizeDigits = size_fraction_digits(bytes, sizeUnit, 1000);
    minimum = get32(api_minimum);
    maximum = get32(api_maximum);
    const FXwchar l = FXwchar(model_get(api_letter) & 0xFFFF);
    // The field holds a capital letter from A to Z or 0, whatever else the model answers.
    letter = l >= u'A' && l <= u'Z' ? l : 0;
    freeSectors = get32(api_free);
    // Only the low byte of each value counts, and either one is enough to mark the item.
    marked = FXuchar(model_get(api_flag)) != 0 || FXuchar(model_get(api_user_data)) != 0;

    flags = 0;
    if (model_get(api_is_partition)) flags |= PI_PARTITION;
    if (model_get(api_active)) flags |= PI_ACTIVE;
    if (model_get(api_primary)) flags |= PI_PRIMARY;
    if (model_get(api_hidden)) flags |= PI_HIDDEN;
    // Without a holder the model is not asked about free space or the check, and both bits stay
    // clear.
    if (holder && model_get(api_is_free)) flags |= PI_FREE;
    if (holder && model_get(api_check)) flags |= PI_CHECK;
    if (model_get(api_is_free_known)) flags |= PI_FREE_KNOWN;
    if (model_get(api_is_mbr)) flags |= PI_MBR;
    if (model_get(api_is_table)) flags |= PI_TABLE;

    if (describesPartition()) {
        label = volumeLabelText();
        id = get32(api_id);
        fsError = get32(api_fs_error);
        // Used space is the total less the free blocks times their size: 1000 with 50 free blocks
        // of 8 leaves 600.
        used = FXuint(model_get(api_fs_size) - model_get(api_blocks_free) * model_get(api_block));
    }
    unsupportedCode = FXuchar(model_get(api_disk_unsup));
}

// The order of the tests is the order of precedence. A listed code for an unsupported disk hides
// the partition's own type, while an unlisted code falls through to the ordinary names. Without a
// holder only the file system kind is known, and a kind without a text gives an empty string.
FXWString FXQPartitionItem::typeText() const {
    if (holder == 0) {
        const char16_t* k = partitionKindText(fsKind, 16);
        return k ? FXWString(k) : FXWString();
    }
    if (flags & PI_MBR) return recoveryText(msg::mbr_table);
    switch (unsupportedCode) {
    case 0x42: return recoveryText(msg::unsupported_42);
    case 0x44: return recoveryText(msg::unsupported_44);
    case 0x54: return recoveryText(msg::unsupported_54);
    case 0x55: return recoveryText(msg::unsupported_55);
    default: break;
    }
    if (flags & PI_PARTITION) return partitionTypeText(type, fsKind);
    if (flags & PI_FREE) return recoveryText(msg::unallocated);
    return partitionTypeName(type);
}

FXQPartitionItemId::FXQPartitionItemId(from_model_t)
    : FXQListViewItemId(0), isPartition(model_get(api_is_partition) != 0), disk(FXuint(model_get(api_cur_disk))) {
    // The key depends on isPartition, which is set only after the base class is built, so the base
    // starts with 0 and gets its value here.
    value = FXint(FXuint(model_get(isPartition ? api_id : api_begin)));
}

FXQPartitionItemId::FXQPartitionItemId(FXbool partition, FXuint key, FXuint d)
    : FXQListViewItemId(FXint(key)), isPartition(partition), disk(d) {}

FXQPartitionItemId::~FXQPartitionItemId() {}

// The kind must be tested before the cast. Disk and isPartition are compared too, since areas on
// two disks can both begin at sector 63, and a partition's id can equal a begin sector.
FXbool FXQPartitionItemId::equals(const FXQListViewItemId& other) const {
    if (other.kind() != 1) return FALSE;
    const auto& o = static_cast<const FXQPartitionItemId&>(other);
    return o.disk == disk && o.value == value && o.isPartition == isPartition;
}

// A partition is reached by its id alone. An area has none, so its disk is walked until an entry
// begins at the key; if none does, the model is left with holder 0. The previous selection is not
// kept.
void FXQPartitionItemId::selectInModel() const {
    if (isPartition) {
        model_set(api_id, key());
        return;
    }
    model_set(api_cur_disk, disk);
    model_set(api_sort_disk, disk);
    model_set(api_holder, 0);
    for (;;) {
        model_set(api_next_sort, 0);
        if (model_get(api_holder) == 0 || FXuint(model_get(api_begin)) == key()) return;
    }
}

FXQPartitionItemId* newPartitionItemId(FXbool isPartition, FXuint id, FXuint disk, FXuint begin) {
    return new FXQPartitionItemId(isPartition, isPartition ? id : begin, disk);
}

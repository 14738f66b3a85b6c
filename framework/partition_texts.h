#pragma once
// Texts that name what the partition model holds: partition types, file
// system kinds, disk interfaces, a partition's flags and short name, and
// volume labels moved between their on-disk bytes and text. Functions that
// take no holder read the model's current object.
#include <cstdint>

#include "diskmodel/diskmodel.h"
#include "toolkit/FXWString.h"

// The kind's name (variant 12 names the FAT16 kind as FAT12); null when
// the message table lacks it.
const char16_t* partitionKindText(std::int32_t kind, std::int32_t variant);
// The type's name from the partition-type table, else the unknown text and
// the type in decimal in parentheses.
FXWString partitionTypeName(std::uint8_t type);
// "0x" and the type in lower-case hexadecimal, then the name in
// parentheses when there is one.
FXWString partitionTypeNumberText(std::uint8_t type);
// What the disk views show for a partition of this type holding this kind.
FXWString partitionTypeText(std::uint8_t type, std::int32_t kind);
// The name of a disk interface kind as the model reports it (1-8).
FXWString diskInterfaceText(std::uint32_t interface_kind);

// The label as text, trailing blanks and zeros dropped. Null bytes take the
// current holder's label, kind 0 the current holder's kind.
FXWString volumeLabelText(const std::uint8_t* label = nullptr, std::int32_t kind = 0);
// The same for bytes the caller holds, as they are: null bytes or a kind
// without labels give the empty text.
FXWString volumeLabelBytesText(const std::uint8_t* label, std::int32_t kind);
// Sets the current partition's label. Converted text longer than the kind's
// label field is cut after the last whole character that fits.
void setVolumeLabelText(const icu::UnicodeString& text);
// The label field of a kind for the text, as setVolumeLabelText hands it to
// the model: 64 bytes, zero after the label.
void encodeVolumeLabel(const icu::UnicodeString& text, std::int32_t kind, std::uint8_t out[64]);

// Two further sets of kind names; empty for kinds outside 0-7.
FXWString fileSystemKindText1(std::int32_t kind);
FXWString fileSystemKindText2(std::int32_t kind);

// The address of a sector of the current holder's disk in that disk's
// geometry. The model's current disk is kept.
chs_address sectorChs(std::uint32_t sector);
// "#disk-number " when asked, then the label, the kind's name or the
// unknown text, then " (C:)" when the holder has a drive letter.
FXWString partitionShortName(bool with_numbers);
// The current holder's flags (primary, active, hidden) joined by ",".
FXWString partitionFlagsText();

// 8-bit text in the platform's default code page; empty for null.
FXWString decode_default(const char* bytes);

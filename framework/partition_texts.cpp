/*
 * Turns the numbers the partition model reports into display texts and converts volume labels
 * between their on-disk bytes and UTF-16. Names come from the message table or the partition-type
 * table, while label bytes pass through an ICU converter that is borrowed, never closed here, and
 * reset before use. Functions that take no holder read the current object through model_get, so
 * the caller has to select it first. Of all these functions only setVolumeLabelText and sectorChs
 * also write to the model.
 */
#include "framework/partition_texts.h"

#include <cstring>
#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include "base/partition_types.h"
#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "framework/display_messages.h"
#include "resizer/generic/kinds.h"

namespace {

namespace msg = display_message;

// Size in bytes of the label buffer. Lengths reported for a kind are clamped to it, so a Unicode
// label has at most 64 / 2 = 32 units.
constexpr std::size_t label_field = 64;

// The code page of a kind's label bytes; the platform's default for kinds
// without a code page of their own, and when a named one cannot be opened.
UConverter* label_converter(std::int32_t kind) {
    UConverter* cnv = nullptr;
    if (resizer::IsExtKind(kind))
        cnv = ext_label_converter();
    else if (resizer::IsFatKind(kind))
        cnv = fat_label_converter();
    if (!cnv) cnv = default_converter();
    // The converter may still hold state from an earlier conversion, so it is reset before the
    // caller gets it.
    if (cnv) ucnv_reset(cnv);
    return cnv;
}

FXWString decimal(std::uint32_t v) {
    FXWString s;
    s.format(u"%u", v);
    return s;
}

// A, B, lower-case letters and zero fail the test, so partitionShortName adds no drive suffix for
// them.
bool is_letter(std::uint32_t c) { return c >= 'C' && c <= 'Z'; }

}  // namespace

// Null input, a missing converter and a failed conversion all give the empty text, which callers
// cannot tell from an empty string. The bytes must end in a zero, as strlen measures them.
FXWString decode_default(const char* bytes) {
    UConverter* cnv = default_converter();
    if (!cnv || !bytes) return FXWString();
    ucnv_reset(cnv);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString s(bytes, int32_t(std::strlen(bytes)), cnv, status);
    return U_SUCCESS(status) ? FXWString(s) : FXWString();
}

// The variant matters for the FAT16 kind alone. The callers in this file pass 16, so they get the
// FAT16 name even for a FAT12 volume.
const char16_t* partitionKindText(std::int32_t kind, std::int32_t variant) {
    std::uint32_t n;
    switch (kind) {
    case resizer::kKindNone: n = msg::kind_none; break;
    case resizer::kKindReiserFS: n = msg::kind_reiserfs; break;
    case resizer::kKindExt3: n = msg::kind_ext3; break;
    case resizer::kKindExt2: n = msg::kind_ext2; break;
    case resizer::kKindNTFS: n = msg::kind_ntfs; break;
    case resizer::kKindFAT16: n = variant == 12 ? msg::kind_fat12 : msg::kind_fat16; break;
    case resizer::kKindFAT32: n = msg::kind_fat32; break;
    case resizer::kKindSwap: n = msg::kind_swap; break;
    default: n = msg::unknown; break;
    }
    return displayText(n);
}

// A type 39 without a table entry would read as the unknown text followed at once by "(39)", with
// no space between.
FXWString partitionTypeName(std::uint8_t type) {
    if (const char* name = partition_type_name(type)) return decode_default(name);
    FXWString s = displayString(msg::unknown);
    s.append(u'(');
    s.append(decimal(type));
    s.append(u')');
    return s;
}

// The number is not padded: type 7 starts with "0x7". The name is empty only when its text is, for
// instance after a failed decoding, and then no parentheses are added.
FXWString partitionTypeNumberText(std::uint8_t type) {
    FXWString s;
    s.format(u"0x%x", unsigned(type));
    FXWString name = partitionTypeName(type);
    if (!name.isEmpty()) {
        s.append(u" (", 2);
        s.append(name);
        s.append(u')');
    }
    return s;
}

// Three cases, tried in this order. A type that fits the kind shows the kind's name, marked when
// the type is an LBA one. When neither the kind nor the type names a file system, the type's
// number and name stand alone. Otherwise the two disagree, and both go into the message pattern,
// kind first and type second.
FXWString partitionTypeText(std::uint8_t type, std::int32_t kind) {
    const char16_t* k = partitionKindText(kind, 16);
    FXWString kind_text = k ? FXWString(k) : FXWString();
    if (resizer::TypeMatchesKind(kind, type)) {
        if (is_lba_type(type)) kind_text.append(u" (LBA)", 6);
        return kind_text;
    }
    if (kind == resizer::kKindNone && resizer::KindFromPartitionType(type) == resizer::kKindNone)
        return partitionTypeNumberText(type);
    icu::Formattable args[2] = {icu::Formattable(kind_text), icu::Formattable(partitionTypeNumberText(type))};
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    format_message(displayString(msg::kind_texts_pattern), args, 2, out, status);
    return U_SUCCESS(status) ? FXWString(out) : FXWString();
}

FXWString diskInterfaceText(std::uint32_t interface_kind) {
    // Interface kinds count from 1 and the table from 0, so kind 8 reads entry 7.
    if (interface_kind >= 1 && interface_kind <= 8) return displayString(msg::interface_texts[interface_kind - 1]);
    return displayString(msg::unknown_interface);
}

FXWString volumeLabelBytesText(const std::uint8_t* label, std::int32_t kind) {
    std::uint32_t length = label ? resizer::LabelLength(kind) : 0;
    if (length > label_field) length = label_field;
    if (length == 0) return FXWString();
    if (resizer::IsUnicodeLabelKind(kind)) {
        // LabelLength counts bytes, hence the halving. The bytes are copied into a char16_t array
        // because the label pointer need not be aligned for 16-bit reads.
        std::uint32_t units = length / 2;
        char16_t text[label_field / 2];
        std::memcpy(text, label, units * 2);
        while (units > 0 && text[units - 1] <= 0x20) --units;
        return FXWString(text, int32_t(units));
    }
    while (length > 0 && label[length - 1] <= 0x20) --length;
    // A field of nothing but blanks, control bytes and zeros ends here, before a converter is
    // looked up.
    if (length == 0) return FXWString();
    UConverter* cnv = label_converter(kind);
    if (!cnv) return FXWString();
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString s(reinterpret_cast<const char*>(label), int32_t(length), cnv, status);
    return U_SUCCESS(status) ? FXWString(s) : FXWString();
}

FXWString volumeLabelText(const std::uint8_t* label, std::int32_t kind) {
    if (!label) label = reinterpret_cast<const std::uint8_t*>(uintptr_t(model_get(api_label)));
    // Kind 0 always means the current holder's kind, even when the caller passed label bytes of
    // its own; volumeLabelBytesText takes 0 literally.
    if (kind == 0) kind = std::int32_t(std::uint32_t(model_get(api_fs)));
    return volumeLabelBytesText(label, kind);
}

void encodeVolumeLabel(const icu::UnicodeString& text, std::int32_t kind, std::uint8_t out[64]) {
    // Clearing first supplies the zeros after the label and leaves an empty label on the early
    // return for a kind without a label or converter.
    std::memset(out, 0, label_field);
    if (resizer::IsUnicodeLabelKind(kind)) {
        std::size_t bytes = std::min<std::size_t>(std::size_t(text.length()) * 2, label_field);
        std::memcpy(out, text.getBuffer(), bytes);
        return;
    }
    std::uint32_t length = std::min<std::uint32_t>(resizer::LabelLength(kind), label_field);
    UConverter* cnv = length ? label_converter(kind) : nullptr;
    if (!cnv) return;
    // Character by character, so that a character whose bytes do not all
    // fit is left out whole instead of being split.
    std::uint32_t used = 0;
    const char16_t* units = text.getBuffer();
    int32_t i = 0;
    while (i < text.length()) {
        int32_t start = i;
        UChar32 c;
        // U16_NEXT moves i past one whole code point, so a surrogate pair is converted as one
        // piece of two units. Only the range from start to i is needed, not the code point.
        U16_NEXT(units, i, text.length(), c);
        (void)c;
        char bytes[16];
        UErrorCode status = U_ZERO_ERROR;
        // Every character is converted as a text of its own, so no state carries over from the one
        // before.
        ucnv_reset(cnv);
        int32_t n = ucnv_fromUChars(cnv, bytes, sizeof bytes, units + start, i - start, &status);
        // A character that fails to convert or yields no bytes ends the label; the bytes stored
        // before it stay.
        if (U_FAILURE(status) || n <= 0) break;
        // With a length of 11 and 10 bytes used, a two-byte character would make 12, so it and
        // everything after it are left out.
        if (used + std::uint32_t(n) > length) break;
        std::memcpy(out + used, bytes, std::size_t(n));
        used += std::uint32_t(n);
    }
    ucnv_reset(cnv);
}

void setVolumeLabelText(const icu::UnicodeString& text) {
    std::int32_t kind = std::int32_t(std::uint32_t(model_get(api_fs)));
    auto* buffer = new std::uint8_t[label_field];
    encodeVolumeLabel(text, kind, buffer);
    // The model owns the buffer from here on.
    model_set(api_label, reinterpret_cast<uintptr_t>(buffer));
}

FXWString fileSystemKindText1(std::int32_t kind) {
    return kind >= 0 && kind < 8 ? displayString(msg::kind_names_1[kind]) : FXWString();
}

FXWString fileSystemKindText2(std::int32_t kind) {
    return kind >= 0 && kind < 8 ? displayString(msg::kind_names_2[kind]) : FXWString();
}

chs_address sectorChs(std::uint32_t sector) {
    // The model's own stack keeps the current disk while the holder's disk is selected to read its
    // geometry. The pop at the end must be reached on every path, or the caller would go on with
    // another disk selected.
    model_set(api_push, api_stack_mark);
    model_set(api_push, api_cur_disk);
    model_set(api_cur_disk, std::uint32_t(model_get(api_disk)));
    chs_address g;
    g.cylinder = std::uint32_t(model_get(api_max_cyl));
    g.head = std::uint8_t(model_get(api_max_head));
    g.sector = std::uint8_t(model_get(api_max_sect));
    chs_address a;
    // A geometry without sectors per track is not handed to the conversion.
    if (g.sector) a = lba_to_chs(sector, g);
    model_set(api_pop, api_stack_mark);
    return a;
}

FXWString partitionShortName(bool with_numbers) {
    FXWString s;
    if (with_numbers) {
        s.append(u'#');
        s.append(decimal(std::uint32_t(model_get(api_disk_num))));
        s.append(u'-');
        s.append(decimal(std::uint32_t(model_get(api_number))));
        s.append(u' ');
    }
    FXWString name = volumeLabelText();
    // The name falls back in steps: the label, then the kind's name, then the unknown text. A null
    // kind text leaves the name empty and so leads on to the last step.
    if (name.isEmpty()) {
        const char16_t* k = partitionKindText(std::int32_t(std::uint32_t(model_get(api_fs))), 16);
        if (k) name = k;
    }
    if (name.isEmpty()) name = displayString(msg::unknown);
    s.append(name);
    // The letter is one UTF-16 unit, so only the low 16 bits count: 0x44 gives " (D:)".
    std::uint32_t letter = std::uint32_t(model_get(api_letter)) & 0xFFFF;
    if (is_letter(letter)) {
        s.append(u" (", 2);
        s.append(char16_t(letter));
        s.append(u":)", 2);
    }
    return s;
}

FXWString partitionFlagsText() {
    FXWString s;
    // The comma goes in front of an entry once the text holds something, so a single flag has none
    // and there is no trailing one.
    auto add = [&s](std::uint32_t n) {
        if (!s.isEmpty()) s.append(u',');
        s.append(displayString(n));
    };
    if (std::uint32_t(model_get(api_primary))) add(msg::flag_primary);
    if (std::uint32_t(model_get(api_active))) add(msg::flag_active);
    if (std::uint32_t(model_get(api_hidden))) add(msg::flag_hidden);
    return s;
}

/*
 * Turns objects of the partition model into browser items that can be compared, copied, shown as
 * text and selected again. The concrete constructors capture numbers from whatever object the
 * model stands on, so the caller must position the model first. For disks and holders, load()
 * caches the remaining figures with the model's position saved around the reads; getText() formats
 * these and does not load them itself. An item owns a cloned chain of its parents, freed along
 * with it.
 */
#include "views/FXQDaBrowserItem.h"

#include <cstdio>
#include <cwchar>
#include <string>

#include "diskmodel/diskmodel.h"
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/text/formatting.h"
#include "framework/partition_texts.h"

namespace {

// Message numbers of the disk program's file.
enum : std::uint32_t {
    msg_computer_column0 = 448,
    msg_computer = 914,
    msg_bus = 1128,
    msg_no_bus = 1125,
    msg_target = 1130,
    msg_no_target = 1123,
    msg_mbr = 874,
    msg_unsupported_42 = 782,
    msg_unsupported_44 = 505,
    msg_unsupported_54 = 977,
    msg_unsupported_55 = 430,
    msg_free = 1406,
    msg_primary = 1053,
    msg_active = 1051,
    msg_hidden = 1052,
    msg_other_fs = 1428,
};

// File-system kind names for kinds 0 to 7.
constexpr std::uint32_t fs_kind_messages[8] = {494, 496, 486, 485, 495, 488, 489, 492};

// Gives an empty string when the table or profile is absent, the number is at or past the
// profile's count, or the entry is null.
FXWString messageText(std::uint32_t number) {
    if (!message_table || !program_message_profile || number >= program_message_profile->count) return FXWString();
    const char16_t* text = message_table[number];
    return text ? FXWString(text) : FXWString();
}

// Narrows the answer to FXuint. Pointers, such as those to the disk's names, are read with
// model_get directly because they need the full width.
FXuint get32(std::uint32_t code) { return FXuint(model_get(code)); }

FXWString decimal(std::uint64_t value) { return FXWString(icu::UnicodeString::fromUTF8(std::to_string(value))); }

FXWString sizeText(double bytes, FXint unit, FXint digits) {
    icu::UnicodeString out;
    format_size(out, bytes, unit, digits);
    return FXWString(out);
}

// Truncated percentage, "<1" when it truncates to 0.
FXWString percentText(double part, double whole) {
    // The caller must rule out a whole of 0. The fraction is dropped, so 1 of 3 gives 33 and 2 of
    // 3 gives 66, and a region's free and used shares can add up to 99.
    const auto percent = std::uint64_t(part * 100 / whole);
    return percent == 0 ? FXWString(u"<1") : decimal(percent);
}

FXbool cleared(FXWString& out) {
    out.remove();
    return FALSE;
}

// Saves the model's position on the parameter stack; pops to the mark when
// it goes.
class saved_position {
public:
    // The mark is pushed before the values, so the destructor's single pop takes off three or four
    // of them alike.
    explicit saved_position(bool withHolder) {
        model_set(api_push, api_stack_mark);
        model_set(api_push, api_computer);
        model_set(api_push, api_cur_disk);
        model_set(api_push, api_sort_disk);
        if (withHolder) model_set(api_push, api_holder);
    }
    ~saved_position() { model_set(api_pop, api_stack_mark); }
    saved_position(const saved_position&) = delete;
    saved_position& operator=(const saved_position&) = delete;
};

const FXQDaBrowserItem* daItem(const FXQBrowserItem* other) { return dynamic_cast<const FXQDaBrowserItem*>(other); }

// Null and computer items answer 0, so FXQDaDisk::equals turns computers away before it compares
// disk numbers.
FXuint diskOf(const FXQDaBrowserItem* item) {
    if (auto d = dynamic_cast<const FXQDaDisk*>(item)) return d->disk;
    if (auto e = dynamic_cast<const FXQDaExtended*>(item)) return e->disk;
    if (auto h = dynamic_cast<const FXQDaHolder*>(item)) return h->disk;
    return 0;
}

}  // namespace

// ---- the common base ----

FXQDaBrowserItem::FXQDaBrowserItem(FXint k, const FXQDaBrowserItem* p)
    : kind(k), parent(p ? static_cast<FXQDaBrowserItem*>(p->clone()) : nullptr), flags(0), computer(0) {}

FXQDaBrowserItem::~FXQDaBrowserItem() { delete parent; }

FXbool FXQDaBrowserItem::getText(FXint, FXWString&) const { return FALSE; }

// ---- computer ----

FXQDaComputer::FXQDaComputer(const FXQDaBrowserItem* p) : FXQDaBrowserItem(DA_COMPUTER, p) {
    computer = get32(api_computer);
}

FXint FXQDaComputer::equals(const FXQBrowserItem* other) const {
    // Any computer item counts as the same one, whatever its number; every other argument, null
    // included, answers 2.
    return other && other->getKind() == DA_COMPUTER ? 1 : 2;
}

FXQBrowserItem* FXQDaComputer::clone() const {
    // The constructor takes its number from the model's present position, which may be another
    // object, so the assignments must come after it. The other clone methods follow the same
    // pattern.
    auto* copy = new FXQDaComputer(parent);
    copy->tag = tag;
    copy->computer = computer;
    return copy;
}

FXbool FXQDaComputer::getText(FXint column, FXWString& out) const {
    if (column == 0) out = messageText(msg_computer_column0);
    else if (column == 1 || column == 2) out = messageText(msg_computer);
    else return FALSE;
    return TRUE;
}

void FXQDaComputer::makeCurrent() const {
    model_set(api_computer, computer);
    model_set(api_cur_disk, 0);
    model_set(api_holder, 0);
}

// ---- disk ----

FXQDaDisk::FXQDaDisk(const FXQDaBrowserItem* p) : FXQDaBrowserItem(DA_DISK, p) {
    computer = get32(api_computer);
    disk = get32(api_cur_disk);
}

// Answers 1 for the same disk, 2 for an extended partition or holder lying on it, and 0 otherwise.
FXint FXQDaDisk::equals(const FXQBrowserItem* other) const {
    const FXQDaBrowserItem* item = daItem(other);
    if (!item || item->kind == DA_COMPUTER || diskOf(item) != disk) return 0;
    return item->kind == DA_DISK ? 1 : 2;
}

FXQBrowserItem* FXQDaDisk::clone() const {
    auto* copy = new FXQDaDisk(parent);
    copy->tag = tag;
    copy->computer = computer;
    copy->disk = disk;
    // An unloaded disk yields a copy with flags 0, whose own load() reads the model. A figure
    // added to load() must be added here too, or a loaded copy keeps its default.
    if (flags & DAITEM_LOADED) {
        copy->flags = flags;
        copy->positionInComputer = positionInComputer;
        copy->sectors = sectors;
        copy->sectorSize = sectorSize;
        copy->sizeUnit = sizeUnit;
        copy->interfaceKind = interfaceKind;
        copy->host = host;
        copy->bus = bus;
        copy->target = target;
        copy->fractionDigits = fractionDigits;
        copy->letters = letters;
        copy->systemName = systemName;
        copy->model = model;
    }
    return copy;
}

void FXQDaDisk::makeCurrent() const {
    model_set(api_computer, computer);
    model_set(api_cur_disk, disk);
    model_set(api_holder, 0);
}

void FXQDaDisk::load() {
    if (flags & DAITEM_LOADED) return;
    saved_position keep(true);
    makeCurrent();
    positionInComputer = get32(api_disk_num);
    FXuint mask = 0;
    // Holder 0 starts the walk at the beginning and also marks its end, so the loop finishes with
    // no holder selected and the reads below concern the disk.
    model_set(api_holder, 0);
    for (;;) {
        model_set(api_next_disk, 0);
        if (model_get(api_holder) == 0) break;
        // The subtraction is unsigned: a value below 'A', such as 0, wraps to a huge number and
        // fails the test. 'C' gives bit 2, 'E' bit 4.
        const FXuint bit = get32(api_letter) - u'A';
        if (bit < 26) mask |= 1u << bit;
    }
    letters.remove();
    // Going through the bits sorts the letters and drops duplicates: E, C, E leave mask 0x14 and
    // the text "C:, E:".
    for (FXuint bit = 0; bit < 26; bit++) {
        if (!(mask & (1u << bit))) continue;
        if (!letters.isEmpty()) letters.append(u", ", 2);
        letters.append(char16_t(u'A' + bit));
        letters.append(u':');
    }
    sectorSize = get32(api_sector_size);
    sectors = std::uint64_t(get32(api_disk_size1)) + 1;
    // The 64-bit product cannot overflow, as sectors is at most 2^32 and sectorSize is below it.
    // 4294967296 sectors of 512 bytes give 2199023255552.
    const double bytes = double(sectors * sectorSize);
    sizeUnit = size_unit_for_value(bytes, 0);
    fractionDigits = size_fraction_digits(bytes, sizeUnit, 1000);
    interfaceKind = get32(api_disk_iface_type);
    if (interfaceKind) {
        host = get32(api_disk_iface_host);
        bus = get32(api_disk_iface_bus);
        target = get32(api_disk_iface_target);
    }
    // Assigned, not ORed, so flags of an earlier load are gone. The loaded flag follows once the
    // figures are in place.
    flags = model_get(api_computer_archive) ? FXuint(DAITEM_ARCHIVE) : 0;
    const auto* name = reinterpret_cast<const wchar_t*>(model_get(api_disk_sysname));
    systemName = name ? FXWString(icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(name),
                                                                 std::int32_t(std::wcslen(name))))
                      : FXWString();
    const auto* text = reinterpret_cast<const char*>(model_get(api_disk_model));
    model = text ? decode_default(text) : FXWString();
    flags |= DAITEM_LOADED;
}

FXbool FXQDaDisk::getText(FXint column, FXWString& out) const {
    switch (column) {
    case 1: out = sizeText(double(sectors * sectorSize), sizeUnit, fractionDigits); return TRUE;
    case 2: out = decimal(positionInComputer); return TRUE;
    case 3: out = systemName; return TRUE;
    case 4: out = model; return TRUE;
    case 5: out = diskInterfaceText(interfaceKind); return TRUE;
    case 6:
        // The host is printed as a number, while bus and target only choose between two messages
        // each: host 1, bus 0, target 3 give "(1) ", msg_no_bus, a space and msg_target.
        if (interfaceKind != 2 && interfaceKind != 3) return cleared(out);
        out = u"(";
        out.append(decimal(host));
        out.append(u") ");
        out.append(messageText(bus ? msg_bus : msg_no_bus));
        out.append(u' ');
        out.append(messageText(target ? msg_target : msg_no_target));
        return TRUE;
    default: return cleared(out);
    }
}

// ---- extended partition ----

FXQDaExtended::FXQDaExtended(const FXQDaBrowserItem* p) : FXQDaBrowserItem(DA_EXTENDED, p) {
    computer = get32(api_computer);
    disk = get32(api_cur_disk);
    start = get32(api_begin);
    type = FXuchar(model_get(api_type));
}

// Extended partitions of one disk are told apart by their start sector. A logical partition on
// that disk answers 2 by its kind alone; other holders answer 0.
FXint FXQDaExtended::equals(const FXQBrowserItem* other) const {
    const FXQDaBrowserItem* item = daItem(other);
    if (!item || diskOf(item) != disk) return 0;
    if (item->kind == DA_EXTENDED) return static_cast<const FXQDaExtended*>(item)->start == start ? 1 : 0;
    return item->kind == DA_LOGICAL ? 2 : 0;
}

FXQBrowserItem* FXQDaExtended::clone() const {
    auto* copy = new FXQDaExtended(parent);
    copy->tag = tag;
    copy->computer = computer;
    copy->disk = disk;
    copy->start = start;
    copy->type = type;
    return copy;
}

FXbool FXQDaExtended::getText(FXint column, FXWString& out) const {
    if (column < 0 || column > 2) return FALSE;
    out = partitionTypeName(type);
    return TRUE;
}

void FXQDaExtended::makeCurrent() const {
    model_set(api_computer, computer);
    model_set(api_cur_disk, disk);
    model_set(api_sort_disk, disk);
    model_set(api_holder, 0);
    // Holder 0 is also the end mark, so a step is taken before the first test. If no holder begins
    // at start, the walk ends with none selected.
    do model_set(api_next_disk, 0);
    while (model_get(api_holder) != 0 && get32(api_begin) != start);
}

// ---- holders: partitions, free and unsupported areas ----

FXQDaHolder::FXQDaHolder(const FXQDaBrowserItem* p) : FXQDaBrowserItem(DA_HOLDER, p) {
    computer = get32(api_computer);
    disk = get32(api_cur_disk);
    // Each branch replaces the provisional DA_HOLDER kind. Only partitions get an id; a free area
    // with api_disk_unsup set becomes DA_UNSUPPORTED, as does anything neither partition nor free.
    if (model_get(api_is_partition)) {
        id = get32(api_id);
        kind = model_get(api_primary) ? DA_PRIMARY : DA_LOGICAL;
    } else if (model_get(api_is_free)) {
        kind = model_get(api_disk_unsup) ? DA_UNSUPPORTED : DA_FREE;
    } else {
        kind = DA_UNSUPPORTED;
    }
    start = get32(api_begin);
    size = get32(api_size);
}

// A partition is known by its id, so it stays the same when it moves from sector 2048 to 4096.
// Free and unsupported areas are known by their start and would count as different.
FXbool FXQDaHolder::isSameHolder(const FXQDaBrowserItem* other) const {
    const auto* h = dynamic_cast<const FXQDaHolder*>(other);
    if (!h || h->kind != kind || h->disk != disk || h->tag != tag) return FALSE;
    return kind < DA_PRIMARY ? h->start == start : h->id == id;
}

FXint FXQDaHolder::equals(const FXQBrowserItem* other) const {
    const FXQDaBrowserItem* item = daItem(other);
    return item && item->kind >= DA_HOLDER && isSameHolder(item) ? 1 : 0;
}

FXQBrowserItem* FXQDaHolder::clone() const {
    auto* copy = new FXQDaHolder(parent);
    copy->tag = tag;
    copy->computer = computer;
    copy->disk = disk;
    copy->id = id;
    copy->start = start;
    copy->kind = kind;
    copy->size = size;
    copy->flags = flags;
    if (flags & DAITEM_LOADED) {
        copy->number = number;
        copy->letter = letter;
        copy->maximum = maximum;
        copy->minimum = minimum;
        copy->sectorSize = sectorSize;
        copy->free = free;
        copy->type = type;
        copy->fileSystem = fileSystem;
        copy->sizeUnit = sizeUnit;
        copy->fractionDigits = fractionDigits;
        copy->label = label;
        copy->fsError = fsError;
        copy->unsupportedCode = unsupportedCode;
        copy->note = note;
    }
    return copy;
}

// A partition is found by its id alone; other areas need the computer and disk first. The sort
// disk is not set, so a caller that goes on walking must set it.
void FXQDaHolder::makeCurrent() const {
    if (kind >= DA_PRIMARY) {
        model_set(api_id, id);
        return;
    }
    model_set(api_computer, computer);
    model_set(api_cur_disk, disk);
    model_set(api_find_interior, start);
}

void FXQDaHolder::load() {
    if (flags & DAITEM_LOADED) return;
    saved_position keep(true);
    // With api_context_op set, the reads below take whatever the model already stands on, and
    // selecting this item's object would move it away from there.
    const bool prepared = model_get(api_context_op) != 0;
    if (!prepared) makeCurrent();
    const bool withHolder = model_get(api_holder) != 0;
    number = get32(api_current);
    type = FXuchar(model_get(api_type));
    fileSystem = FXint(get32(api_fs));
    sectorSize = get32(api_sector_size);
    // sizeBytes() multiplies by sectorSize, so that field must be read first. The free and used
    // columns share this unit and digit count.
    sizeUnit = size_unit_for_value(sizeBytes(), 0);
    fractionDigits = size_fraction_digits(sizeBytes(), sizeUnit, 1000);
    minimum = get32(api_minimum);
    maximum = get32(api_maximum);
    const FXuint l = get32(api_letter);
    letter = l >= u'A' && l <= u'Z' ? FXwchar(l) : 0;
    free = get32(api_free);

    // Drops the state flags of an earlier load, which all lie at 0x20 or above; otherwise a
    // partition no longer active would still show as active.
    flags &= 0xF;
    if (model_get(api_active)) flags |= DAITEM_ACTIVE;
    if (model_get(api_hidden)) flags |= DAITEM_HIDDEN;
    if (withHolder && model_get(api_check)) flags |= DAITEM_CHECK;
    if (model_get(api_is_free_known)) flags |= DAITEM_FREE_KNOWN;
    if (model_get(api_is_mbr)) flags |= DAITEM_MBR;
    if (model_get(api_flag) || model_get(api_user_data)) flags |= DAITEM_MARKED;
    if (!withHolder) flags |= DAITEM_NO_HOLDER;
    if (model_get(api_disk_is_read_write)) flags |= DAITEM_WRITABLE;
    if (model_get(api_can_set_letter)) flags |= DAITEM_LETTER_SETTABLE;

    // A prepared object brings its own start and size. The kind is read again as well, so a
    // reloaded partition can change between primary and logical.
    if (kind >= DA_PRIMARY || prepared) {
        if (prepared) {
            start = get32(api_full_begin);
            size = get32(api_full_size);
        }
        kind = model_get(api_primary) ? DA_PRIMARY : DA_LOGICAL;
        label = volumeLabelText();
        fsError = get32(api_fs_error);
    }
    unsupportedCode = FXuchar(model_get(api_disk_unsup));
    flags |= DAITEM_LOADED;
}

FXbool FXQDaHolder::getText(FXint column, FXWString& out) const {
    const bool partition = kind >= DA_PRIMARY;
    const bool freeKnown = (flags & DAITEM_FREE_KNOWN) != 0;
    const double bytes = sizeBytes();
    switch (column) {
    case 0:
    case 1:
    case 2:
        // The first match wins, so the MBR flag and the four unsupported codes take precedence
        // over the partition type. An item loaded without a holder shows column 6 instead.
        if (flags & DAITEM_NO_HOLDER) return getText(6, out);
        if (flags & DAITEM_MBR) out = messageText(msg_mbr);
        else if (unsupportedCode == 'B') out = messageText(msg_unsupported_42);
        else if (unsupportedCode == 'D') out = messageText(msg_unsupported_44);
        else if (unsupportedCode == 'T') out = messageText(msg_unsupported_54);
        else if (unsupportedCode == 'U') out = messageText(msg_unsupported_55);
        else if (partition) out = partitionTypeText(type, fileSystem);
        else if (kind == DA_FREE) out = messageText(msg_free);
        else out = partitionTypeName(type);
        return TRUE;
    case 3: out = label; return TRUE;
    case 4:
        out.remove();
        out.append(char16_t(letter));
        return TRUE;
    case 5: {
        if (!partition) return TRUE;
        char hex[8];
        // A leading 0 goes before a hexadecimal letter: type 0x07 gives "7h", 0x83 "83h" and 0xAF
        // "0AFh".
        std::snprintf(hex, sizeof hex, "%Xh", unsigned(type));
        out = icu::UnicodeString::fromUTF8(hex[0] >= 'A' && hex[0] <= 'F' ? std::string("0") + hex : std::string(hex));
        return TRUE;
    }
    case 6:
        if (!partition) return TRUE;
        // fileSystem is signed, so a model value of 0xFFFFFFFF arrives as -1; testing both ends
        // keeps it out of the table.
        out = messageText(fileSystem >= 0 && fileSystem < 8 ? fs_kind_messages[fileSystem] : msg_other_fs);
        return TRUE;
    case 7: {
        auto add = [&out](std::uint32_t number) {
            if (!out.isEmpty()) out.append(u',');
            out.append(messageText(number));
        };
        if (kind == DA_PRIMARY) out = messageText(msg_primary);
        if (flags & DAITEM_ACTIVE) add(msg_active);
        if (flags & DAITEM_HIDDEN) add(msg_hidden);
        return TRUE;
    }
    case 8: out = sizeText(bytes, sizeUnit, fractionDigits); return TRUE;
    case 9:
        // Unknown free space gives no text rather than 0; columns 10 to 12 follow the same rule.
        if (!freeKnown) return cleared(out);
        out = sizeText(freeBytes(), sizeUnit, fractionDigits);
        return TRUE;
    case 10:
        // A size of 0 has no share to give.
        if (!freeKnown || bytes == 0) return cleared(out);
        out = percentText(freeBytes(), bytes);
        return TRUE;
    case 11:
        if (!freeKnown) return cleared(out);
        out = sizeText(bytes - freeBytes(), sizeUnit, fractionDigits);
        return TRUE;
    case 12:
        if (!freeKnown || bytes == 0) return cleared(out);
        out = percentText(bytes - freeBytes(), bytes);
        return TRUE;
    case 13:
        if (number == 0) return cleared(out);
        out = decimal(number);
        return TRUE;
    case 14: out = decimal(start); return TRUE;
    case 15: out = decimal(lastSector()); return TRUE;
    default: return cleared(out);
    }
}

/*
 * Keeps up to two copies of a sector: one as read and, once an edit gets through, one that takes
 * the changes. The setters and paste pass the same gate (readable, edit condition, bounds), then
 * make the changed copy, append an undo record with the old bytes and store the new ones. undoLast
 * plays the newest record back, and save hands the changed copy to write_sector and frees
 * everything on success. Readability is known only after a read, so the changing methods call
 * data() first.
 */
#include "diskeditor/sve_sector.h"

#include <cstdio>
#include <cstring>

#include "diskeditor/sve_bulk.h"
#include "diskeditor/sve_position.h"
#include "diskeditor/sve_specimen.h"
#include "diskeditor/sve_undo.h"
#include "diskmodel/disks/disk.h"

namespace {

// Offset and value of the attribute byte in a 32-byte FAT directory entry.
constexpr uint32_t dir_entry_size = 32;
constexpr uint32_t attribute_offset = 11;
constexpr uint8_t attributes_long_name = 0x0F;
constexpr uint8_t attribute_volume_label = 0x08;

constexpr uint8_t unreadable_byte = '?';

}  // namespace

sve_sector::sve_sector(sve_editor& editor, stddisk* disk, uint32_t number)
    : editor(&editor), disk(disk), number(number) {}

sve_sector::~sve_sector() = default;

uint32_t sve_sector::size() const { return disk ? disk->sector_size : 0; }

// The sum is taken in 64 bits because it could wrap in 32: offset 0xFFFFFFFF with length 1 would
// give 0 and pass, but here it gives 0x100000000 and fails. Without a disk the size is 0, so no
// byte fits.
bool sve_sector::fits(uint32_t offset, uint32_t length) const {
    return uint64_t(offset) + length <= size();
}

const uint8_t* sve_sector::data() {
    if (changed) return changed.get();
    // The buffer stays after a failed read too, so the disk is not asked again until release()
    // drops it; readable carries the result meanwhile.
    if (!unchanged) {
        unchanged = std::make_unique<uint8_t[]>(size());
        uint32_t done = 0;
        readable = disk && disk->transfer(disk_read, number, unchanged.get(), 1, done);
    }
    return unchanged.get();
}

void sve_sector::ensureModified() {
    data();
    if (changed) return;
    changed = std::make_unique<uint8_t[]>(size());
    std::memcpy(changed.get(), unchanged.get(), size());
}

void sve_sector::hexText(char out[3], uint32_t offset) {
    const uint8_t* bytes = data();
    if (!readable || !fits(offset, 1)) {
        std::memcpy(out, "??", 3);
        return;
    }
    std::snprintf(out, 3, "%02X", bytes[offset]);
}

uint8_t sve_sector::byteAt(uint32_t offset) {
    const uint8_t* bytes = data();
    if (!readable || !fits(offset, 1)) return unreadable_byte;
    return bytes[offset];
}

template <typename Value>
void sve_sector::setValue(const sve_position& place, uint32_t offset, Value value, bool force) {
    uint8_t bytes[sizeof(Value)];
    // Lowest byte first, whatever the host's order: the word 0x1234 becomes 34 12. The loop
    // further down reads the old value back the same way.
    for (size_t i = 0; i < sizeof(Value); ++i) bytes[i] = uint8_t(uint64_t(value) >> (8 * i));
    data();
    if (!readable || !sve_edit_allowed(*editor, disk) || !fits(offset, sizeof(Value))) return;
    ensureModified();
    uint8_t* at = changed.get() + offset;
    // An equal value leaves no record unless forced, but the changed copy exists by now; its
    // presence alone does not mean that something was edited.
    if (!force && std::memcmp(at, bytes, sizeof bytes) == 0) return;
    Value old = 0;
    for (size_t i = 0; i < sizeof(Value); ++i) old = Value(old | (Value(at[i]) << (8 * i)));
    undo.append(new sve_undo_value<Value>(offset, place.offset, place.textPane, place.lowNibble, old));
    std::memcpy(at, bytes, sizeof bytes);
}

void sve_sector::setByte(const sve_position& place, uint32_t offset, uint8_t value, bool force) {
    setValue(place, offset, value, force);
}
void sve_sector::setWord(const sve_position& place, uint32_t offset, uint16_t value, bool force) {
    setValue(place, offset, value, force);
}
void sve_sector::setDword(const sve_position& place, uint32_t offset, uint32_t value, bool force) {
    setValue(place, offset, value, force);
}
void sve_sector::setQword(const sve_position& place, uint32_t offset, uint64_t value, bool force) {
    setValue(place, offset, value, force);
}

void sve_sector::paste(const uint8_t* bytes, uint32_t length, const sve_position& place, uint32_t offset,
                       bool force) {
    data();
    if (!bytes || !readable || !sve_edit_allowed(*editor, disk) || !fits(offset, length)) return;
    ensureModified();
    uint8_t* at = changed.get() + offset;
    if (!force && std::memcmp(at, bytes, length) == 0) return;
    // The record takes the old bytes from the destination, so it must be made before the copy
    // below overwrites them.
    undo.append(new sve_undo_paste(offset, place.offset, place.textPane, place.lowNibble, at, length));
    std::memcpy(at, bytes, length);
}

void sve_sector::writeChanged(uint32_t offset, const void* bytes, uint32_t length) {
    if (!changed || !fits(offset, length)) return;
    std::memcpy(changed.get() + offset, bytes, length);
}

void sve_sector::undoLast(sve_position& cursor) {
    sve_list::node* newest = undo.tail();
    if (!newest) return;
    auto* record = static_cast<sve_undo*>(newest->element);
    // Only an unlinked record is deleted: a walker on the list keeps it.
    if (!undo.removeNode(newest, 0)) return;
    // The bytes go back first; remember() then runs before the cursor is altered, so that it still
    // sees the place being left.
    record->restore(*this);
    cursor.remember();
    cursor.offset = record->cursorOffset;
    cursor.textPane = record->textPane;
    cursor.lowNibble = record->lowNibble;
    delete record;
}

void sve_sector::dropChanges() {
    changed.reset();
    undo.clear();
    asked = false;
}

void sve_sector::restoreByte(uint32_t offset) {
    if (!changed || !unchanged || !fits(offset, 1)) return;
    changed[offset] = unchanged[offset];
}

// Compares the two copies and not the undo records, so a byte changed from 41 to 42 and back
// counts as unmodified.
bool sve_sector::isByteModified(uint32_t offset) const {
    return readable && changed && unchanged && fits(offset, 1) && changed[offset] != unchanged[offset];
}

uint32_t sve_sector::undoCount() const {
    uint32_t n = 0;
    for (const sve_list::node* node = undo.head(); node; node = node->next) ++n;
    return n;
}

bool sve_sector::save() {
    if (changed) {
        if (!sve_edit_allowed(*editor, disk)) return false;
        // The one road of a sector write: the views drop what they showed
        // of the sector before, so every window shows the written bytes.
        if (!write_sector(*editor, disk, number, changed.get())) return false;
    }
    release();
    return true;
}

void sve_sector::release() {
    unchanged.reset();
    changed.reset();
    undo.clear();
    asked = false;
}

void sve_sector::classifyEntries() {
    const uint8_t* bytes = data();
    for (uint32_t i = 0; i < entries_per_sector; ++i) {
        // Entry 2 has its attribute byte at 2 * 32 + 11 = 75, the last entry at 491. An entry
        // beyond the end of a smaller sector gets 0 and so counts as short.
        const uint32_t at = i * dir_entry_size + attribute_offset;
        const uint8_t attributes = fits(at, 1) ? bytes[at] : 0;
        // The exact value is tested first: 0x0F contains bit 0x08 and would otherwise be taken for
        // a volume label.
        if (attributes == attributes_long_name)
            entryKinds[i] = entry_long_name;
        else if (attributes & attribute_volume_label)
            entryKinds[i] = entry_volume_label;
        else
            entryKinds[i] = entry_short;
    }
}

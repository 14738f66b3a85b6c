#pragma once
// One sector of one disk as the editor's views see it: an unchanged copy
// read on first use and, once something was changed, a changed copy with
// the undo records of its changes, newest last. Changes reach the disk only
// through save, and only under the edit condition.
#include <cstdint>
#include <memory>

#include "diskeditor/sve_list.h"

class stddisk;
class sve_editor;
struct sve_position;

// Kinds of the 32-byte entries of a FAT directory sector.
enum sve_entry_kind : uint32_t {
    entry_short = 0,
    entry_long_name = 1,
    entry_volume_label = 2,
};

class sve_sector : public list_element {
public:
    static constexpr uint32_t entries_per_sector = 16;

    // A sector of the editor's cache, whose edit condition it obeys.
    sve_sector(sve_editor& editor, stddisk* disk, uint32_t number = 0);
    ~sve_sector() override;
    sve_sector(const sve_sector&) = delete;
    sve_sector& operator=(const sve_sector&) = delete;

    // The current data: the changed copy when there is one, else the
    // unchanged copy, read from the disk on first use.
    const uint8_t* data();
    // Makes sure a changed copy exists.
    void ensureModified();

    // The byte as two upper-case hex digits and a terminator, "??" when the
    // sector is unreadable.
    void hexText(char out[3], uint32_t offset);
    // The current byte, 0x3F ('?') when the sector is unreadable.
    uint8_t byteAt(uint32_t offset);

    // Changes 1, 2, 4 or 8 bytes (little-endian) or a run at offset, with an
    // undo record that keeps the old bytes and the place's offset and pane.
    // Nothing happens on an unreadable sector, outside the edit condition,
    // for a change that would not fit in the sector, or (unless force) when
    // the bytes already hold the value.
    void setByte(const sve_position& place, uint32_t offset, uint8_t value, bool force = false);
    void setWord(const sve_position& place, uint32_t offset, uint16_t value, bool force = false);
    void setDword(const sve_position& place, uint32_t offset, uint32_t value, bool force = false);
    void setQword(const sve_position& place, uint32_t offset, uint64_t value, bool force = false);
    void paste(const uint8_t* bytes, uint32_t length, const sve_position& place, uint32_t offset,
               bool force = false);

    // Undoes the newest change and puts the cursor back where it was made
    // (its former place becomes its previous place). Nothing without records.
    void undoLast(sve_position& cursor);
    // Discards the changed copy and every undo record.
    void dropChanges();
    // One byte of the unchanged copy back into the changed copy, without a
    // record; nothing without a changed copy.
    void restoreByte(uint32_t offset);
    bool isByteModified(uint32_t offset) const;
    bool hasChanges() const { return !undo.empty(); }
    uint32_t undoCount() const;

    // Writes the changed copy and then releases the sector. False when there
    // are changes that were not written (a failed write, or the edit
    // condition no longer holds): the changed copy and the undo records stay
    // and nothing is released. True when the sector was written or had
    // nothing to write.
    bool save();
    // Frees both copies and every undo record; the next data() reads again.
    void release();

    // Classifies the 16 directory entries of the current data.
    void classifyEntries();

    // Used by undo records: copies bytes into the changed copy.
    void writeChanged(uint32_t offset, const void* bytes, uint32_t length);

    uint32_t size() const;

    sve_editor* editor;
    stddisk* disk;
    uint32_t number;
    bool readable = true;
    uint32_t refs = 0;
    // Set once a save question has named the sector's changes.
    bool asked = false;
    uint32_t entryKinds[entries_per_sector] = {};
    std::unique_ptr<uint8_t[]> unchanged;
    std::unique_ptr<uint8_t[]> changed;
    sve_list undo{true};

private:
    bool fits(uint32_t offset, uint32_t length) const;
    // The common part of every change: the checks, the record, the store.
    template <typename Value>
    void setValue(const sve_position& place, uint32_t offset, Value value, bool force);
};

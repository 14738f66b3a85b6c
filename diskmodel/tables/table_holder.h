#pragma once
#include <array>
#include <cstdint>

#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/table_sector.h"

// An entry of a table in memory: the 16 on-disk bytes, except that the type
// byte always holds the real type (the hidden forms are made when writing),
// the hidden state and the holder the entry describes.
struct table_entry {
    std::array<uint8_t, 16> raw{};
    // 0 visible; 1 hidden by type (bit 4, or 0xBB with the real type in the
    // extension record); 2 hidden by clearing the type (0 on disk, the real
    // type in the extension record).
    uint32_t hidden = 0;
    holder* child = nullptr;

    uint8_t boot() const { return raw[entry_boot]; }
    void set_boot(uint8_t v) { raw[entry_boot] = v; }
    uint8_t type() const { return raw[entry_type]; }
    void set_type(uint8_t t) { raw[entry_type] = t; }
    uint32_t start() const;
    void set_start(uint32_t v);
    uint32_t count() const;
    void set_count(uint32_t v);
    bool empty() const { return type() == 0; }
    // The boot byte and the first CHS address; the type byte and the last.
    uint8_t* chs_first_field() { return raw.data(); }
    uint8_t* chs_last_field() { return raw.data() + entry_type; }
    void clear() { *this = table_entry{}; }
};

// A partition table: the MBR (no parent) or an EMBR. Always one sector. Its
// entries own the holders they describe; trees are deleted through the disk.
class table_holder : public holder {
public:
    table_holder(stddisk* disk, uint32_t start, uint8_t index, table_holder* parent);
    // A copy for another tree: the entries without their children, the
    // valid flag of the source, not changed.
    table_holder(stddisk* disk, const holder& source, table_holder* parent);

    uint32_t partition_number(uint32_t mode) const override;
    table_entry* table_entries() override { return entries.data(); }
    bool table_changed() const override { return changed; }
    bool is_free() const override { return false; }
    bool is_table() const override { return true; }
    bool table_valid() const override { return valid; }
    void set_table_changed(bool flag) override { changed = flag; }
    void mark_table_valid() override { valid = true; }

    bool is_mbr() const { return parent == nullptr; }
    // An edit changed the entries; with write the table is due for writing.
    void mark_edited(bool write) {
        edited = true;
        if (write) changed = true;
    }

    bool valid = false;
    bool changed = false;
    // Edited since it was read, built or last written: due for writing
    // once its disk is, a planned change included, so that a walk settles
    // its flags as its writer will.
    bool edited = false;
    std::array<table_entry, 4> entries{};
};

// Opens a gap at entry index: when it is used, the entries between it and
// the nearest empty entry (lower indexes tried first) shift one place
// towards that entry, and their holders take their new indexes. Nothing
// changes when the entry is already empty or the table is full.
void make_entry_free(table_holder& table, uint8_t index);

#pragma once
// Numeric form fields whose value is not one integer at their offset: the
// FAT32 first cluster split over two words of a directory entry, the parts
// of a packed CHS address, values computed from the sector, the long-name
// checksum of the short entry that follows, and FAT dates and times in the
// user's locale.
#include <cstdint>

#include "diskeditor/sve_number.h"

class sve_sector;

// The first cluster of the directory entry at `offset`: high word at 20,
// low word at 26. The field claims bytes 20 to 27 of the entry.
class fx_clu_number : public fx_dword_field {
public:
    using fx_dword_field::fx_dword_field;
    uint32_t fieldOffset() { return start + 20; }
    uint32_t offset() override { return fieldOffset(); }
    uint32_t size() override { return 8; }
    uint64_t readValue() override;
    // Low word first, then the high word: two undo records.
    void writeValue(uint64_t value) override;
};

// One part of the CHS triple after the byte at `offset` (a status or type
// byte, left as it is); each field claims those 4 bytes and stores them as
// one value, so a change is one undo record.
class fx_pack_chs : public fx_dword_field {
public:
    fx_pack_chs(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options, FXint columns,
                uint32_t part);
    uint64_t readValue() override;
    void writeValue(uint64_t value) override;

private:
    bool translated();
    uint32_t part;
};

class fx_pack_cylinder : public fx_pack_chs {
public:
    fx_pack_cylinder(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options, FXint columns);
};

class fx_pack_head : public fx_pack_chs {
public:
    fx_pack_head(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options, FXint columns);
    uint32_t maxValue() override { return 0xFF; }
};

class fx_pack_sector : public fx_pack_chs {
public:
    fx_pack_sector(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options, FXint columns);
    uint32_t maxValue() override { return 0xFF; }
};

// Values computed from the sector: disabled, never stored, of size 0.
class fx_static_byte : public fx_hex_byte_field {
public:
    using value_function = uint8_t (*)(sve_sector* sector);
    fx_static_byte(fx_form_view* view, value_function function, FXComposite* parent, FXuint options);
    uint32_t fieldOffset() { return 0; }
    uint32_t offset() override { return fieldOffset(); }
    uint32_t size() override { return 0; }
    uint64_t readValue() override;
    void commit() override { refresh(); }

private:
    value_function function;
};

class fx_static_word : public fx_word_field {
public:
    using value_function = uint16_t (*)(sve_sector* sector);
    fx_static_word(fx_form_view* view, value_function function, FXComposite* parent, FXuint options);
    uint32_t fieldOffset() { return 0; }
    uint32_t offset() override { return fieldOffset(); }
    uint32_t size() override { return 0; }
    uint64_t readValue() override;
    void commit() override { refresh(); }

private:
    value_function function;
};

// The checksum a long-name entry at `offset` must carry for the short
// entry after it; 0 when that entry is not in the sector.
class fx_short_name_crc : public fx_hex_byte_field {
public:
    fx_short_name_crc(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options);
    uint32_t fieldOffset() { return 0; }
    uint32_t offset() override { return fieldOffset(); }
    uint32_t size() override { return 0; }
    uint64_t readValue() override;
    void commit() override { refresh(); }
};

// A FAT date (short date of the locale) and time (medium time), stored only
// when typed since the last refresh and only when the text reads as one.
class fx_date : public fx_word_field {
public:
    fx_date(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options);
    FXWString formatValue(uint64_t value) override;
    void commit() override;
};

class fx_time : public fx_word_field {
public:
    fx_time(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options);
    FXWString formatValue(uint64_t value) override;
    void commit() override;
};

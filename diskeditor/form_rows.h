#pragma once
// Rows of the field forms described as tables: a caption from the message
// table and a typed field over bytes of the sector, or one caption over a
// row of fields joined by a separator (serial numbers, versions).
#include <cstdint>
#include <initializer_list>

#include "toolkit/FXWString.h"

class FXComposite;
class fx_form_view;

enum class form_row_kind {
    text,        // length bytes as characters
    byte,        // decimal
    word,
    dword,
    qword,
    hex_byte,    // hexadecimal
    hex_word,
    hex_dword,
    byte_parts,      // one-byte decimal fields at each part offset
    hex_word_parts,  // two-byte hexadecimal fields at each part offset
};

struct form_row {
    form_row_kind kind;
    uint32_t offset;      // the field's byte; unused by the part rows
    uint32_t message;     // the caption's message number
    uint32_t length = 0;  // text rows: how many bytes
    const char16_t* separator = nullptr;  // part rows: the label between parts
    uint32_t parts[4] = {};               // part rows: the offsets, left to right
    uint32_t part_count = 0;
};

// Message n as a caption (the empty text when the table has none).
FXWString form_caption(uint32_t n);

// Adds the rows to a two-column matrix of the view (caption, field) and
// appends the fields to the view's field list in table order.
void add_form_rows(fx_form_view& view, FXComposite* matrix, std::initializer_list<form_row> rows);

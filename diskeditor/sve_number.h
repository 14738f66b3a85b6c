#pragma once
// The numeric fields of the structure forms: a one-line text field that
// shows an unsigned little-endian integer of the cursor's sector and turns
// typed text back into its bytes, in decimal or in hexadecimal ("0%llXh").
#include <cstdint>

#include "diskeditor/sve_form.h"
#include "toolkit/FXTextField.h"

class sve_number : public FXTextField, public sve_form {
    FXDECLARE_ABSTRACT(sve_number)
public:
    // Every field's own change notice.
    enum : FXSelector { ID_FIELD = 74 };

    // `columns` characters of the widest digit, typing limited to them.
    sve_number(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options, FXint columns);
    // Ten digits wide without a typing limit (dates and times).
    sve_number(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options);

    // Largest accepted value; 0 means no range check.
    virtual uint32_t maxValue() = 0;
    virtual uint32_t minValue() { return 0; }
    virtual FXWString formatValue(uint64_t value) = 0;
    virtual uint64_t readValue() = 0;
    virtual void writeValue(uint64_t value) = 0;
    FXTextField* textField() { return this; }

    FXWindow* widget() override { return this; }
    void refresh() override;
    // Stores the typed number when the user edited the text since the last
    // refresh; a text that is not a number in range shows the sector's
    // value again.
    void commit() override;
    void applyColors() override;
    void highlight() override;
    void setFocus() override;

    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onChanged(FXObject*, FXSelector, void*);
    FXint onSelectionGained(FXObject*, FXSelector, void*);

    // Set by typing, cleared by every refresh and after every commit: only
    // text typed since the sector was last shown is ever stored.
    bool changed = false;

protected:
    sve_number() : sve_form(nullptr, 0) {}
    // Repaints and refreshes the linked field after a commit.
    void committed();
    bool readable();
};

// Unsigned little-endian integers of 1, 2, 4 and 8 bytes, shown in decimal.
class fx_byte_field : public sve_number {
public:
    using sve_number::sve_number;
    uint32_t maxValue() override { return 0xFF; }
    FXWString formatValue(uint64_t value) override;
    uint64_t readValue() override;
    void writeValue(uint64_t value) override;
    uint32_t size() override { return 1; }
};

class fx_word_field : public sve_number {
public:
    using sve_number::sve_number;
    uint32_t maxValue() override { return 0xFFFF; }
    FXWString formatValue(uint64_t value) override;
    uint64_t readValue() override;
    void writeValue(uint64_t value) override;
    uint32_t size() override { return 2; }
};

class fx_dword_field : public sve_number {
public:
    using sve_number::sve_number;
    uint32_t maxValue() override { return 0xFFFFFFFF; }
    FXWString formatValue(uint64_t value) override;
    uint64_t readValue() override;
    void writeValue(uint64_t value) override;
    uint32_t size() override { return 4; }
};

class fx_qword_field : public sve_number {
public:
    using sve_number::sve_number;
    uint32_t maxValue() override { return 0; }
    FXWString formatValue(uint64_t value) override;
    uint64_t readValue() override;
    void writeValue(uint64_t value) override;
    uint32_t size() override { return 8; }
};

// The same values in hexadecimal.
class fx_hex_byte_field : public fx_byte_field {
public:
    using fx_byte_field::fx_byte_field;
    FXWString formatValue(uint64_t value) override;
};

class fx_hex_word_field : public fx_word_field {
public:
    using fx_word_field::fx_word_field;
    FXWString formatValue(uint64_t value) override;
};

class fx_hex_dword_field : public fx_dword_field {
public:
    using fx_dword_field::fx_dword_field;
    FXWString formatValue(uint64_t value) override;
};

// The number as 8-bit text widened.
FXWString form_number_text(const std::string& text);

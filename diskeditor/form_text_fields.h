#pragma once
// Text fields of the structure forms: bytes shown as characters of the
// editor's current code page (labels, OEM names, type strings), the 8.3
// name of a short directory entry and the 13 characters of a long-name
// entry. Only text typed since the last refresh is ever stored.
#include <cstdint>

#include "diskeditor/sve_form.h"
#include "toolkit/FXTextField.h"

class fx_text : public FXTextField, public sve_form {
    FXDECLARE(fx_text)
public:
    enum : FXSelector { ID_FIELD = 74 };

    // `length` bytes at offset, as many columns, typing limited to them.
    fx_text(fx_form_view* view, uint32_t offset, FXComposite* parent, uint32_t length, FXuint options);

    FXWindow* widget() override { return this; }
    void refresh() override;
    // The bytes of the text, padded with zero bytes, in one undo record.
    void commit() override;
    void applyColors() override;
    void highlight() override;
    uint32_t size() override { return length; }
    void setFocus() override;
    // The byte the cursor moves to when the field takes the focus.
    virtual uint32_t focusOffset() { return start; }

    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onChanged(FXObject*, FXSelector, void*);
    FXint onSelectionGained(FXObject*, FXSelector, void*);

    bool changed = false;
    uint32_t length = 0;

protected:
    fx_text() : sve_form(nullptr, 0) {}
    bool readable();
    void committed();
};

// The 8.3 name of the entry at `offset`: kind 0 the 8-byte name, kind 1 the
// 3-byte extension, any other kind both; stored padded with blanks.
class fx_sfn : public fx_text {
public:
    fx_sfn(fx_form_view* view, uint32_t offset, int32_t kind, FXComposite* parent, FXuint options);
    void refresh() override;
    void commit() override;
    uint32_t size() override { return 11; }
    uint32_t focusOffset() override { return kind == 1 ? start + 8 : start; }

    int32_t kind;

private:
    uint32_t nameOffset() const { return kind == 1 ? start + 8 : start; }
};

// The 13 UTF-16 characters of the long-name entry at `offset`.
class fx_lfn : public fx_text {
public:
    fx_lfn(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options);
    void refresh() override;
    // Three runs (characters 1-5, 6-11, 12-13): three undo records.
    void commit() override;
    uint32_t size() override { return 32; }
    uint32_t focusOffset() override { return start + 1; }
};

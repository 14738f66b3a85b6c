#pragma once
// The other fields of the structure forms: a check box bound to bits of a
// byte, a partition type chosen by name, a row of fields that acts as one
// field (a partition type by number and by name), a placeholder for an
// empty grid cell and a push button inside a form.
#include <cstdint>

#include "diskeditor/sve_form.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXCheckButton.h"
#include "toolkit/FXComboBox.h"
#include "toolkit/fox/FXHorizontalFrame.h"

class fx_hex_byte_field;

// The bits `mask` of the byte at offset; an unreadable sector shows the box
// unchecked.
class fx_logic : public FXCheckButton, public sve_form {
    FXDECLARE(fx_logic)
public:
    enum : FXSelector { ID_CLICKED = 56 };

    fx_logic(fx_form_view* view, uint32_t offset, uint8_t mask, FXComposite* parent, const FXWString& text,
             FXuint options);

    FXWindow* widget() override { return this; }
    void refresh() override;
    // Sets or clears the bits as the box shows them (only a different byte
    // is stored).
    void commit() override;
    // The colour of check boxes.
    void unhighlight() override;
    void highlight() override;
    uint32_t size() override { return 1; }
    void setFocus() override;

    FXint onClicked(FXObject*, FXSelector, void*);

    uint8_t mask = 0;

protected:
    fx_logic() : sve_form(nullptr, 0) {}
};

// The partition-type byte at offset by name. The list holds every named
// type in increasing order, filled when the field is made on a readable
// sector.
class fx_partition_type : public FXComboBox, public sve_form {
    FXDECLARE(fx_partition_type)
public:
    enum : FXSelector { ID_TYPE = 59 };

    fx_partition_type(fx_form_view* view, uint32_t offset, FXComposite* parent, FXint columns, FXuint options);

    FXWindow* widget() override { return this; }
    void refresh() override;
    // Stores the type whose name the text is (case ignored); any other text
    // stores nothing.
    void commit() override;
    void applyColors() override;
    void highlight() override;
    uint32_t size() override { return 1; }
    void setFocus() override;
    // Shows that type: its list item, or "Unknown" for a type without name.
    void showType(uint8_t type);

    FXint onFocusOut(FXObject*, FXSelector, void*);

protected:
    fx_partition_type() : sve_form(nullptr, 0) {}
};

// Several fields in one row that the form treats as one field over the
// bytes [offset, offset + size).
class form_frame : public FXHorizontalFrame, public sve_form {
public:
    form_frame(fx_form_view* view, FXComposite* parent, uint32_t offset, uint32_t size, FXuint options);

    FXWindow* widget() override { return this; }
    FXWindow* focusWidget() override;
    void refresh() override;
    void commit() override;
    void applyColors() override;
    void unhighlight() override;
    void highlight() override;
    uint32_t offset() override { return frameOffset; }
    uint32_t size() override { return frameSize; }
    void setLinks(sve_form** link);

    sve_list subfields{true};
    uint32_t frameOffset;
    uint32_t frameSize;

protected:
    form_frame() : sve_form(nullptr, 0) {}
};

// A partition type as "0%02xh" beside its name; each follows the other.
class full_partition_type : public form_frame {
    FXDECLARE(full_partition_type)
public:
    full_partition_type(fx_form_view* view, FXComposite* parent, uint32_t offset, uint32_t size, FXuint options);

    FXint onHexChanged(FXObject*, FXSelector, void*);
    FXint onTypeChosen(FXObject*, FXSelector, void*);

    fx_hex_byte_field* hexField = nullptr;
    fx_partition_type* typeList = nullptr;

protected:
    full_partition_type() {}
};

// Fills a grid cell; covers no byte.
class fx_empty : public FXWindow, public sve_form {
public:
    fx_empty(fx_form_view* view, FXComposite* parent);
    FXWindow* widget() override { return this; }
    void commit() override { sve_form::refresh(); }
    uint32_t offset() override { return 0; }
    uint32_t size() override { return 0; }
};

// A push button in a form; covers no byte and moves no cursor.
class fx_button : public FXButton, public sve_form {
public:
    fx_button(fx_form_view* view, FXComposite* parent, const char16_t* text, FXObject* target, FXSelector id);
    FXWindow* widget() override { return this; }
    void commit() override {}
    uint32_t offset() override { return 0; }
    uint32_t size() override { return 0; }
    void setFocus() override;
};

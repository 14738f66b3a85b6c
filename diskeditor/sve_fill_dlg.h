#pragma once
// The byte value of a fill: decimal, or hexadecimal with an h suffix or a
// 0x prefix, at most 255. OK is offered only for a value that parses.
#include <cstdint>

#include "toolkit/FXDialogBox.h"

class FXButton;
class FXTextField;

class sve_fill_dlg : public FXDialogBox {
    FXDECLARE(sve_fill_dlg)
protected:
    sve_fill_dlg() {}

public:
    enum : FXuint {
        ID_VALUE = 61,
        ID_HELP = 62,
    };

    explicit sve_fill_dlg(FXWindow* owner);
    ~sve_fill_dlg() override;
    // Every run starts with the value 0, which the field shows.
    void create() override;

    // The typed value; false, and value unchanged, when the text does not
    // parse or is above 255.
    bool fillValue(uint8_t& value) const;

    FXTextField* getValueField() const { return valueField; }
    FXButton* getOkButton() const { return okButton; }

    FXint onCmdAccept(FXObject*, FXSelector, void*);
    FXint onChangedValue(FXObject*, FXSelector, void*);
    FXint onCmdHelp(FXObject*, FXSelector, void*);

private:
    FXTextField* valueField = nullptr;
    FXButton* okButton = nullptr;
};

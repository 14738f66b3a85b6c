#pragma once
// The colour dialog: red, green, blue and alpha sliders (0 to 255) with
// their values, a swatch of the colour over white and over black, and
// Accept and Cancel. Every change is told to the target as (SEL_CHANGED,
// message) while a slider moves and (SEL_COMMAND, message) when it is let
// go, the colour travelling as the data value (0xAABBGGRR).
#include "toolkit/FXDialogBox.h"

class FXLabel;
class FXSlider;
class FXColorSwatch;

class FXColorDialog : public FXDialogBox {
    FXDECLARE(FXColorDialog)
protected:
    FXColor rgba;
    FXbool opaqueOnly;
    FXSlider* sliders[4];
    FXLabel* values[4];
    FXColorSwatch* swatch;

    FXColorDialog();

public:
    enum : FXuint {
        ID_RED = 61,
        ID_GREEN,
        ID_BLUE,
        ID_ALPHA,
        ID_LAST,
    };

    FXColorDialog(FXWindow* owner, const FXWString& name, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0,
                  FXint h = 0);

    void setRGBA(FXColor clr);
    FXColor getRGBA() const { return rgba; }
    // Opaque only: the alpha is 255 and its slider disabled.
    void setOpaqueOnly(FXbool forceopaque);
    FXbool isOpaqueOnly() const { return opaqueOnly; }

    FXint onChgSlider(FXObject*, FXSelector, void*);
    FXint onCmdSlider(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;

private:
    void build();
    // Takes the component of the slider and shows the colour.
    void takeSlider(FXSelector sel, void* ptr);
    void showColor();
};

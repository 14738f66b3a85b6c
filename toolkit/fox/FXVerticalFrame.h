#pragma once
// A packer that stacks its children from top to bottom (LAYOUT_BOTTOM
// children from the bottom), each placed across by its own horizontal
// hints.
#include "toolkit/FXPacker.h"

class FXVerticalFrame : public FXPacker {
    FXDECLARE(FXVerticalFrame)
protected:
    FXVerticalFrame() {}

public:
    explicit FXVerticalFrame(FXComposite* p, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                             FXint pl = DEFAULT_SPACING, FXint pr = DEFAULT_SPACING, FXint pt = DEFAULT_SPACING,
                             FXint pb = DEFAULT_SPACING, FXint hs = DEFAULT_SPACING, FXint vs = DEFAULT_SPACING);
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
};

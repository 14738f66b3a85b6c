#pragma once
// A packer that lines its children up from left to right (LAYOUT_RIGHT
// children from the right), each placed across by its own vertical hints.
#include "toolkit/FXPacker.h"

class FXHorizontalFrame : public FXPacker {
    FXDECLARE(FXHorizontalFrame)
protected:
    FXHorizontalFrame() {}

public:
    explicit FXHorizontalFrame(FXComposite* p, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                               FXint pl = DEFAULT_SPACING, FXint pr = DEFAULT_SPACING, FXint pt = DEFAULT_SPACING,
                               FXint pb = DEFAULT_SPACING, FXint hs = DEFAULT_SPACING, FXint vs = DEFAULT_SPACING);
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
};

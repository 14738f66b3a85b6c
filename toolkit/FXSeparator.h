#pragma once
// Thin lines through their space: a groove, a ridge or a single line,
// across (horizontal) or down (vertical). A windowless separator leaves its
// background to its parent, so that a skinned parent shows through.
#include "toolkit/FXFrame.h"

constexpr FXuint SEPARATOR_NONE = 0;
constexpr FXuint SEPARATOR_GROOVE = 0x00008000;
constexpr FXuint SEPARATOR_RIDGE = 0x00010000;
// One line in the border colour, which becomes the shadow colour.
constexpr FXuint SEPARATOR_LINE = 0x00020000;

class FXHorizontalSeparator : public FXFrame {
    FXDECLARE(FXHorizontalSeparator)
protected:
    FXHorizontalSeparator() {}

public:
    FXHorizontalSeparator(FXComposite* p, FXuint opts = SEPARATOR_GROOVE | LAYOUT_FILL_X, FXint x = 0, FXint y = 0,
                          FXint w = 0, FXint h = 0, FXint pl = 1, FXint pr = 1, FXint pt = 0, FXint pb = 0);
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
};

class FXVerticalSeparator : public FXFrame {
    FXDECLARE(FXVerticalSeparator)
protected:
    FXVerticalSeparator() {}

public:
    FXVerticalSeparator(FXComposite* p, FXuint opts = SEPARATOR_GROOVE | LAYOUT_FILL_Y, FXint x = 0, FXint y = 0,
                        FXint w = 0, FXint h = 0, FXint pl = 0, FXint pr = 0, FXint pt = 1, FXint pb = 1);
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
};

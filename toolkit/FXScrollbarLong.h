#pragma once
// A scroll bar over a 64-bit range, for views whose content is taller than
// a 32-bit pixel count (a whole disk as lines of text). Page and line stay
// 32-bit. The same arrows, trough, thumb, repeats, drags and wheel glide as
// the toolkit's scroll bar; SEL_CHANGED and SEL_COMMAND carry a pointer to
// the 64-bit position, and so do the value commands' data.
#include "toolkit/FXScrollbarBase.h"

class FXScrollbarLong : public FXScrollbarBase<FXScrollPositions64> {
    FXDECLARE(FXScrollbarLong)
protected:
    FXScrollbarLong() {}

public:
    FXScrollbarLong(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = SCROLLBAR_VERTICAL,
                    FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0)
        : FXScrollbarBase(p, tgt, sel, opts, x, y, w, h) {}
};

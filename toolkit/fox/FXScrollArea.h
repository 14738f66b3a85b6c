#pragma once
// The toolkit's scroll area: a viewport onto a content that a derived class
// draws, with two 32-bit scroll bars and the corner between them.
#include "toolkit/FXScrollbar.h"
#include "toolkit/fox/FXScrollAreaBase.h"

class FXScrollArea : public FXScrollAreaBase<FXScrollbar> {
    FXDECLARE(FXScrollArea)
protected:
    FXScrollArea() {}

public:
    FXScrollArea(FXComposite* p, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    ~FXScrollArea() override;
};

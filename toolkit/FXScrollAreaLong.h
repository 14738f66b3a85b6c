#pragma once
// A scroll area whose content may be taller than a 32-bit pixel count: the
// content height and the vertical offset are 64-bit, with two 64-bit scroll
// bars. The editor's byte views derive from it.
#include "toolkit/FXScrollbarLong.h"
#include "toolkit/fox/FXScrollAreaBase.h"

class FXScrollAreaLong : public FXScrollAreaBase<FXScrollbarLong> {
    FXDECLARE(FXScrollAreaLong)
protected:
    FXScrollAreaLong() {}

public:
    FXScrollAreaLong(FXComposite* p, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    ~FXScrollAreaLong() override;
};

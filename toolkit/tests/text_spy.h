#pragma once
// An editor that records the commands it is sent, for the key tests: the
// identifiers in order, each then handled as the editor handles it.
#include "toolkit/FXText.h"

#include <vector>

class SpyText : public FXText {
    FXDECLARE(SpyText)
protected:
    SpyText() {}

public:
    SpyText(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w, FXint h)
        : FXText(p, tgt, sel, opts, x, y, w, h) {}
    std::vector<FXuint> sent;
    FXint onSpy(FXObject* sender, FXSelector sel, void* ptr) {
        sent.push_back(FXSELID(sel));
        const FXMapEntry* e = FXText::metaClass.search(sel);
        return e ? e->func(this, sender, sel, ptr) : 0;
    }
};

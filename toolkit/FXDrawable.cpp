/*
 * Keeps the visual and size shared by windows and images. The sized constructor and resize raise
 * width and height to at least 1, while load takes them as stored.
 */
#include "toolkit/FXDrawable.h"

#include "toolkit/FXVisual.h"
#include "toolkit/fxmessages.h"

FXIMPLEMENT_ABSTRACT(FXDrawable, FXId, NULL, 0)

FXDrawable::FXDrawable() : visual(fxInvalidPointer<FXVisual>()), width(1), height(1) {}

FXDrawable::FXDrawable(FXApp* a, FXint w, FXint h)
    : FXId(a), visual(NULL), width(w < 1 ? 1 : w), height(h < 1 ? 1 : h) {}

void FXDrawable::setVisual(FXVisual* vis) {
    if (!vis) fxerror("%s::setVisual: NULL visual\n", getClassName());
    // A set xid means the resource already exists, too late for another visual.
    if (xid) fxerror("%s::setVisual: visual should be set before calling create()\n", getClassName());
    visual = vis;
}

void FXDrawable::resize(FXint w, FXint h) {
    width = w < 1 ? 1 : w;
    height = h < 1 ? 1 : h;
}

void FXDrawable::save(FXStream& store) const {
    FXId::save(store);
    store << visual;
    store << width << height;
}

void FXDrawable::load(FXStream& store) {
    FXId::load(store);
    store >> visual;
    store >> width >> height;
}

FXDrawable::~FXDrawable() {
    // The visual is not deleted here; the pointer is only marked as no longer usable.
    visual = fxInvalidPointer<FXVisual>();
    xid = NULL;
}

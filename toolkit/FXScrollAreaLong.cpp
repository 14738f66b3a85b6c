/*
 * Compiles the scroll area's template body for 64-bit bars in this one place and registers the
 * class with that body's message map.
 */
#include "toolkit/FXScrollAreaLong.h"

#include "toolkit/fox/FXScrollAreaBody.h"

template class FXScrollAreaBase<FXScrollbarLong>;

FXIMPLEMENT(FXScrollAreaLong, FXComposite, FXScrollAreaLong::messageMap, ARRAYNUMBER(FXScrollAreaLong::messageMap))

FXScrollAreaLong::FXScrollAreaLong(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXScrollAreaBase(p, opts, x, y, w, h) {}

FXScrollAreaLong::~FXScrollAreaLong() {}

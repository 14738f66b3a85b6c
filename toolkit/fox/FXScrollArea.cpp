/*
 * Instantiates the scroll area template for FXScrollbar and gives the concrete class the message
 * map that the template defines.
 */
#include "toolkit/fox/FXScrollArea.h"

#include "toolkit/fox/FXScrollAreaBody.h"

template class FXScrollAreaBase<FXScrollbar>;

FXIMPLEMENT(FXScrollArea, FXComposite, FXScrollArea::messageMap, ARRAYNUMBER(FXScrollArea::messageMap))

FXScrollArea::FXScrollArea(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXScrollAreaBase(p, opts, x, y, w, h) {}

FXScrollArea::~FXScrollArea() {}

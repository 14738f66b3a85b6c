/*
 * Marks a visual as created and takes its depth from the application; detach and destroy clear
 * only the mark, so create can run again.
 */
#include "toolkit/FXVisual.h"

#include "toolkit/FXApp.h"
#include "toolkit/fxmessages.h"

FXIMPLEMENT(FXVisual, FXId, NULL, 0)

namespace {
// A created visual has no graphics-layer object: the handle is only a mark.
void* const created_mark = reinterpret_cast<void*>(1);
}  // namespace

FXVisual::FXVisual() : flags(0), hint(1), depth(0), maxcolors(1000000) {}

FXVisual::FXVisual(FXApp* a, FXuint flgs, FXuint hnt)
    : FXId(a), flags(flgs), hint(hnt ? hnt : 1), depth(0), maxcolors(1000000) {}

void FXVisual::create() {
    // A call before the application is initialized leaves the handle null, so a later one can
    // still take effect.
    if (xid || !app->isInitialized()) return;
    xid = created_mark;
    depth = app->getScreenDepth();
}

void FXVisual::detach() { xid = NULL; }

void FXVisual::destroy() { xid = NULL; }

void FXVisual::setMaxColors(FXuint maxcols) {
    if (xid) fxerror("%s::setMaxColors: visual already initialized.\n", getClassName());
    maxcolors = maxcols < 2 ? 2 : maxcols;
}

void FXVisual::save(FXStream& store) const {
    FXId::save(store);
    store << flags << depth;
}

void FXVisual::load(FXStream& store) {
    FXId::load(store);
    // Same order as in save; hint and maxcolors are not streamed and keep their values.
    store >> flags >> depth;
}

FXVisual::~FXVisual() { destroy(); }

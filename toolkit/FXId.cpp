/*
 * Gives resources a base whose create, detach and destroy do nothing until overridden, and streams
 * the application link but not the graphics object.
 */
#include "toolkit/FXId.h"

#include "toolkit/FXApp.h"

FXIMPLEMENT_ABSTRACT(FXId, FXObject, NULL, 0)

FXId::FXId() : app(fxInvalidPointer<FXApp>()), data(0), xid(NULL) {}

FXId::FXId(FXApp* a) : app(a), data(0), xid(NULL) {}

void FXId::create() {}
void FXId::detach() {}
void FXId::destroy() {}

void FXId::save(FXStream& store) const {
    FXObject::save(store);
    store << app;
}

void FXId::load(FXStream& store) {
    FXObject::load(store);
    store >> app;
}

FXId::~FXId() { app = fxInvalidPointer<FXApp>(); }

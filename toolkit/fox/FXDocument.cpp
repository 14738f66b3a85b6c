/*
 * Answers update queries by sending the asking widget the address of the title or file name, and
 * streams both with the modified flag.
 */
#include "toolkit/fox/FXDocument.h"

#include "toolkit/FXWindow.h"
#include "toolkit/fox/FXStream.h"

FXDEFMAP(FXDocument) FXDocumentMap[] = {
    FXMAPFUNC(SEL_UPDATE, FXDocument::ID_TITLE, FXDocument::onUpdTitle),
    FXMAPFUNC(SEL_UPDATE, FXDocument::ID_FILENAME, FXDocument::onUpdFilename),
};

FXIMPLEMENT(FXDocument, FXObject, FXDocumentMap, ARRAYNUMBER(FXDocumentMap))

FXDocument::FXDocument() : modified(FALSE) {}

FXint FXDocument::onUpdTitle(FXObject* sender, FXSelector, void*) {
    // This points at the member itself, so a later setTitle changes what it refers to.
    if (sender) sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &title);
    return 1;
}

FXint FXDocument::onUpdFilename(FXObject* sender, FXSelector, void*) {
    if (sender) sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &filename);
    return 1;
}

void FXDocument::save(FXStream& store) const {
    FXObject::save(store);
    store << title << filename << modified;
}

void FXDocument::load(FXStream& store) {
    FXObject::load(store);
    // The order must match save, as the stream holds the three values one after another.
    store >> title >> filename >> modified;
}

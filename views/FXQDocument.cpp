/*
 * Keeps a list of attached views and passes notices on to them in the order they attached. A null
 * sender or a repeated attach is ignored, so one detach is enough to leave.
 */
#include "views/FXQDocument.h"

#include <algorithm>

FXDEFMAP(FXQDocument) FXQDocumentMap[] = {
    FXMAPFUNC(SEL_CREATE, 0, FXQDocument::onAttachView),
    FXMAPFUNC(SEL_DESTROY, 0, FXQDocument::onDetachView),
};

FXIMPLEMENT(FXQDocument, FXDocument, FXQDocumentMap, ARRAYNUMBER(FXQDocumentMap))

FXint FXQDocument::notifyViews(FXuint type, void* data) {
    // A view may detach while it is told: walk a copy.
    const std::vector<FXObject*> now = views;
    for (FXObject* v : now) {
        // A view dropped by an earlier handler in this loop is still in the copy, and its pointer
        // may be dead by now.
        if (std::find(views.begin(), views.end(), v) == views.end()) continue;
        v->handle(this, FXSEL(type, ID_NOTIFY), data);
    }
    return 0;
}

FXint FXQDocument::onAttachView(FXObject* sender, FXSelector, void*) {
    if (sender && std::find(views.begin(), views.end(), sender) == views.end()) views.push_back(sender);
    return 0;
}

FXint FXQDocument::onDetachView(FXObject* sender, FXSelector, void*) {
    auto it = std::find(views.begin(), views.end(), sender);
    if (it != views.end()) views.erase(it);
    return 0;
}

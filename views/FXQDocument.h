#pragma once
// A document that keeps the views attached to it and sends them notices.
// Views attach with (SEL_CREATE, 0) and leave with (SEL_DESTROY, 0); the
// document does not own them and does not tell them when it dies.
#include "toolkit/fox/FXDocument.h"

#include <vector>

class FXQDocument : public FXDocument {
    FXDECLARE(FXQDocument)
public:
    // The identifier of every notice to the views.
    enum { ID_NOTIFY = 54 };

    FXQDocument() = default;
    ~FXQDocument() override = default;

    // Sends every attached view (type, ID_NOTIFY) with the data; answers 0.
    FXint notifyViews(FXuint type, void* data);
    const std::vector<FXObject*>& getViews() const { return views; }

    FXint onAttachView(FXObject* sender, FXSelector, void*);
    FXint onDetachView(FXObject* sender, FXSelector, void*);

private:
    // In attachment order; each view at most once.
    std::vector<FXObject*> views;
};

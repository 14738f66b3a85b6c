#pragma once
// The base of the objects that build and run a wizard page. The wizard
// makes one from the class in a page record when the page is first shown,
// hands it the record's items unless the record says otherwise, and then
// talks to it only through commands: the descriptor (68), entered (64),
// left (65), destroyed (69), may Next (62), Back (61) and Cancel (59) go on,
// and the title (66) and subtitle (67) when the record has none. The
// handlers turn these into the virtual operations below.
#include "toolkit/FXId.h"
#include "toolkit/FXWString.h"

class FXComposite;
class FXPacker;
class FXQWizardBaseItem;
class FXQWizardDialog;

// The data of the create message a new page object receives.
struct FXQWizardPageCreation {
    FXint pageKey;
    FXPacker* container;
    FXQWizardDialog* wizard;
    FXuint message;  // the identifier the page talks to the wizard with
    FXuint flags;
    FXuint userData;
};

class FXQWizardPage : public FXId {
    FXDECLARE_ABSTRACT(FXQWizardPage)
protected:
    FXint pageId = -1;
    FXObject* target = NULL;    // the wizard
    FXComposite* frame = NULL;  // the parent of the page's windows
    FXint message = -1;         // of the page's messages to the wizard

public:
    FXQWizardPage() {}

    FXint getPageId() const { return pageId; }
    FXObject* getTarget() const { return target; }
    FXComposite* getFrame() const { return frame; }
    FXint getMessage() const { return message; }

    // Stores the page's id, frame, wizard and message; false refuses the
    // page and the wizard deletes the object.
    virtual FXbool setDescriptor(const FXQWizardPageCreation& descriptor);
    // Before the page's windows are destroyed.
    virtual void onPageDestroyed();
    virtual FXbool onCommand63();
    virtual FXbool canGoNext();
    virtual FXbool canGoBack();
    virtual FXbool canCancel();
    // Fill the text and answer true to give the page a title or subtitle.
    virtual FXbool queryTitle(FXWString& text);
    virtual FXbool querySubtitle(FXWString& text);
    virtual void onPageEnter();
    virtual void onPageLeave();
    // The record's items, handed over before the descriptor.
    virtual void setArgument(FXQWizardBaseItem* first);

    FXint onCmdDescriptor(FXObject*, FXSelector, void*);
    FXint onCmdDestroyed(FXObject*, FXSelector, void*);
    FXint onCmd63(FXObject*, FXSelector, void*);
    FXint onCmdNext(FXObject*, FXSelector, void*);
    FXint onCmdBack(FXObject*, FXSelector, void*);
    FXint onCmdCancel(FXObject*, FXSelector, void*);
    FXint onCmdTitle(FXObject*, FXSelector, void*);
    FXint onCmdSubtitle(FXObject*, FXSelector, void*);
    FXint onCmdEntered(FXObject*, FXSelector, void*);
    FXint onCmdLeft(FXObject*, FXSelector, void*);
};

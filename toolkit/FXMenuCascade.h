#pragma once
// A menu entry that opens a sub-pane at its right edge: after the pointer
// rests on it for the menu pause, on a click, or on Right or Return. Leaving
// it into the open sub-pane keeps the sub-pane; leaving it elsewhere closes
// it.
#include "toolkit/FXMenuTitle.h"

struct FXTimer;

class FXMenuCascade : public FXMenuCaption {
    FXDECLARE(FXMenuCascade)
protected:
    FXPopup* pane;
    FXTimer* menuTimer;

    FXMenuCascade();
    void stopTimer();

public:
    enum : FXuint {
        ID_MENUTIMER = 56,
    };

    FXMenuCascade(FXComposite* p, const FXWString& text, FXIcon* ic = NULL, FXPopup* pup = NULL, FXuint opts = 0);

    void create() override;
    void detach() override;
    void destroy() override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    FXbool contains(FXint parentx, FXint parenty) const override;

    void setMenu(FXPopup* pup) { pane = pup; }
    FXPopup* getMenu() const { return pane; }

    FXint onEnter(FXObject*, FXSelector, void*);
    FXint onLeave(FXObject*, FXSelector, void*);
    FXint onActivate(FXObject*, FXSelector, void*);
    FXint onDeactivate(FXObject*, FXSelector, void*);
    FXint onMenuTimer(FXObject*, FXSelector, void*);
    FXint onButtonPress(FXObject*, FXSelector, void*);
    FXint onButtonRelease(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onHotKeyPress(FXObject*, FXSelector, void*);
    FXint onHotKeyRelease(FXObject*, FXSelector, void*);
    FXint onCmdPost(FXObject*, FXSelector, void*);
    FXint onCmdUnpost(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXMenuCascade() override;

private:
    FXbool paneShown() const;
};

#pragma once
// One title of a menu bar: it highlights while the bar is hot, posts its
// pane below itself by click, by key or when the pointer comes onto it
// while another title's pane is open, and holds the keyboard grab while it
// is the bar's current title. The theme may draw it.
#include "toolkit/FXMenuCaption.h"

class FXPopup;

// The title or cascade owns its pane: destroying it destroys the pane and
// deleting it deletes the pane.
constexpr FXuint MENU_OWNS_PANE = 0x10000000;

class FXMenuTitle : public FXMenuCaption {
    FXDECLARE(FXMenuTitle)
protected:
    FXPopup* pane;

    FXMenuTitle();

public:
    FXMenuTitle(FXComposite* p, const FXWString& text, FXIcon* ic = NULL, FXPopup* pup = NULL, FXuint opts = 0);

    void create() override;
    void detach() override;
    void destroy() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    FXbool contains(FXint parentx, FXint parenty) const override;

    void setMenu(FXPopup* pup) { pane = pup; }
    FXPopup* getMenu() const { return pane; }

    FXint onEnter(FXObject*, FXSelector, void*);
    FXint onLeave(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onIgnoredButton(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onHotKeyPress(FXObject*, FXSelector, void*);
    FXint onHotKeyRelease(FXObject*, FXSelector, void*);
    FXint onActivate(FXObject*, FXSelector, void*);
    FXint onDeactivate(FXObject*, FXSelector, void*);
    FXint onFocusNext(FXObject*, FXSelector, void*);
    FXint onCmdPost(FXObject*, FXSelector, void*);
    FXint onCmdUnpost(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXMenuTitle() override;

private:
    FXbool paneShown() const;
    // A key the title passes to its shell's accelerator table as if typed
    // with Alt; press also asks for a printable text.
    FXint keyToShell(FXObject* sender, FXSelector sel, FXEvent* event, FXbool press);
    // The text with its hot-key underline at (x, y) in the colour set.
    void drawText(FXDCWindow& dc, FXint x, FXint y);
};

/*
 * Builds the window menu for MDI windows: the constructor makes four icons from the built-in art,
 * then adds six entries that send their ID_MDI messages to one given target, and the destructor
 * frees the icons.
 */
#include "toolkit/FXMDIMenu.h"

#include "toolkit/FXMenuCommand.h"
#include "toolkit/fox/FXPNGIcon.h"
#include "toolkit/fxmdiart.h"
#include "toolkit/fxmditexts.h"

FXIMPLEMENT(FXMDIMenu, FXMenuPane, NULL, 0)

namespace {
// The icons' silver background is see-through.
constexpr FXColor kIconTransparent = 0xFFC0C0C0;

// The index must be one the art table has: 0 is close, 1 maximize, 2 minimize and 3 restore, which
// is not the order of the menu entries. The caller owns the new icon.
FXIcon* menuIcon(FXApp* app, FXint which) {
    const FXMDIIconArt& art = fxMDIMenuIconArt[which];
    return new FXPNGIcon(app, art.data, art.size, kIconTransparent, 0);
}
}  // namespace

// NULL icons let the destructor run on a menu built this way, since deleting NULL does nothing.
FXMDIMenu::FXMDIMenu() : closeicon(NULL), maximizeicon(NULL), minimizeicon(NULL), restoreicon(NULL) {}

FXMDIMenu::FXMDIMenu(FXWindow* owner, FXObject* target) : FXMenuPane(owner, 0) {
    closeicon = menuIcon(getApp(), 0);
    maximizeicon = menuIcon(getApp(), 1);
    minimizeicon = menuIcon(getApp(), 2);
    restoreicon = menuIcon(getApp(), 3);
    new FXMenuCommand(this, fxMDIText(MDI_TEXT_MENU_NEXT), NULL, target, ID_MDI_NEXT);
    new FXMenuCommand(this, fxMDIText(MDI_TEXT_MENU_PREVIOUS), NULL, target, ID_MDI_PREV);
    new FXMenuCommand(this, fxMDIText(MDI_TEXT_MENU_RESTORE), restoreicon, target, ID_MDI_RESTORE);
    new FXMenuCommand(this, fxMDIText(MDI_TEXT_MENU_MINIMIZE), minimizeicon, target, ID_MDI_MINIMIZE);
    new FXMenuCommand(this, fxMDIText(MDI_TEXT_MENU_MAXIMIZE), maximizeicon, target, ID_MDI_MAXIMIZE);
    new FXMenuCommand(this, fxMDIText(MDI_TEXT_MENU_CLOSE), closeicon, target, ID_MDI_CLOSE);
}

FXbool FXMDIMenu::canFocus() const { return FALSE; }

FXMDIMenu::~FXMDIMenu() {
    delete closeicon;
    delete maximizeicon;
    delete minimizeicon;
    delete restoreicon;
    closeicon = maximizeicon = minimizeicon = restoreicon = NULL;
    // The entries are children and go with the pane.
    destroy();
}

#pragma once
// The window menu of MDI windows: next, previous, restore, minimize,
// maximize and close, the last four with small icons the menu owns. Each
// entry sends its message to the target given at construction.
#include "toolkit/FXMenuPane.h"

class FXIcon;

// Message identifiers of the MDI windows.
enum : FXuint {
    ID_MDI_TILEHORIZONTAL = 36,
    ID_MDI_TILEVERTICAL = 37,
    ID_MDI_CASCADE = 38,
    ID_MDI_MAXIMIZE = 39,
    ID_MDI_MINIMIZE = 40,
    ID_MDI_RESTORE = 41,
    ID_MDI_CLOSE = 42,
    ID_MDI_WINDOW = 43,
    ID_MDI_MENUWINDOW = 44,
    ID_MDI_MENUMINIMIZE = 45,
    ID_MDI_MENURESTORE = 46,
    ID_MDI_MENUCLOSE = 47,
    ID_MDI_NEXT = 48,
    ID_MDI_PREV = 49,
    ID_CLOSE_DOCUMENT = 50,
    ID_CLOSE_ALL_DOCUMENTS = 51,
    ID_MDI_ANY = 65400,
    ID_MDI_1 = 65401,
    ID_MDI_10 = 65410,
};

class FXMDIMenu : public FXMenuPane {
    FXDECLARE(FXMDIMenu)
protected:
    FXIcon* closeicon;
    FXIcon* maximizeicon;
    FXIcon* minimizeicon;
    FXIcon* restoreicon;

    FXMDIMenu();

public:
    FXMDIMenu(FXWindow* owner, FXObject* target = NULL);
    FXbool canFocus() const override;
    ~FXMDIMenu() override;
};

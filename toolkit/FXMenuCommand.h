#pragma once
// The menu entry that runs a command: it highlights as the pointer or the
// pane's keyboard navigation moves onto it, sends its target the command on
// a button release, Return or its hot key, fires its accelerator while the
// menu is closed, and may carry a check mark or a radio bullet.
#include "toolkit/FXMenuCaption.h"

class FXMenuCommand : public FXMenuCaption {
    FXDECLARE(FXMenuCommand)
public:
    enum : FXuint {
        ID_UNCHECK = 9,
        ID_CHECK = 10,
        ID_SETINTVALUE = 18,
        ID_GETINTVALUE = 23,
        ID_ACCEL = 33,
    };

protected:
    FXuchar checkState;  // 0 none, 1 check mark, 2 radio bullet

    FXMenuCommand();
    // The accelerator table of the pane's owner, NULL when none.
    FXAccelTable* ownerAccelTable() const;
    void unpost();
    void invoke();

public:
    FXMenuCommand(FXComposite* p, const FXWString& text, FXIcon* ic = NULL, FXObject* tgt = NULL, FXSelector sel = 0,
                  FXuint opts = 0);

    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    void setFocus() override;
    void killFocus() override;

    // Shows a new accelerator text; the accelerator itself stays.
    void setAccelText(const FXWString& text);
    void check();
    void uncheck();
    FXbool getCheck() const { return checkState == 1; }
    void checkRadio();
    void uncheckRadio();
    FXbool getCheckRadio() const { return checkState == 2; }

    FXint onEnter(FXObject*, FXSelector, void*);
    FXint onLeave(FXObject*, FXSelector, void*);
    FXint onActivate(FXObject*, FXSelector, void*);
    FXint onDeactivate(FXObject*, FXSelector, void*);
    FXint onButtonPress(FXObject*, FXSelector, void*);
    FXint onButtonRelease(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onHotKeyPress(FXObject*, FXSelector, void*);
    FXint onHotKeyRelease(FXObject*, FXSelector, void*);
    FXint onCheck(FXObject*, FXSelector, void*);
    FXint onUncheck(FXObject*, FXSelector, void*);
    FXint onCmdSetValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdGetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdAccel(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXMenuCommand() override;
};

#pragma once
// The shell the user sees as a framed window on the desktop. A created top
// window lives in a frame (FXTopMDIChild) on the application's root MDI
// client: the frame owns the title bar, border, buttons, moving, resizing
// and the states; the top window keeps its content, lays it out with the
// packing rules, holds the focus, answers close requests, places itself
// when shown, and keeps its normal rectangle and state in the settings.
// Its x and y are screen coordinates of its content area.
#include "toolkit/FXMDIChild.h"
#include "toolkit/FXShell.h"

class FXIcon;
class FXPopup;
class FXTopWindow;

// Where show puts a top window.
enum : FXuint {
    PLACEMENT_DEFAULT = 1,
    PLACEMENT_VISIBLE = 2,
    PLACEMENT_CURSOR = 3,
    PLACEMENT_OWNER = 4,
    PLACEMENT_SCREEN = 5,
    PLACEMENT_MAXIMIZED = 6,
};

// A state and the normal rectangle: state 0 normal, 6 maximised,
// 7 minimised, -1 none.
struct FXWindowState {
    FXint state = -1;
    FXshort x = 0, y = 0, width = 0, height = 0;
};

enum : FXint {
    WINDOWSTATE_NONE = -1,
    WINDOWSTATE_NORMAL = 0,
    WINDOWSTATE_MAXIMIZED = 6,
    WINDOWSTATE_MINIMIZED = 7,
};

// The frame of one top window on the desktop; its owner is the top window.
class FXTopMDIChild : public FXMDIChild {
    FXDECLARE(FXTopMDIChild)
protected:
    FXTopMDIChild() {}
    FXTopWindow* topWindow() const;

public:
    FXTopMDIChild(FXMDIClient* p, FXTopWindow* top, const FXWString& name, FXIcon* ic = NULL, FXPopup* pup = NULL,
                  FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    void create() override;
    void setFocus() override;
    void killFocus() override;
    // Nothing when only the top window's own windows lie above.
    void raise() override;

    FXint onClose(FXObject*, FXSelector, void*);
    FXint onCloseAll(FXObject*, FXSelector, void*);
    FXint onMinimize(FXObject*, FXSelector, void*);
    FXint onRestore(FXObject*, FXSelector, void*);
    FXint onSelected(FXObject*, FXSelector, void*);
    FXint onDeselected(FXObject*, FXSelector, void*);
};

// The placeholder inside a frame whose graphics window the top window uses.
class FXDummyContentWindow : public FXWindow {
    FXDECLARE(FXDummyContentWindow)
protected:
    FXTopWindow* top;
    FXDummyContentWindow() : top(NULL) {}

public:
    FXDummyContentWindow(FXComposite* p, FXTopWindow* tw);
    // Only forgets the graphics window: it is the top window's.
    void destroy() override;
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
};

class FXTopWindow : public FXShell {
    FXDECLARE_ABSTRACT(FXTopWindow)
    friend class FXTopMDIChild;

protected:
    FXWString title;
    FXIcon* icon;
    FXIcon* miniIcon;
    FXint padtop, padbottom, padleft, padright;
    FXint hspacing, vspacing;
    FXWindowState pendingState;
    FXTopMDIChild* frame;
    FXDummyContentWindow* content;

    FXTopWindow();
    FXTopWindow(FXApp* a, const FXWString& name, FXIcon* ic, FXIcon* mi, FXuint opts, FXint x, FXint y, FXint w,
                FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs);
    FXTopWindow(FXWindow* own, const FXWString& name, FXIcon* ic, FXIcon* mi, FXuint opts, FXint x, FXint y,
                FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs);
    void init(const FXWString& name, FXIcon* ic, FXIcon* mi, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs,
              FXint vs);
    void place(FXuint placement);
    FXint moveFocus(FXuint type, void* ptr);

public:
    void create() override;
    void detach() override;
    void destroy() override;
    void show() override;
    void hide() override;
    void move(FXint x, FXint y) override;
    void resize(FXint w, FXint h) override;
    void position(FXint x, FXint y, FXint w, FXint h) override;
    void raise() override;
    void lower() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    void setFocus() override;
    void killFocus() override;
    void setMenuState(FXbool posted) override;
    void updateFrameButtons() override;
    void saveState() override;
    FXint restoreState() override;
    void save(FXStream& store) const override;
    void load(FXStream& store) override;

    virtual FXPopup* getWindowMenu();
    virtual void show(FXuint placement);
    virtual void minimize();
    virtual void restore();
    virtual void getWindowState(FXWindowState& state);
    virtual void setWindowState(const FXWindowState& state, FXbool now = FALSE);
    virtual FXint getMinWidth() const;
    virtual FXint getMinHeight() const;

    void setTitle(const FXWString& name);
    const FXWString& getTitle() const { return title; }
    void setIcon(FXIcon* ic);
    FXIcon* getIcon() const { return icon; }
    void setMiniIcon(FXIcon* ic);
    FXIcon* getMiniIcon() const { return miniIcon; }
    void setDecorations(FXuint decorations);
    FXuint getDecorations() const { return options & DECOR_ALL; }
    void setPackingHints(FXuint ph);
    FXuint getPackingHints() const { return options & (PACK_UNIFORM_HEIGHT | PACK_UNIFORM_WIDTH); }
    void setPadTop(FXint pt);
    FXint getPadTop() const { return padtop; }
    void setPadBottom(FXint pb);
    FXint getPadBottom() const { return padbottom; }
    void setPadLeft(FXint pl);
    FXint getPadLeft() const { return padleft; }
    void setPadRight(FXint pr);
    FXint getPadRight() const { return padright; }
    void setHSpacing(FXint hs);
    FXint getHSpacing() const { return hspacing; }
    void setVSpacing(FXint vs);
    FXint getVSpacing() const { return vspacing; }
    FXbool isMaximized() const;
    FXbool isMinimized() const;
    FXTopMDIChild* getFrame() const { return frame; }
    FXDummyContentWindow* getContent() const { return content; }
    const FXWindowState& getPendingState() const { return pendingState; }

    FXint onClose(FXObject*, FXSelector, void*);
    FXint onFocusUp(FXObject*, FXSelector, void*);
    FXint onFocusDown(FXObject*, FXSelector, void*);
    FXint onFocusLeft(FXObject*, FXSelector, void*);
    FXint onFocusRight(FXObject*, FXSelector, void*);
    FXint onCmdSetStringValue(FXObject*, FXSelector, void*);
    FXint onCmdMinimize(FXObject*, FXSelector, void*);
    FXint onCmdRestore(FXObject*, FXSelector, void*);
    FXint onCmdQueryMenu(FXObject*, FXSelector, void*);
    FXint onHotKeyPress(FXObject*, FXSelector, void*);
    FXint onHotKeyRelease(FXObject*, FXSelector, void*);

    enum : FXuint {
        ID_MINIMIZE = 57,
        ID_RESTORE = 58,
    };

    ~FXTopWindow() override;
};

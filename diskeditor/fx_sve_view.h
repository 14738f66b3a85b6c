#pragma once
// The base of the editor views that show the edited area as one long
// stream of bytes scrolled line by line: keys dispatched to navigation and
// edit operations, selecting with the mouse with automatic scrolling while
// the pointer is held above or below the view, and the cursor shown at the
// first layout. The concrete view draws and knows the line geometry.
#include <cstdint>

#include "toolkit/FXScrollAreaLong.h"
#include "diskeditor/sve_control.h"

struct FXEvent;

class fx_sve_view : public FXScrollAreaLong, public sve_control {
    FXDECLARE_ABSTRACT(fx_sve_view)
public:
    // The timers of the automatic scrolling, upward and downward, and the
    // chore that paces them.
    enum : FXSelector {
        ID_REPEAT_CHORE = 13,
        ID_SCROLL_UP = 57,
        ID_SCROLL_DOWN = 58,
    };

    // The edited area's sectors and the editor's selection, not the
    // window's children and the application's selection.
    using sve_control::first;
    using sve_control::last;
    using sve_control::hasSelection;

    fx_sve_view(FXComposite* parent, sve_view_host* switcher);
    ~fx_sve_view() override;

    void layout() override;
    FXbool canFocus() const override { return TRUE; }

    void refresh() override;
    void releaseGrab() override;
    FXWindow* window() override { return this; }

    // The place under a content point (y 64-bit); separator tells whether
    // the point is on a sector's separator line.
    virtual void positionAt(sve_position& place, bool& separator, FXint x, FXlong y) = 0;
    // Content point of the cell that shows the place's current position.
    virtual void pointOf(FXint& x, FXlong& y, const sve_position& place) = 0;
    virtual FXint setCursorAt(FXEvent* event) = 0;
    virtual void cursorDown() = 0;
    virtual void cursorUp() = 0;
    virtual void cursorRight() = 0;
    virtual void cursorLeft() = 0;
    virtual void switchPane() = 0;
    virtual void backspace() = 0;
    virtual void cursorSectorEnd() = 0;
    virtual void cursorSectorStart() = 0;
    virtual void pageDown() = 0;
    virtual void cursorAreaEnd() = 0;
    virtual void pageUp() = 0;
    virtual void cursorAreaStart() = 0;
    virtual void typeByte(uint8_t byte, FXint key, FXint code) = 0;

    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onRepeatChore(FXObject*, FXSelector, void*);
    FXint onRepeatTimer(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);

protected:
    bool firstLayout = true;
};

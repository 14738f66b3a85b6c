#pragma once
// The base of every widget: one node of the toolkit's window tree. This
// holds the tree, the flag word, the geometry fields and the constructors;
// a created window drives a window of the graphics layer.
#include "toolkit/FXDrawable.h"
#include "toolkit/FXWString.h"

class FXCursor;
class FXAccelTable;

// The window flag word.
enum : FXuint {
    FLAG_SHOWN = 0x00000001,
    FLAG_ENABLED = 0x00000002,
    FLAG_UPDATE = 0x00000004,
    FLAG_DROPTARGET = 0x00000008,
    FLAG_FOCUSED = 0x00000010,
    FLAG_DIRTY = 0x00000020,
    FLAG_RECALC = 0x00000040,
    FLAG_TIP = 0x00000080,
    FLAG_HELP = 0x00000100,
    FLAG_DEFAULT = 0x00000200,
    FLAG_INITIAL = 0x00000400,
    FLAG_SHELL = 0x00000800,
    FLAG_ACTIVE = 0x00001000,
    FLAG_PRESSED = 0x00002000,
    FLAG_KEY = 0x00004000,
    FLAG_CARET = 0x00008000,
    FLAG_CHANGED = 0x00010000,
    FLAG_LASSO = 0x00020000,
    FLAG_TRYDRAG = 0x00040000,
    FLAG_DODRAG = 0x00080000,
    FLAG_SCROLLINSIDE = 0x00100000,
    FLAG_WANTRETURN = 0x00200000,
    FLAG_KEEPOWNERACTIVE = 0x00400000,
    FLAG_MENUUP = 0x00800000,
    FLAG_WINDOWLESS = 0x01000000,
    FLAG_DOUBLEBUFFERED = 0x02000000,
    FLAG_WINDOWLESS_CHILDREN = 0x04000000,
    FLAG_HIDDENWITHOWNER = 0x08000000,
    FLAG_BLOCKED = 0x10000000,
    FLAG_CHANGEDRIVEN = 0x20000000,
};

// Layout hints, the option bits under LAYOUT_MASK.
enum : FXuint {
    LAYOUT_NORMAL = 0,
    LAYOUT_SIDE_TOP = 0,
    LAYOUT_SIDE_BOTTOM = 0x1,
    LAYOUT_SIDE_LEFT = 0x2,
    LAYOUT_SIDE_RIGHT = 0x3,
    LAYOUT_LEFT = 0,
    LAYOUT_RIGHT = 0x4,
    LAYOUT_CENTER_X = 0x8,
    LAYOUT_FIX_X = 0xC,
    LAYOUT_TOP = 0,
    LAYOUT_BOTTOM = 0x10,
    LAYOUT_CENTER_Y = 0x20,
    LAYOUT_FIX_Y = 0x30,
    LAYOUT_NOWIDTHCOUNT = 0x80,
    LAYOUT_FIX_WIDTH = 0x100,
    LAYOUT_FIX_HEIGHT = 0x200,
    LAYOUT_FILL_X = 0x400,
    LAYOUT_FILL_Y = 0x800,
    LAYOUT_EXPLICIT = LAYOUT_FIX_X | LAYOUT_FIX_Y | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT,
    LAYOUT_MASK = 0xFBF,
};

class FXWindow : public FXDrawable {
    FXDECLARE(FXWindow)
protected:
    FXWindow* parent;
    FXWindow* owner;
    FXWindow* first;
    FXWindow* last;
    FXWindow* next;
    FXWindow* prev;
    FXWindow* focus;
    FXuint wkey;
    FXCursor* defaultCursor;
    FXCursor* dragCursor;
    FXAccelTable* accelTable;
    FXObject* target;
    FXuint message;
    FXint xpos;
    FXint ypos;
    FXColor backColor;
    FXuint flags;
    FXuint options;
    FXuint initialOptions;  // kept as given; read by nothing here
    FXWString stateKey;
    FXId* backImage;  // the back buffer of a double-buffered window, owned
    FXObject* backDC;
    FXuint changes;

public:
    FXshort layoutPos;   // scratch of the parent's layout
    FXshort layoutSize;  // scratch of the parent's layout

protected:
    FXWindow();
    // The root window.
    FXWindow(FXApp* a, FXVisual* vis);
    // A shell: a child of the root window with an owner of its own.
    FXWindow(FXApp* a, FXWindow* own, FXuint opts, FXint x, FXint y, FXint w, FXint h);

public:
    // A child of p, which is also its owner.
    FXWindow(FXWindow* p, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    // Tree.
    FXWindow* getParent() const { return parent; }
    FXWindow* getOwner() const { return owner; }
    FXWindow* getFirst() const { return first; }
    FXWindow* getLast() const { return last; }
    FXWindow* getNext() const { return next; }
    FXWindow* getPrev() const { return prev; }
    FXuint getKey() const { return wkey; }
    // The first window up the owner chain, this one included, that is a
    // shell.
    FXWindow* getShell() const;
    FXWindow* getRoot() const;
    // This window is w or one of w's ancestors.
    FXbool containsChild(const FXWindow* w) const;
    // w is a proper ancestor of this window.
    FXbool isChildOf(const FXWindow* w) const;
    // The last shown child whose rectangle holds the point; none outside.
    FXWindow* getChildAt(FXint x, FXint y) const;
    FXint numChildren() const;
    FXint indexOfChild(const FXWindow* window) const;
    FXWindow* childAtIndex(FXint index) const;
    static FXWindow* commonAncestor(FXWindow* a, FXWindow* b);
    // Relinks in the parent's list: before none is the end, after none the
    // front.
    void linkBefore(FXWindow* sibling);
    void linkAfter(FXWindow* sibling);
    FXWindow* findActiveChild() const;

    // Fields.
    FXuint getFlags() const { return flags; }
    FXuint getOptions() const { return options; }
    FXObject* getTarget() const { return target; }
    void setTarget(FXObject* t) { target = t; }
    FXuint getSelector() const { return message; }
    void setSelector(FXuint sel) { message = sel; }
    FXColor getBackColor() const { return backColor; }
    FXint getX() const { return xpos; }
    FXint getY() const { return ypos; }
    FXCursor* getDefaultCursor() const { return defaultCursor; }
    FXCursor* getDragCursor() const { return dragCursor; }
    FXAccelTable* getAccelTable() const { return accelTable; }
    void setAccelTable(FXAccelTable* table) { accelTable = table; }
    const FXWString& getStateKey() const { return stateKey; }
    void setStateKey(const FXWString& key) { stateKey = key; }
    FXuint getLayoutHints() const { return options & LAYOUT_MASK; }
    void setLayoutHints(FXuint lout);
    FXbool shown() const { return (flags & FLAG_SHOWN) != 0; }
    FXbool isEnabled() const { return (flags & (FLAG_ENABLED | FLAG_SHOWN)) == (FLAG_ENABLED | FLAG_SHOWN); }
    FXbool isWindowless() const { return (flags & FLAG_WINDOWLESS) != 0; }
    // Windowless windows make windowless children.
    void setWindowless() { flags |= FLAG_WINDOWLESS | FLAG_WINDOWLESS_CHILDREN; }

    GrContext* getContext() override;
    void releaseContext(GrContext* context) override;
    void resize(FXint w, FXint h) override;
    virtual void layout();
    virtual FXint getDefaultWidth();
    virtual FXint getDefaultHeight(FXint width = 0);
    virtual FXbool canFocus() const;
    virtual void killFocus();
    virtual void show();
    virtual void hide();
    virtual void recalc();
    virtual FXbool isComposite() const;
    virtual FXbool contains(FXint parentx, FXint parenty) const;
    // TRUE for the shells that keep what they cover: popups, menu panes,
    // tooltips and the root window.
    virtual FXbool doesSaveUnder() const;
    virtual FXWindow* childAtPoint(FXint x, FXint y);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXWindow() override;

private:
    void linkAsLastChild();
    void unlink();
};

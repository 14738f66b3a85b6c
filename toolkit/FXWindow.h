#pragma once
// The base of every widget: one node of the toolkit's window tree. This
// holds the tree, the flag word, the geometry fields and the constructors;
// a created window drives a window of the graphics layer.
#include "toolkit/FXDrawable.h"
#include "toolkit/FXRectangle.h"
#include "toolkit/FXWString.h"

class FXCursor;
class FXAccelTable;
class FXRegion;
class FXDCWindow;
class FXImage;
class GrWindow;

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

// Message identifiers every window answers.
enum : FXuint {
    ID_NONE = 0,
    ID_HIDE = 1,
    ID_SHOW = 2,
    ID_TOGGLESHOWN = 3,
    ID_LOWER = 4,
    ID_RAISE = 5,
    ID_DELETE = 6,
    ID_DISABLE = 7,
    ID_ENABLE = 8,
    ID_UPDATE = 12,
    ID_SETVALUE = 17,
    ID_SETSTRINGVALUE = 20,
    ID_QUERY_HELP = 29,
    ID_QUERY_MENU = 31,
    ID_HOTKEY = 32,
    ID_UNPOST = 34,
    ID_POST = 35,
    ID_CHANGES = 54,
    ID_PARENTSHOWN = 55,
};

// Where exchanged data comes from.
enum FXDNDOrigin : FXuint {
    FROM_SELECTION = 0,
    FROM_CLIPBOARD = 1,
    FROM_DRAGNDROP = 2,
};

// What a drop target answers and a drag source asks for.
enum FXDragAction : FXuint {
    DRAG_REJECT = 0,
    DRAG_ACCEPT = 1,
    DRAG_COPY = 2,
    DRAG_MOVE = 3,
    DRAG_LINK = 4,
    DRAG_PRIVATE = 5,
};

// A registered data type of the exchange.
typedef FXuint FXDragType;

class FXWindow;

// The paint operation that exposures call on every window: the classic
// paint, or the themed one once a theme with a look of its own is made.
using FXPaintMethod = FXint (FXWindow::*)(FXDCWindow& dc, FXRectangle& rect);
extern FXPaintMethod fxPaintMethod;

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
    // The back buffer of a double-buffered window and the drawing context
    // on it, owned; none until the first exposure after a change.
    FXImage* backImage;
    FXDCWindow* backDC;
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

    // Names of the standard drag types.
    static const FXWString deleteTypeName;
    static const FXWString textTypeName;
    static const FXWString colorTypeName;
    static const FXWString urilistTypeName;

    // The graphics-layer window, none while not created or windowless.
    GrWindow* grWindow() const { return static_cast<GrWindow*>(xid); }
    FXbool isMapped() const;
    void setX(FXint x);
    void setY(FXint y);
    void setWidth(FXint w);
    void setHeight(FXint h);

    // Painting requests: damage that later comes back as exposures.
    void update();
    void update(FXint x, FXint y, FXint w, FXint h);
    void scroll(FXint x, FXint y, FXint w, FXint h, FXint dx, FXint dy);
    // SEL_UPDATE to this window and every descendant, depth first.
    void forceRefresh();
    // Deletes the back buffer; a windowless window drops its parent's too.
    void dropBackBuffer();

    // State in the registry, under the section stateKey.
    virtual void saveState();
    virtual FXint restoreState();

    // Input and focus.
    FXbool hasFocus() const { return (flags & FLAG_FOCUSED) != 0; }
    FXbool isDefault() const { return (flags & FLAG_DEFAULT) != 0; }
    FXbool isInitial() const { return (flags & FLAG_INITIAL) != 0; }
    FXWindow* findDefault() const;
    FXWindow* findInitial() const;
    void setInitial(FXbool enable = TRUE);
    void grab();
    void ungrab();
    FXbool grabbed() const;
    void grabKeyboard();
    void ungrabKeyboard();
    FXbool grabbedKeyboard() const;
    void setDefaultCursor(FXCursor* cur);
    void setDragCursor(FXCursor* cur);
    FXint getCursorPosition(FXint& x, FXint& y, FXuint& buttons) const;
    FXbool underCursor() const;
    void addHotKey(FXuint code);
    void remHotKey(FXuint code);
    void translateCoordinatesFrom(FXint& tox, FXint& toy, const FXWindow* fromwindow, FXint fromx, FXint fromy) const;
    void translateCoordinatesTo(FXint& tox, FXint& toy, const FXWindow* towindow, FXint fromx, FXint fromy) const;

    // Selection, clipboard and drag and drop, inside the process.
    FXbool acquireSelection(const FXDragType* types, FXuint numtypes);
    FXbool releaseSelection();
    FXbool hasSelection() const;
    FXbool acquireClipboard(const FXDragType* types, FXuint numtypes);
    FXbool releaseClipboard();
    FXbool hasClipboard() const;
    // The buffer is handed over: the exchange frees it.
    FXbool setDNDData(FXDNDOrigin origin, FXDragType type, FXuchar* data, FXuint size);
    FXbool setDNDData(FXDNDOrigin origin, FXDragType type, const FXWString& string);
    // The caller owns what arrives and frees it with fxfree.
    FXbool getDNDData(FXDNDOrigin origin, FXDragType type, FXuchar*& data, FXuint& size);
    FXbool getDNDData(FXDNDOrigin origin, FXDragType type, FXWString& string);
    FXbool inquireDNDTypes(FXDNDOrigin origin, FXDragType*& types, FXuint& numtypes);
    FXbool offeredDNDType(FXDNDOrigin origin, FXDragType type);
    FXbool beginDrag(const FXDragType* types, FXuint numtypes);
    // x, y on the screen.
    FXbool handleDrag(FXint x, FXint y, FXDragAction action = DRAG_COPY);
    FXbool endDrag(FXbool drop = TRUE);
    FXbool isDragging() const;
    void setDragRectangle(FXint x, FXint y, FXint w, FXint h);
    void clearDragRectangle();
    void dropEnable() { flags |= FLAG_DROPTARGET; }
    void dropDisable() { flags &= ~FLAG_DROPTARGET; }
    FXbool isDropEnabled() const { return (flags & FLAG_DROPTARGET) != 0; }
    FXbool isDropTarget() const;
    void acceptDrop(FXDragAction action = DRAG_ACCEPT);
    FXDragAction inquireDNDAction() const;
    FXDragAction didAccept() const;
    FXuint getChanges() const { return changes; }
    void clearChanges(FXuint bits) { changes &= ~bits; }
    FXWindow* getFocus() const { return focus; }
    void addFlags(FXuint bits) { flags |= bits; }
    void clearFlags(FXuint bits) { flags &= ~bits; }

    // The virtual operations.
    virtual FXbool doesOverrideRedirect() const;
    void create() override;
    void detach() override;
    void destroy() override;
    GrContext* getContext() override;
    void releaseContext(GrContext* context) override;
    void resize(FXint w, FXint h) override;
    virtual void layout();
    // Paints rect now: from the back buffer when double-buffered, else
    // through the paint method; dc is a device context on the window, or
    // none to have one made here.
    virtual FXint expose(FXRectangle& rect, FXDCWindow* dc);
    virtual FXint getDefaultWidth();
    virtual FXint getDefaultHeight(FXint width = 0);
    virtual FXint getWidthForHeight(FXint height);
    virtual FXbool canFocus() const;
    virtual void setFocus();
    virtual void killFocus();
    // TRUE, FALSE, or 2: repaint the shell's default window only.
    virtual void setDefault(FXbool enable = TRUE);
    // Fills rect with the back colour unless windowless.
    virtual FXint paint(FXDCWindow& dc, FXRectangle& rect);
    virtual FXint paintThemed(FXDCWindow& dc, FXRectangle& rect);
    virtual void enable();
    virtual void disable();
    virtual void raise();
    virtual void lower();
    virtual void move(FXint x, FXint y);
    virtual void position(FXint x, FXint y, FXint w, FXint h);
    virtual void recalc();
    virtual void propagateChanges(FXuint bits);
    virtual void reparent(FXWindow* newparent);
    virtual void repaint(FXint x, FXint y, FXint w, FXint h);
    virtual void repaint();
    virtual void show();
    virtual void hide();
    virtual FXbool isComposite() const;
    virtual FXbool contains(FXint parentx, FXint parenty) const;
    virtual void setBackColor(FXColor clr);
    // TRUE for the shells that keep what they cover: popups, menu panes,
    // tooltips and the root window.
    virtual FXbool doesSaveUnder() const;
    virtual void getShape(FXRegion& region);
    virtual FXWindow* getDefaultButton();
    virtual FXWindow* getFocusWindow() const;
    virtual void setMenuState(FXbool posted);
    virtual FXWindow* childAtPoint(FXint x, FXint y);

    FXint onUpdate(FXObject*, FXSelector, void*);
    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onForward(FXObject*, FXSelector, void*);
    FXint onForwardEnabled(FXObject*, FXSelector, void*);
    FXint onUnmap(FXObject*, FXSelector, void*);
    FXint onDestroy(FXObject*, FXSelector, void*);
    FXint onEnter(FXObject*, FXSelector, void*);
    FXint onLeave(FXObject*, FXSelector, void*);
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onFocusSelf(FXObject*, FXSelector, void*);
    FXint onButtonPress(FXObject*, FXSelector, void*);
    FXint onButtonRelease(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onExchangeNotice(FXObject*, FXSelector, void*);
    FXint onUpdToggleShown(FXObject*, FXSelector, void*);
    FXint onUpdDelete(FXObject*, FXSelector, void*);
    FXint onCmdShow(FXObject*, FXSelector, void*);
    FXint onCmdHide(FXObject*, FXSelector, void*);
    FXint onCmdToggleShown(FXObject*, FXSelector, void*);
    FXint onCmdRaise(FXObject*, FXSelector, void*);
    FXint onCmdLower(FXObject*, FXSelector, void*);
    FXint onCmdEnable(FXObject*, FXSelector, void*);
    FXint onCmdDisable(FXObject*, FXSelector, void*);
    FXint onCmdUpdate(FXObject*, FXSelector, void*);
    FXint onCmdDelete(FXObject*, FXSelector, void*);
    FXint onQueryMenu(FXObject*, FXSelector, void*);
    FXint onChanges(FXObject*, FXSelector, void*);
    FXint onParentShown(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXWindow() override;

protected:
    // Sends the message with this window's identifier to the target: the
    // target's answer, 0 without one.
    FXint forward(FXSelector sel, void* ptr);

private:
    friend class FXApp;
    void deleteBackBuffer();
    FXbool acquireExchange(FXWindow* FXApp::*owner, FXuint* FXApp::*list, FXuint FXApp::*count, FXuint lost,
                           FXuint gained, const FXDragType* types, FXuint numtypes);
    FXbool releaseExchange(FXWindow* FXApp::*owner, FXuint* FXApp::*list, FXuint FXApp::*count, FXuint lost);
    void linkAsLastChild();
    void unlink();
};

#pragma once
// A window inside an MDI client with a title bar, a border, a window-menu
// button, minimize, restore, maximize and close buttons, and one content
// window: the child that follows the close button. It is the frame of
// every top window on the desktop. The theme may give its title height,
// border, shape, paint and layout; without one it draws a classic raised
// frame. The left button moves it by the title and resizes it by its edges
// with a rubber band, then places it once; maximize, minimize and restore
// run an outline animation first.
#include "toolkit/FXComposite.h"
#include "toolkit/FXMDIMenu.h"

class FXMDIClient;
class FXMDIWindowButton;
class FXMDIMinimizeButton;
class FXMDIRestoreButton;
class FXMDIMaximizeButton;
class FXMDIDeleteButton;
class FXPopup;
class FXIcon;
class FXFont;

// States and decorations in the options word.
enum : FXuint {
    MDI_NORMAL = 0,
    MDI_MAXIMIZED = 0x00000100,     // maximised inside the client
    MDI_MINIMIZED = 0x00000200,
    MDI_TOPMAXIMIZED = 0x00000400,  // a top window's frame, maximised
    MDI_TOPWINDOW = 0x00000800,     // the frame of a top window
    DECOR_NONE = 0,
    DECOR_TITLE = 0x00020000,
    DECOR_MINIMIZE = 0x00040000,
    DECOR_MAXIMIZE = 0x00080000,
    DECOR_CLOSE = 0x00100000,
    DECOR_BORDER = 0x00200000,
    DECOR_RESIZE = 0x00400000,
    DECOR_MENU = 0x00800000,
    DECOR_ALL = 0x00FE0000,
    DECOR_SMALLTITLE = 0x01000000,
};

// Zones of a child under the pointer.
enum : FXuchar {
    MDI_ZONE_NONE = 0,
    MDI_ZONE_TOP = 1,
    MDI_ZONE_BOTTOM = 2,
    MDI_ZONE_LEFT = 4,
    MDI_ZONE_RIGHT = 8,
    MDI_ZONE_MOVE = 15,
};

class FXMDIChild : public FXComposite {
    FXDECLARE(FXMDIChild)
    friend class FXMDIClient;

protected:
    FXWString title;
    FXMDIWindowButton* windowbtn;
    FXMDIMinimizeButton* minimizebtn;
    FXMDIRestoreButton* restorebtn;
    FXMDIMaximizeButton* maximizebtn;
    FXMDIDeleteButton* deletebtn;
    FXFont* font;
    FXColor baseColor;
    FXColor hiliteColor;
    FXColor shadowColor;
    FXColor borderColor;
    FXColor titleColor;
    FXColor titleBackColor;
    FXint iconPosX, iconPosY, iconWidth, iconHeight;
    FXint normalPosX, normalPosY, normalWidth, normalHeight;
    FXint xoff, yoff;
    FXint newx, newy, newwidth, newheight;
    FXuchar mode;
    FXint border;
    FXMDIChild* next;
    FXMDIChild* prev;

    FXMDIChild();
    // The title height the theme gives, else the classic one; with
    // themed set to whether the theme gave it.
    FXint titleHeight(FXbool& themed);
    // The zone code at (x, y).
    FXuchar where(FXint x, FXint y);
    void changeCursor(FXint x, FXint y);
    // The rubber band, drawn or erased (XOR) on the client.
    void drawRubberBox(FXint x, FXint y, FXint w, FXint h);
    void animateRectangles(FXint ox, FXint oy, FXint ow, FXint oh, FXint nx, FXint ny, FXint nw, FXint nh);
    FXMDIClient* client() const;

public:

    FXMDIChild(FXMDIClient* p, const FXWString& name, FXIcon* ic = NULL, FXPopup* pup = NULL, FXuint opts = 0,
               FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    void create() override;
    void detach() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    void layout() override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    FXbool canFocus() const override;
    void move(FXint x, FXint y) override;
    void position(FXint x, FXint y, FXint w, FXint h) override;
    void resize(FXint w, FXint h) override;
    void getShape(FXRegion& region) override;
    FXint onDefault(FXObject* sender, FXSelector sel, void* ptr) override;
    void save(FXStream& store) const override;
    void load(FXStream& store) override;

    virtual FXbool maximize(FXbool notify = FALSE);
    virtual FXbool minimize(FXbool notify = FALSE);
    virtual FXbool restore(FXbool notify = FALSE);

    // Shows the buttons that the decorations and the state call for.
    void updateButtons();

    // Content rectangle (x, y, w, h) to frame: only in the normal state.
    void moveClient(FXint x, FXint y);
    void resizeClient(FXint w, FXint h);
    void positionClient(FXint x, FXint y, FXint w, FXint h);

    void setTitle(const FXWString& name);
    const FXWString& getTitle() const { return title; }
    void setFont(FXFont* fnt);
    FXFont* getFont() const { return font; }
    void setBaseColor(FXColor clr);
    FXColor getBaseColor() const { return baseColor; }
    void setHiliteColor(FXColor clr);
    FXColor getHiliteColor() const { return hiliteColor; }
    void setShadowColor(FXColor clr);
    FXColor getShadowColor() const { return shadowColor; }
    void setBorderColor(FXColor clr);
    FXColor getBorderColor() const { return borderColor; }
    void setTitleColor(FXColor clr);
    FXColor getTitleColor() const { return titleColor; }
    void setTitleBackColor(FXColor clr);
    FXColor getTitleBackColor() const { return titleBackColor; }
    void setWindowIcon(FXIcon* ic);
    FXIcon* getWindowIcon() const;
    void setWindowMenu(FXPopup* menu);
    FXPopup* getWindowMenu() const;
    void setOptions(FXuint opts);
    FXbool isMaximized() const { return (options & MDI_TOPMAXIMIZED) != 0; }
    FXbool isMinimized() const { return (options & MDI_MINIMIZED) != 0; }
    // Maximised in either way.
    FXbool isMaximizedAny() const { return (options & (MDI_MAXIMIZED | MDI_TOPMAXIMIZED)) != 0; }
    FXbool isActive() const { return (flags & FLAG_ACTIVE) != 0; }
    FXWindow* contentWindow() const;
    FXint getBorderWidth() const { return border; }
    FXMDIChild* getMDINext() const { return next; }
    FXMDIChild* getMDIPrev() const { return prev; }
    FXMDIWindowButton* getWindowButton() const { return windowbtn; }
    FXMDIMinimizeButton* getMinimizeButton() const { return minimizebtn; }
    FXMDIRestoreButton* getRestoreButton() const { return restorebtn; }
    FXMDIMaximizeButton* getMaximizeButton() const { return maximizebtn; }
    FXMDIDeleteButton* getDeleteButton() const { return deletebtn; }
    void getNormalRectangle(FXint& x, FXint& y, FXint& w, FXint& h) const {
        x = normalPosX;
        y = normalPosY;
        w = normalWidth;
        h = normalHeight;
    }
    void setNormalRectangle(FXint x, FXint y, FXint w, FXint h) {
        normalPosX = x;
        normalPosY = y;
        normalWidth = w;
        normalHeight = h;
    }
    // The zone at a point, as motion and presses see it.
    FXuchar zoneAt(FXint x, FXint y) { return where(x, y); }

    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onMiddleBtnPress(FXObject*, FXSelector, void*);
    FXint onMiddleBtnRelease(FXObject*, FXSelector, void*);
    FXint onRightBtnPress(FXObject*, FXSelector, void*);
    FXint onRightBtnRelease(FXObject*, FXSelector, void*);
    FXint onClose(FXObject*, FXSelector, void*);
    FXint onCloseAll(FXObject*, FXSelector, void*);
    FXint onDelete(FXObject*, FXSelector, void*);
    FXint onSelected(FXObject*, FXSelector, void*);
    FXint onDeselected(FXObject*, FXSelector, void*);
    FXint onNotify(FXObject*, FXSelector, void*);
    FXint onFocusSelf(FXObject*, FXSelector, void*);
    FXint onCmdMaximize(FXObject*, FXSelector, void*);
    FXint onCmdMinimize(FXObject*, FXSelector, void*);
    FXint onCmdRestore(FXObject*, FXSelector, void*);
    FXint onCmdClose(FXObject*, FXSelector, void*);
    FXint onCmdDelete(FXObject*, FXSelector, void*);
    FXint onCmdSetStringValue(FXObject*, FXSelector, void*);
    FXint onCmdQueryMenu(FXObject*, FXSelector, void*);
    FXint onUpdMaximize(FXObject*, FXSelector, void*);
    FXint onUpdMinimize(FXObject*, FXSelector, void*);
    FXint onUpdRestore(FXObject*, FXSelector, void*);
    FXint onUpdClose(FXObject*, FXSelector, void*);
    FXint onUpdWindow(FXObject*, FXSelector, void*);
    FXint onUpdMenuWindow(FXObject*, FXSelector, void*);
    FXint onUpdMenuButton(FXObject*, FXSelector, void*);

    ~FXMDIChild() override;
};

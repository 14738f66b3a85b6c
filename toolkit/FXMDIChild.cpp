/*
 * Runs a framed window inside an MDI client: its title bar, buttons, content, dragging, and the
 * change between normal, minimized and maximized. The state is held in the MDI_ bits of options,
 * and two saved rectangles, normal and icon, tell a change of state where to go. Button and menu
 * commands animate first, then change the state, lay out again and tell the target. A drag draws
 * an outline in the client and moves the real window on release. The children of one client also
 * form a linked list, joined on construction and left on destruction.
 */
#include "toolkit/FXMDIChild.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXMDIButton.h"
#include "toolkit/FXMDIClient.h"
#include "toolkit/FXMDIWindowButton.h"
#include "toolkit/FXRegion.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxmessages.h"

#include <algorithm>

// The child is the target of its own title buttons, so their commands and update requests arrive
// here beside those from menus. The ID_MDI_MENU... commands share the handlers of the plain ones,
// but their updates differ: they show or hide the sender. SEL_MINIMIZE, SEL_RESTORE and
// SEL_MAXIMIZE are sent by the child to itself and passed on to the target.
FXDEFMAP(FXMDIChild) FXMDIChildMap[] = {
    FXMAPFUNC(SEL_MOTION, 0, FXMDIChild::onMotion),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXMDIChild::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXMDIChild::onFocusOut),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXMDIChild::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXMDIChild::onLeftBtnRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, FXMDIChild::onMiddleBtnPress),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, FXMDIChild::onMiddleBtnRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXMDIChild::onRightBtnPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXMDIChild::onRightBtnRelease),
    FXMAPFUNC(SEL_CLOSE, 0, FXMDIChild::onClose),
    FXMAPFUNC(SEL_CLOSEALL, 0, FXMDIChild::onCloseAll),
    FXMAPFUNC(SEL_DELETE, 0, FXMDIChild::onDelete),
    FXMAPFUNC(SEL_SELECTED, 0, FXMDIChild::onSelected),
    FXMAPFUNC(SEL_DESELECTED, 0, FXMDIChild::onDeselected),
    FXMAPFUNC(SEL_MINIMIZE, 0, FXMDIChild::onNotify),
    FXMAPFUNC(SEL_RESTORE, 0, FXMDIChild::onNotify),
    FXMAPFUNC(SEL_MAXIMIZE, 0, FXMDIChild::onNotify),
    FXMAPFUNC(SEL_FOCUS_SELF, 0, FXMDIChild::onFocusSelf),
    FXMAPFUNC(SEL_COMMAND, ID_MDI_MAXIMIZE, FXMDIChild::onCmdMaximize),
    FXMAPFUNC(SEL_COMMAND, ID_MDI_MINIMIZE, FXMDIChild::onCmdMinimize),
    FXMAPFUNC(SEL_COMMAND, ID_MDI_MENUMINIMIZE, FXMDIChild::onCmdMinimize),
    FXMAPFUNC(SEL_COMMAND, ID_MDI_RESTORE, FXMDIChild::onCmdRestore),
    FXMAPFUNC(SEL_COMMAND, ID_MDI_MENURESTORE, FXMDIChild::onCmdRestore),
    FXMAPFUNC(SEL_COMMAND, ID_MDI_CLOSE, FXMDIChild::onCmdClose),
    FXMAPFUNC(SEL_COMMAND, ID_MDI_MENUCLOSE, FXMDIChild::onCmdClose),
    FXMAPFUNC(SEL_COMMAND, ID_DELETE, FXMDIChild::onCmdDelete),
    FXMAPFUNC(SEL_COMMAND, ID_SETSTRINGVALUE, FXMDIChild::onCmdSetStringValue),
    FXMAPFUNC(SEL_COMMAND, ID_QUERY_MENU, FXMDIChild::onCmdQueryMenu),
    FXMAPFUNC(SEL_UPDATE, ID_MDI_MAXIMIZE, FXMDIChild::onUpdMaximize),
    FXMAPFUNC(SEL_UPDATE, ID_MDI_MINIMIZE, FXMDIChild::onUpdMinimize),
    FXMAPFUNC(SEL_UPDATE, ID_MDI_RESTORE, FXMDIChild::onUpdRestore),
    FXMAPFUNC(SEL_UPDATE, ID_MDI_CLOSE, FXMDIChild::onUpdClose),
    FXMAPFUNC(SEL_UPDATE, ID_MDI_WINDOW, FXMDIChild::onUpdWindow),
    FXMAPFUNC(SEL_UPDATE, ID_MDI_MENUWINDOW, FXMDIChild::onUpdMenuWindow),
    FXMAPFUNC(SEL_UPDATE, ID_MDI_MENUMINIMIZE, FXMDIChild::onUpdMenuButton),
    FXMAPFUNC(SEL_UPDATE, ID_MDI_MENURESTORE, FXMDIChild::onUpdMenuButton),
    FXMAPFUNC(SEL_UPDATE, ID_MDI_MENUCLOSE, FXMDIChild::onUpdMenuButton),
};

FXIMPLEMENT(FXMDIChild, FXComposite, FXMDIChildMap, ARRAYNUMBER(FXMDIChildMap))

namespace {
// Interactive resizing keeps at least this much.
constexpr FXint kMinDragWidth = 80, kMinDragHeight = 30;
// Cursor table indexes for the zones.
constexpr FXint kCursorMove = 7, kCursorUpDown = 8, kCursorLeftRight = 9, kCursorDiagonal = 10,
                kCursorAntiDiagonal = 11;
// Kept in mode above the zone bits, which are masked with 0x0F. While it is set an outline stands
// on the screen and must be drawn once more, with the same numbers, to take it away.
constexpr FXuchar kOutlineDrawn = 0x10;

template <class T>
T* invalidPtr() {
    // A pointer with every bit set marks a member that was not set up or is already gone, as
    // distinct from NULL, which in the list links means the end. It must not be followed.
    return reinterpret_cast<T*>(static_cast<std::intptr_t>(-1));
}

// Answers the sender of an update request with a command such as ID_ENABLE or ID_HIDE; a NULL
// window is passed over.
void sendTo(FXWindow* w, FXObject* sender, FXuint id, void* ptr = NULL) {
    if (w) w->handle(sender, FXSEL(SEL_COMMAND, id), ptr);
}
}  // namespace

// Makes an empty object for load() to fill. The list links are not part of what load() reads, so
// next keeps its mark, and the destructor takes that as a sign that the child was not in a
// client's list.
FXMDIChild::FXMDIChild()
    : windowbtn(invalidPtr<FXMDIWindowButton>()),
      minimizebtn(invalidPtr<FXMDIMinimizeButton>()),
      restorebtn(invalidPtr<FXMDIRestoreButton>()),
      maximizebtn(invalidPtr<FXMDIMaximizeButton>()),
      deletebtn(invalidPtr<FXMDIDeleteButton>()),
      font(invalidPtr<FXFont>()),
      baseColor(0),
      hiliteColor(0),
      shadowColor(0),
      borderColor(0),
      titleColor(0),
      titleBackColor(0),
      iconPosX(0),
      iconPosY(0),
      iconWidth(0),
      iconHeight(0),
      normalPosX(0),
      normalPosY(0),
      normalWidth(0),
      normalHeight(0),
      xoff(0),
      yoff(0),
      newx(0),
      newy(0),
      newwidth(0),
      newheight(0),
      mode(0),
      border(5),
      next(invalidPtr<FXMDIChild>()),
      prev(invalidPtr<FXMDIChild>()) {}

// The client p must not be NULL, as its list is changed at once. The title buttons are made here,
// before the program can add a content window, and contentWindow() depends on that order.
FXMDIChild::FXMDIChild(FXMDIClient* p, const FXWString& name, FXIcon* ic, FXPopup* pup, FXuint opts, FXint x,
                       FXint y, FXint w, FXint h)
    : FXComposite(p, opts, x, y, w, h), title(name), next(NULL), prev(NULL) {
    flags |= FLAG_SHOWN | FLAG_ENABLED;
    // Last in the client's list.
    prev = p->mdilast;
    // In an empty list the new child becomes both first and last.
    if (p->mdilast)
        p->mdilast->next = this;
    else
        p->mdifirst = this;
    p->mdilast = this;
    // Without MDI_TOPWINDOW the child gets the full set of decorations whatever opts asked for;
    // setOptions() can take some away later.
    if (!(options & MDI_TOPWINDOW)) options |= DECOR_ALL;
    windowbtn = new FXMDIWindowButton(this, this, ID_MDI_WINDOW, 0);
    windowbtn->setMenu(pup);
    windowbtn->setIcon(ic);
    minimizebtn = new FXMDIMinimizeButton(this, this, ID_MDI_MINIMIZE, FRAME_RAISED);
    restorebtn = new FXMDIRestoreButton(this, this, ID_MDI_RESTORE, FRAME_RAISED);
    maximizebtn = new FXMDIMaximizeButton(this, this, ID_MDI_MAXIMIZE, FRAME_RAISED);
    // The delete button must stay the last one made here: contentWindow() takes the sibling after
    // it as the content.
    deletebtn = new FXMDIDeleteButton(this, this, ID_MDI_CLOSE, FRAME_RAISED);
    baseColor = getApp()->getBaseColor();
    hiliteColor = getApp()->getHiliteColor();
    shadowColor = getApp()->getShadowColor();
    borderColor = getApp()->getBorderColor();
    titleColor = getApp()->getSelforeColor();
    titleBackColor = getApp()->getSelbackColor();
    font = (options & DECOR_SMALLTITLE) ? getApp()->getNormalFont() : getApp()->getBoldFont();
    // Both saved rectangles start as the given one, so the first minimize() puts the icon at the
    // window's first place.
    iconPosX = normalPosX = x;
    iconPosY = normalPosY = y;
    iconWidth = normalWidth = w;
    iconHeight = normalHeight = h;
    // A child that starts maximized or minimized needs a normal size to be restored to, and gets
    // two thirds of the client: 900 x 600 gives 600 x 400. A client not yet laid out, say 1 x 1,
    // gives 0 x 0, which is replaced by 200 x 160.
    if (options & (MDI_MAXIMIZED | MDI_MINIMIZED)) {
        normalWidth = p->getWidth() * 2 / 3;
        normalHeight = p->getHeight() * 2 / 3;
        if (normalWidth < 8) normalWidth = 200;
        if (normalHeight < 8) normalHeight = 160;
    }
    xoff = yoff = newx = newy = newwidth = newheight = 0;
    mode = 0;
    border = (options & DECOR_BORDER) ? 5 : 0;
}

FXMDIClient* FXMDIChild::client() const { return static_cast<FXMDIClient*>(getParent()); }

void FXMDIChild::create() {
    if (font) font->create();
    // The theme gets the present border in b, and its value is taken over just when it answers
    // yes. This has to come before the layout and the size methods are used in earnest, as they
    // build on border.
    FXint b = border;
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->getMDIBorderWidth(this, b)) border = b;
    FXComposite::create();
}

void FXMDIChild::detach() {
    FXComposite::detach();
    if (font) font->detach();
}

// The plain height is the tallest of font, menu button and close button, plus 4: a font of 13 and
// buttons of 18 and 16 give 22. The theme's height already counts the top border, so callers that
// add the border themselves use themed to take it off again.
FXint FXMDIChild::titleHeight(FXbool& themed) {
    FXint th = 0;
    FXTheme* theme = getApp()->getTheme();
    themed = theme && theme->getMDITitleHeight(this, th);
    if (themed) return th;
    const FXint fh = font ? font->getFontHeight() : 1;
    return std::max({fh, windowbtn->getDefaultHeight(), deletebtn->getDefaultHeight()}) + 4;
}

FXint FXMDIChild::getDefaultWidth() {
    // Room is kept for three buttons at the right although there are four: restore shows just in
    // states that hide minimize or maximize, so three is the most at one time.
    return windowbtn->getDefaultWidth() + 3 * deletebtn->getDefaultWidth() + 2 * border + 138;
}

// With a border of 5, a plain title of 20 gives 29 minimized and 34 otherwise; a themed title of
// 25 gives 25 and 30, because the top border is within it.
FXint FXMDIChild::getDefaultHeight(FXint) {
    FXbool themed;
    const FXint th = titleHeight(themed);
    if (themed) return (options & MDI_MINIMIZED) ? th : th + border;
    return (options & MDI_MINIMIZED) ? th + border + 4 : th + 2 * border + 4;
}

// The content is not stored but found as the next sibling of the delete button. A second window
// added after it is not treated as content, and NULL comes back while there is none.
FXWindow* FXMDIChild::contentWindow() const { return deletebtn ? deletebtn->getNext() : NULL; }

// Shows the buttons that fit the present decorations and state; restore appears in the states
// where it has something to undo. Under MDI_MAXIMIZED, or without a title, all five are hidden.
void FXMDIChild::updateButtons() {
    if (!(options & MDI_MAXIMIZED) && (options & DECOR_TITLE)) {
        auto showIf = [](FXWindow* w, FXbool yes) {
            if (yes)
                w->show();
            else
                w->hide();
        };
        showIf(maximizebtn, (options & DECOR_MAXIMIZE) && !(options & MDI_TOPMAXIMIZED));
        showIf(minimizebtn, (options & DECOR_MINIMIZE) && !(options & MDI_MINIMIZED));
        showIf(deletebtn, (options & DECOR_CLOSE) != 0);
        showIf(windowbtn, (options & DECOR_MENU) != 0);
        showIf(restorebtn, (options & (DECOR_MINIMIZE | DECOR_MAXIMIZE)) &&
                               (options & (MDI_TOPMAXIMIZED | MDI_MINIMIZED)));
    } else {
        windowbtn->hide();
        minimizebtn->hide();
        restorebtn->hide();
        maximizebtn->hide();
        deletebtn->hide();
    }
}

void FXMDIChild::layout() {
    FXTheme* theme = getApp()->getTheme();
    // A theme that lays out the child itself replaces the whole plain placement. The buttons are
    // still shown or hidden and the dirty flag cleared below in either case.
    if (!(theme && theme->layoutMDIChild(this))) {
        FXbool themed;
        const FXint th = (options & DECOR_TITLE) ? titleHeight(themed) : 0;
        const FXint bw = deletebtn->getDefaultWidth(), bh = deletebtn->getDefaultHeight();
        // Buttons are set from the right edge leftwards, each call of place() moving bx on. With
        // width 300, border 5 and buttons 18 wide the first stands at 275, the next at 254 and
        // 233, so the order of the calls is the order on screen from the right.
        FXint bx = width - border - bw - 2;
        FXint by = border + (th - bh) / 2;
        if (!(options & MDI_TOPMAXIMIZED)) {
            const FXint ww = windowbtn->getDefaultWidth(), wh = windowbtn->getDefaultHeight();
            windowbtn->position(border + 2, border + (th - wh) / 2, ww, wh);
        }
        auto place = [&](FXWindow* b) {
            b->position(bx, by, bw, bh);
            bx -= bw + 3;
        };
        FXWindow* content = contentWindow();
        if (options & MDI_TOPMAXIMIZED) {
            // A top maximized child has no border around its title, so the start is worked out
            // again without it, and the content takes the full width below the title.
            bx = width - bw - 2;
            by = (th - bh) / 2;
            if (options & DECOR_MENU) {
                const FXint ww = windowbtn->getDefaultWidth(), wh = windowbtn->getDefaultHeight();
                windowbtn->position(border / 2, (th - wh) / 2, ww, wh);
            }
            if (options & DECOR_CLOSE) place(deletebtn);
            if (options & (DECOR_MINIMIZE | DECOR_MAXIMIZE)) place(restorebtn);
            if (options & DECOR_MINIMIZE) place(minimizebtn);
            if (content) content->position(0, th, width, height - th);
        } else if (options & MDI_MAXIMIZED) {
            // The content covers the whole child, title area included; updateButtons() hides the
            // buttons below.
            if (content) content->position(0, 0, width, height);
        } else if (options & MDI_MINIMIZED) {
            if (options & DECOR_CLOSE) place(deletebtn);
            if (options & DECOR_MAXIMIZE) place(maximizebtn);
            if (options & (DECOR_MINIMIZE | DECOR_MAXIMIZE)) place(restorebtn);
            if (content) {
                // Minimized content is both emptied and hidden. The step after the branches leaves
                // it hidden for this state and shows it again in the others.
                content->position(0, border + th, 0, 0);
                content->hide();
            }
        } else {
            if (options & DECOR_CLOSE) place(deletebtn);
            if (options & DECOR_MAXIMIZE) place(maximizebtn);
            if (options & DECOR_MINIMIZE) place(minimizebtn);
            if (content) content->position(border, border + th, width - 2 * border, height - th - 2 * border);
        }
        if (content && !(options & MDI_MINIMIZED)) {
            content->raise();
            content->show();
        }
    }
    updateButtons();
    flags &= ~FLAG_DIRTY;
}

FXint FXMDIChild::paint(FXDCWindow& dc, FXRectangle& rect) {
    FXTheme* theme = getApp()->getTheme();
    // A theme that draws the child leaves nothing to do here, title text included.
    if (theme && theme->drawMDIChild(dc, this)) return 1;
    dc.setForeground(baseColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    const FXint w = width, h = height;
    // The edges make a raised frame: light lines at the top and left, shadow and border colour at
    // the bottom and right. They are left out when the content covers the child.
    if (!(options & MDI_MAXIMIZED)) {
        dc.setForeground(baseColor);
        dc.drawLine(0, 0, w - 2, 0);
        dc.drawLine(0, 0, 0, h - 2);
        dc.setForeground(hiliteColor);
        dc.drawLine(1, 1, w - 3, 1);
        dc.drawLine(1, 1, 1, h - 3);
        dc.setForeground(shadowColor);
        dc.drawLine(1, h - 2, w - 2, h - 2);
        dc.drawLine(w - 2, h - 2, w - 2, 1);
        dc.setForeground(borderColor);
        dc.drawLine(0, h - 1, w - 1, h - 1);
        dc.drawLine(w - 1, 0, w - 1, h - 1);
    }
    if (options & DECOR_TITLE) {
        FXbool themed;
        const FXint th = titleHeight(themed);
        // Must agree with layout(), which also starts the title of a top maximized child at 0.
        const FXint b = (options & MDI_TOPMAXIMIZED) ? 0 : border;
        // The bar takes the selected colour just while the child is both active and holds the
        // focus; an active child without focus is drawn like an inactive one.
        const FXbool lit = (flags & FLAG_ACTIVE) && hasFocus();
        const FXColor bar = lit ? titleBackColor : shadowColor;
        dc.setForeground(bar);
        dc.fillRectangle(b, b, width - 2 * b, th);
        if (!title.isEmpty() && font) {
            // With width 300 and border 5 the text starts at 11 and has 300 - 25 - 18 = 257 to
            // fill; a menu button 20 wide turns this into 31 and 237.
            FXint tx = b + 6, room = width - 5 * b - 18;
            if (options & DECOR_MENU) {
                tx += windowbtn->getWidth();
                room -= windowbtn->getWidth();
            }
            // Text is drawn from its baseline, so the font's height is centred first and the
            // ascent added: border 5, title 20, font 13 and ascent 10 give 5 + 3 + 10 = 18.
            const FXint ty = b + (th - font->getFontHeight()) / 2 + font->getFontAscent();
            dc.setTextFont(font);
            dc.setForeground(titleColor);
            const FXint tw = font->getTextWidth(title);
            if (tw <= room) {
                dc.drawText(tx, ty, title.getBuffer(), FXuint(title.length()));
            } else {
                static const FXwchar dots[] = u"...";
                const FXint dw = font->getTextWidth(dots, 3);
                // Drops characters from the end until the rest and the dots fit together, but
                // keeps at least one. If even that one leaves no room for the dots, it is drawn
                // without them.
                FXint n = FXint(title.length());
                while (n > 1 && font->getTextWidth(title.getBuffer(), FXuint(n)) > room - dw) --n;
                dc.drawText(tx, ty, title.getBuffer(), FXuint(n));
                if (font->getTextWidth(title.getBuffer(), FXuint(n)) <= room - dw)
                    dc.drawText(tx + font->getTextWidth(title.getBuffer(), FXuint(n)), ty, dots, 3);
            }
        }
    }
    return 1;
}

FXbool FXMDIChild::canFocus() const { return TRUE; }

void FXMDIChild::getShape(FXRegion& region) {
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->getMDIShape(this, region)) return;
    FXComposite::getShape(region);
}

// Sorts a point into a move zone, an edge or a corner, a corner being two edge bits together. In a
// child of 300 x 200 with border 5 and title 20, (3, 100) is left, (298, 198) is bottom and right,
// and (10, 10) is move. A minimized child can be moved but not resized.
FXuchar FXMDIChild::where(FXint x, FXint y) {
    if (options & MDI_TOPMAXIMIZED) return MDI_ZONE_NONE;
    FXuchar code = MDI_ZONE_NONE;
    if (!(options & MDI_MINIMIZED) && (options & DECOR_RESIZE)) {
        if (x < 20) code |= MDI_ZONE_LEFT;
        if (x >= width - 20) code |= MDI_ZONE_RIGHT;
        if (y < 20) code |= MDI_ZONE_TOP;
        if (y >= height - 20) code |= MDI_ZONE_BOTTOM;
    }
    FXbool themed;
    FXint th = (options & DECOR_TITLE) ? titleHeight(themed) : 0;
    // The test below starts at the border, and a themed title height includes the top border, so
    // it is taken off: 25 becomes 20 rows from y 5 on.
    if ((options & DECOR_TITLE) && themed) th -= border;
    // This assigns instead of adding bits, so the title bar wins over the 20 pixel edge zones that
    // reach into it.
    if (border <= x && x <= width - border && border <= y && y < border + th) code = MDI_ZONE_MOVE;
    return code;
}

// Both cursors are set, so the shape stays when a press turns hovering into a drag. The title
// keeps the arrow here; onMotion() sets the move cursor once the pointer has moved.
void FXMDIChild::changeCursor(FXint x, FXint y) {
    FXint which = DEF_ARROW_CURSOR;
    switch (where(x, y)) {
        case MDI_ZONE_TOP:
        case MDI_ZONE_BOTTOM: which = kCursorUpDown; break;
        case MDI_ZONE_LEFT:
        case MDI_ZONE_RIGHT: which = kCursorLeftRight; break;
        case MDI_ZONE_TOP | MDI_ZONE_LEFT:
        case MDI_ZONE_BOTTOM | MDI_ZONE_RIGHT: which = kCursorDiagonal; break;
        case MDI_ZONE_BOTTOM | MDI_ZONE_LEFT:
        case MDI_ZONE_TOP | MDI_ZONE_RIGHT: which = kCursorAntiDiagonal; break;
        default: break;
    }
    FXCursor* cursor = getApp()->getDefaultCursor(which);
    setDefaultCursor(cursor);
    setDragCursor(cursor);
}

// Draws by exclusive or, so a second call with the same rectangle removes the first. A box too
// small for its border is skipped, which holds for both calls of a pair.
void FXMDIChild::drawRubberBox(FXint x, FXint y, FXint w, FXint h) {
    if (w <= 2 * border || h <= 2 * border) return;
    FXMDIClient* c = client();
    if (!c->grWindow()) return;
    FXint cx, cy;
    c->translateCoordinatesFrom(cx, cy, getParent(), x, y);
    FXDCWindow dc(c);
    // The outline has to cross the child windows that cover the client, so they must not clip it.
    dc.clipChildren(FALSE);
    dc.setFunction(BLT_SRC_XOR_DST);
    dc.setForeground(c->getBackColor());
    dc.setLineWidth(FXuint(border));
    // The line is as thick as the border and centred on its path, so the path is moved inwards:
    // with border 5 it starts 2 further in and is 5 shorter, which keeps the outline within the
    // rectangle.
    dc.drawRectangle(cx + border / 2, cy + border / 2, w - border, h - border);
}

// Runs 21 steps from the old rectangle to the new one, mixing both by percentage: from x 0 to x
// 200, step 25 stands at 50. Nothing is drawn before the window exists or when the animation speed
// is 0, and the state is not touched.
void FXMDIChild::animateRectangles(FXint ox, FXint oy, FXint ow, FXint oh, FXint nx, FXint ny, FXint nw, FXint nh) {
    if (!grWindow() || getApp()->getAnimSpeed() == 0) return;
    FXMDIClient* c = client();
    FXDCWindow dc(c);
    dc.clipChildren(FALSE);
    dc.setFunction(BLT_SRC_XOR_DST);
    dc.setForeground(c->getBackColor());
    for (FXint s = 0; s <= 100; s += 5) {
        const FXint x = ((100 - s) * ox + s * nx) / 100;
        const FXint y = ((100 - s) * oy + s * ny) / 100;
        const FXint w = ((100 - s) * ow + s * nw) / 100;
        const FXint h = ((100 - s) * oh + s * nh) / 100;
        if (w > 2 * border && h > 2 * border) {
            // The same box twice, so that exclusive or leaves the screen as it was.
            dc.drawHashBox(x, y, w, h, border);
            dc.drawHashBox(x, y, w, h, border);
        }
    }
}

// Returns FALSE and changes nothing when the child may not be maximized or already is. Otherwise
// the target hears of it last, after the new layout.
FXbool FXMDIChild::maximize(FXbool notify) {
    if (!(options & DECOR_MAXIMIZE) || (options & (MDI_MAXIMIZED | MDI_TOPMAXIMIZED))) return FALSE;
    // The present rectangle is saved under the state being left. A child that goes from minimized
    // to maximized so keeps its older normal rectangle for restore().
    if (options & MDI_MINIMIZED) {
        iconPosX = xpos;
        iconPosY = ypos;
        iconWidth = width;
        iconHeight = height;
    } else {
        normalPosX = xpos;
        normalPosY = ypos;
        normalWidth = width;
        normalHeight = height;
    }
    options &= ~MDI_MINIMIZED;
    options |= (options & MDI_TOPWINDOW) ? MDI_TOPMAXIMIZED : MDI_MAXIMIZED;
    // The maximized bits are remembered over the call and put back after it, so the state holds
    // whatever the placing does to them; resize(), for one, clears MDI_TOPMAXIMIZED.
    const FXuint state = options & (MDI_MAXIMIZED | MDI_TOPMAXIMIZED);
    FXComposite::position(0, 0, client()->getWidth(), client()->getHeight());
    options = (options & ~(MDI_MAXIMIZED | MDI_TOPMAXIMIZED)) | state;
    recalc();
    layout();
    if (notify) handle(this, FXSEL(SEL_MAXIMIZE, 0), NULL);
    return TRUE;
}

FXbool FXMDIChild::minimize(FXbool notify) {
    if (!(options & DECOR_MINIMIZE) || (options & MDI_MINIMIZED)) return FALSE;
    // A maximized child has its normal rectangle saved already; saving now would overwrite it with
    // the client's size.
    if (!(options & (MDI_MAXIMIZED | MDI_TOPMAXIMIZED))) {
        normalPosX = xpos;
        normalPosY = ypos;
        normalWidth = width;
        normalHeight = height;
    }
    // The bit must be set before the default height is asked for, since that depends on it.
    options |= MDI_MINIMIZED;
    options &= ~(MDI_MAXIMIZED | MDI_TOPMAXIMIZED);
    FXComposite::position(iconPosX, iconPosY, getDefaultWidth(), getDefaultHeight());
    iconWidth = width;
    iconHeight = height;
    recalc();
    layout();
    if (notify) handle(this, FXSEL(SEL_MINIMIZE, 0), NULL);
    return TRUE;
}

// Goes back to the normal rectangle from any other state, and returns FALSE for a child already
// normal. After minimize() from maximized it therefore goes to normal, not back to maximized.
FXbool FXMDIChild::restore(FXbool notify) {
    if (!(options & (DECOR_MINIMIZE | DECOR_MAXIMIZE))) return FALSE;
    if (!(options & (MDI_MINIMIZED | MDI_MAXIMIZED | MDI_TOPMAXIMIZED))) return FALSE;
    // The icon may have been dragged, so its place is kept for the next minimize().
    if (options & MDI_MINIMIZED) {
        iconPosX = xpos;
        iconPosY = ypos;
        iconWidth = width;
        iconHeight = height;
    }
    options &= ~(MDI_MINIMIZED | MDI_MAXIMIZED | MDI_TOPMAXIMIZED);
    // Here the target is told before the window is placed: it sees the new state bits but still
    // the old rectangle, unlike in maximize() and minimize().
    if (notify) handle(this, FXSEL(SEL_RESTORE, 0), NULL);
    FXComposite::position(normalPosX, normalPosY, normalWidth, normalHeight);
    recalc();
    layout();
    return TRUE;
}

// The new place is noted for the present state, icon or normal. A maximized child does not move at
// all.
void FXMDIChild::move(FXint x, FXint y) {
    if (options & MDI_MINIMIZED) {
        iconPosX = x;
        iconPosY = y;
    } else if (options & (MDI_MAXIMIZED | MDI_TOPMAXIMIZED)) {
        return;
    } else {
        normalPosX = x;
        normalPosY = y;
    }
    FXComposite::move(x, y);
}

void FXMDIChild::resize(FXint w, FXint h) {
    // Giving a size ends the top maximized state, and the bit goes first so that the size below is
    // stored as the normal one. Under MDI_MAXIMIZED the size is applied but not stored.
    options &= ~MDI_TOPMAXIMIZED;
    FXComposite::resize(w, h);
    if (options & MDI_MINIMIZED) {
        iconWidth = width;
        iconHeight = height;
    } else if (!(options & MDI_MAXIMIZED)) {
        normalWidth = width;
        normalHeight = height;
    }
}

void FXMDIChild::position(FXint x, FXint y, FXint w, FXint h) {
    // The top maximized state ends when neither x nor y is 0: (10, 10) ends it, while (0, 0),
    // where maximize() puts the child, keeps it.
    if (x != 0 && y != 0) options &= ~MDI_TOPMAXIMIZED;
    FXComposite::position(x, y, w, h);
    // The members are read after the call, so what is stored is the rectangle the window really
    // has.
    if (options & MDI_MINIMIZED) {
        iconPosX = xpos;
        iconPosY = ypos;
        iconWidth = width;
        iconHeight = height;
    } else if (!(options & (MDI_MAXIMIZED | MDI_TOPMAXIMIZED))) {
        normalPosX = xpos;
        normalPosY = ypos;
        normalWidth = width;
        normalHeight = height;
    }
}

// Takes the place wanted for the content and works back to the frame, the reverse of layout().
// With border 5 and title 20, content at (100, 100) puts the child at (95, 75). A result below 0
// becomes 0, so content asked for at x 3 lands at 5.
void FXMDIChild::moveClient(FXint x, FXint y) {
    if (options & (MDI_MAXIMIZED | MDI_MINIMIZED)) return;
    FXbool themed;
    FXint th = (options & DECOR_TITLE) ? titleHeight(themed) : 0;
    if ((options & DECOR_TITLE) && themed) th -= border;
    move(std::max(0, x - border), std::max(0, y - border - th));
}

// Content of 300 x 200 with border 5 and title 20 needs a child of 310 x 230. It goes through
// resize(), so the normal size is stored too.
void FXMDIChild::resizeClient(FXint w, FXint h) {
    if (options & (MDI_MAXIMIZED | MDI_MINIMIZED)) return;
    FXbool themed;
    FXint th = (options & DECOR_TITLE) ? titleHeight(themed) : 0;
    if ((options & DECOR_TITLE) && themed) th -= border;
    resize(w + 2 * border, h + th + 2 * border);
}

// Joins the sums of moveClient() and resizeClient() in one call of position(), so the child is
// placed once.
void FXMDIChild::positionClient(FXint x, FXint y, FXint w, FXint h) {
    if (options & (MDI_MAXIMIZED | MDI_MINIMIZED)) return;
    FXbool themed;
    FXint th = (options & DECOR_TITLE) ? titleHeight(themed) : 0;
    if ((options & DECOR_TITLE) && themed) th -= border;
    position(std::max(0, x - border), std::max(0, y - border - th), w + 2 * border, h + th + 2 * border);
}

// Accessors.

void FXMDIChild::setTitle(const FXWString& name) {
    if (title == name) return;
    title = name;
    update();
}

void FXMDIChild::setFont(FXFont* fnt) {
    if (!fnt) fxerror("%s::setFont: NULL font specified.\n", getClassName());
    font = fnt;
    // The title height follows the font, so a repaint alone would not do.
    recalc();
    update();
}

// Colours are read while painting and do not change sizes, so this setter and those below ask for
// a repaint without a layout.
void FXMDIChild::setBaseColor(FXColor clr) {
    baseColor = clr;
    update();
}
void FXMDIChild::setHiliteColor(FXColor clr) {
    hiliteColor = clr;
    update();
}
void FXMDIChild::setShadowColor(FXColor clr) {
    shadowColor = clr;
    update();
}
void FXMDIChild::setBorderColor(FXColor clr) {
    borderColor = clr;
    update();
}
void FXMDIChild::setTitleColor(FXColor clr) {
    titleColor = clr;
    update();
}
// The menu button has a back colour of its own, which the focus and selection handlers set from
// this one.
void FXMDIChild::setTitleBackColor(FXColor clr) {
    titleBackColor = clr;
    update();
}

// Icon and menu are kept in the menu button alone; the child holds no copy.
void FXMDIChild::setWindowIcon(FXIcon* ic) { windowbtn->setIcon(ic); }
FXIcon* FXMDIChild::getWindowIcon() const { return windowbtn->getIcon(); }
void FXMDIChild::setWindowMenu(FXPopup* menu) { windowbtn->setMenu(menu); }
FXPopup* FXMDIChild::getWindowMenu() const { return windowbtn->getMenu(); }

// Replaces the whole word, state bits included, without placing the window or saving a rectangle.
// To change state use maximize(), minimize() or restore().
void FXMDIChild::setOptions(FXuint opts) {
    if (opts == options) return;
    options = opts;
    updateButtons();
    recalc();
}

// Messages.

FXint FXMDIChild::onDefault(FXObject* sender, FXSelector sel, void* ptr) {
    // What the message map does not know goes to the content, so a command sent to the child
    // reaches the window inside it. Without content the answer is 0.
    FXWindow* content = contentWindow();
    return content && content->handle(sender, sel, ptr);
}

FXint FXMDIChild::onMotion(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // Without a press the pointer just chooses the cursor.
    if (!(flags & FLAG_PRESSED)) {
        changeCursor(event->win_x, event->win_y);
        return 0;
    }
    // The old outline must go before the numbers change, because it takes the same rectangle to
    // erase it.
    if (mode & kOutlineDrawn) {
        drawRubberBox(newx, newy, newwidth, newheight);
        mode &= ~kOutlineDrawn;
    }
    const FXuchar zone = mode & 0x0F;
    // The real window stays put during the drag, so adding its position gives steady client
    // coordinates.
    const FXint x = event->win_x + xpos, y = event->win_y + ypos;  // in the client
    if (zone == MDI_ZONE_MOVE) {
        // A press on the title with no real movement leaves the child where it is and shows no
        // outline.
        if (!event->moved) return 1;
        newx = x - xoff;
        newy = y - yoff;
        setDragCursor(getApp()->getDefaultCursor(kCursorMove));
    } else {
        if (zone & MDI_ZONE_LEFT) {
            // The right edge stays fixed while the left one follows. From x 100 and width 200,
            // with xoff 4 and the pointer at 154, the width is 300 - 154 + 4 = 150 and x becomes
            // 150. Below the minimum neither changes; changing one alone would shift the right
            // edge.
            const FXint nw = newx + newwidth - x + xoff;
            if (nw >= kMinDragWidth) {
                newwidth = nw;
                newx = x - xoff;
            }
        }
        if (zone & MDI_ZONE_RIGHT) {
            // Here xoff is measured from the right edge. A child at 100, 200 wide, pressed at its
            // x 195 has xoff -5; with the pointer at 325 in the client the width is 325 + 5 - 100
            // = 230.
            const FXint nw = x - xoff - newx;
            if (nw >= kMinDragWidth) newwidth = nw;
        }
        if (zone & MDI_ZONE_TOP) {
            const FXint nh = newy + newheight - y + yoff;
            if (nh >= kMinDragHeight) {
                newheight = nh;
                newy = y - yoff;
            }
        }
        if (zone & MDI_ZONE_BOTTOM) {
            const FXint nh = y - yoff - newy;
            if (nh >= kMinDragHeight) newheight = nh;
        }
    }
    drawRubberBox(newx, newy, newwidth, newheight);
    mode |= kOutlineDrawn;
    return 1;
}

// Brings the title in line with the focus: the menu button takes the lit bar's colour if the child
// is active, and the title strip is marked for painting. The client is told with this child as the
// data.
FXint FXMDIChild::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    FXComposite::onFocusIn(sender, sel, ptr);
    FXTheme* theme = getApp()->getTheme();
    // Under a theme with hot tracking the title buttons are repainted along with the title.
    if (theme && theme->hotTracking(0)) {
        deletebtn->update();
        minimizebtn->update();
        maximizebtn->update();
        restorebtn->update();
    }
    windowbtn->setBackColor((flags & FLAG_ACTIVE) ? titleBackColor : windowbtn->getBackColor());
    client()->handle(this, FXSEL(SEL_CHANGED, 0), this);
    FXbool themed;
    update(border, border, width - 2 * border, titleHeight(themed));
    return 1;
}

FXint FXMDIChild::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    FXComposite::onFocusOut(sender, sel, ptr);
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->hotTracking(0)) {
        deletebtn->update();
        minimizebtn->update();
        maximizebtn->update();
        restorebtn->update();
    }
    // The shadow colour matches the bar that paint() draws without focus. An inactive child keeps
    // the colour its button has.
    windowbtn->setBackColor((flags & FLAG_ACTIVE) ? shadowColor : windowbtn->getBackColor());
    FXbool themed;
    update(border, border, width - 2 * border, titleHeight(themed));
    return 1;
}

FXint FXMDIChild::onLeftBtnPress(FXObject*, FXSelector sel, void* ptr) {
    flags &= ~FLAG_TIP;
    if (!isEnabled()) return 0;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    grab();
    // A target that handles the press ends it here, so no drag starts. Focus and grab have been
    // done by then, and the release undoes the grab.
    if (target && target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr)) return 1;
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (event->click_count == 1) {
        // Painting that is still due is done before an outline is drawn, as later painting over
        // the outline would spoil its removal.
        repaint();
        mode = where(event->win_x, event->win_y);
        newx = xpos;
        newy = ypos;
        newwidth = width;
        newheight = height;
        const FXint x = event->win_x, y = event->win_y;
        // The offsets hold the distance from the pointer to the edge it took hold of, so that the
        // edge does not jump to the pointer. For a move they are the pointer's place in the child.
        xoff = yoff = 0;
        if (mode == MDI_ZONE_MOVE) {
            xoff = x;
            yoff = y;
        } else if (mode != MDI_ZONE_NONE) {
            if (mode & MDI_ZONE_TOP) yoff = y;
            if (mode & MDI_ZONE_BOTTOM) yoff = y - height;
            if (mode & MDI_ZONE_LEFT) xoff = x;
            if (mode & MDI_ZONE_RIGHT) xoff = x - width;
            // A resize shows its outline at once; a move waits for the first real movement.
            drawRubberBox(newx, newy, newwidth, newheight);
            mode |= kOutlineDrawn;
        }
        flags |= FLAG_PRESSED;
    }
    return 1;
}

FXint FXMDIChild::onLeftBtnRelease(FXObject*, FXSelector sel, void* ptr) {
    if (!isEnabled()) return 0;
    // Grab and pressed flag are cleared before the target is asked, so a target that handles the
    // release can't leave the child in a drag.
    ungrab();
    flags &= ~FLAG_PRESSED;
    if (target && target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr)) return 1;
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (event->click_count == 1) {
        if (mode != MDI_ZONE_NONE) {
            if (mode & kOutlineDrawn) drawRubberBox(newx, newy, newwidth, newheight);
            // The outline becomes the window's rectangle here. A plain click on the title is left
            // out, while a resize zone applies its rectangle, changed or not.
            if ((mode & 0x0F) != MDI_ZONE_MOVE || event->moved) position(newx, newy, newwidth, newheight);
            mode = 0;
            recalc();
        }
    } else if (event->click_count == 2) {
        // A double click maximizes a normal child and restores one in any other state. The press
        // of the second click sets no zone, so no drag is mixed in.
        if (!(options & MDI_MINIMIZED) && !isMaximizedAny()) {
            animateRectangles(xpos, ypos, width, height, 0, 0, client()->getWidth(), client()->getHeight());
            maximize(TRUE);
        } else {
            animateRectangles(xpos, ypos, width, height, normalPosX, normalPosY, normalWidth, normalHeight);
            restore(TRUE);
        }
    }
    return 1;
}

FXint FXMDIChild::onMiddleBtnPress(FXObject*, FXSelector sel, void* ptr) {
    flags &= ~FLAG_TIP;
    if (!isEnabled()) return 0;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    grab();
    // The target is told but its answer is not used; the child itself does nothing with this
    // button beyond focus and grab.
    if (target) target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr);
    return 1;
}

FXint FXMDIChild::onMiddleBtnRelease(FXObject*, FXSelector sel, void* ptr) {
    if (!isEnabled()) return 0;
    ungrab();
    if (target) target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr);
    return 1;
}

FXint FXMDIChild::onRightBtnPress(FXObject*, FXSelector sel, void* ptr) {
    flags &= ~FLAG_TIP;
    if (!isEnabled()) return 0;
    grab();
    if (target && target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr)) return 1;
    // When the target does not take the press, the child goes behind its siblings. The focus is
    // not moved, in contrast to the other two buttons.
    if (!(options & MDI_TOPWINDOW)) lower();
    return 1;
}

FXint FXMDIChild::onRightBtnRelease(FXObject*, FXSelector sel, void* ptr) {
    if (!isEnabled()) return 0;
    ungrab();
    if (target) target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr);
    return 1;
}

// The answer decides whether onCmdClose() goes on: a target that returns 0 keeps the window open,
// and without a target closing is allowed.
FXint FXMDIChild::onClose(FXObject*, FXSelector, void*) {
    if (target) return target->handle(this, FXSEL(SEL_CLOSE, message), NULL);
    return 1;
}

// Gives the same kind of answer as onClose(), under a message type of its own, so a target can
// tell the two apart.
FXint FXMDIChild::onCloseAll(FXObject*, FXSelector, void*) {
    if (target) return target->handle(this, FXSEL(SEL_CLOSEALL, message), NULL);
    return 1;
}

FXint FXMDIChild::onDelete(FXObject*, FXSelector, void* ptr) {
    FXMDIClient* c = client();
    // Another child gets the focus while this one still exists, looked for first with TRUE and
    // then with FALSE. If there is none, the client gets NULL as its changed child.
    FXMDIChild* other = c->nextAcceptedChild(this, TRUE);
    if (!other) other = c->nextAcceptedChild(this, FALSE);
    if (other)
        other->handle(this, FXSEL(SEL_FOCUS_SELF, 0), NULL);
    else
        c->handle(this, FXSEL(SEL_CHANGED, 0), NULL);
    if (target) target->handle(this, FXSEL(SEL_DELETE, message), NULL);
    destroy();
    // A non-null ptr leaves the object to the sender, with its window destroyed. Otherwise it is
    // gone after this line, so neither this method nor its callers may touch a member afterwards.
    if (!ptr) delete this;
    return 1;
}

// A second selection does nothing, so the target hears once for each change. It is told before
// FLAG_ACTIVE is set and so still sees the child as inactive.
FXint FXMDIChild::onSelected(FXObject*, FXSelector, void* ptr) {
    if (flags & FLAG_ACTIVE) return 1;
    if (target) target->handle(this, FXSEL(SEL_SELECTED, message), ptr);
    windowbtn->setBackColor(hasFocus() ? titleBackColor : shadowColor);
    flags |= FLAG_ACTIVE;
    recalc();
    update();
    return 1;
}

FXint FXMDIChild::onDeselected(FXObject*, FXSelector, void* ptr) {
    if (!(flags & FLAG_ACTIVE)) return 1;
    if (target) target->handle(this, FXSEL(SEL_DESELECTED, message), ptr);
    // The button goes back to the child's background, not to the shadow colour that an active
    // child without focus has.
    windowbtn->setBackColor(backColor);
    flags &= ~FLAG_ACTIVE;
    recalc();
    update();
    return 1;
}

// Passes the type on with the child's own message number. Without a target the answer is 0.
FXint FXMDIChild::onNotify(FXObject*, FXSelector sel, void* ptr) {
    return target && target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr);
}

// Tries the content itself first, then, if it is composite, lets it find a window inside to take
// the focus. The base class has its turn when both fail.
FXint FXMDIChild::onFocusSelf(FXObject* sender, FXSelector sel, void* ptr) {
    FXWindow* content = contentWindow();
    if (content) {
        if (content->isEnabled() && content->canFocus()) {
            content->setFocus();
            return 1;
        }
        if (content->isComposite() && content->handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr)) return 1;
    }
    return FXComposite::onFocusSelf(sender, sel, ptr);
}

FXint FXMDIChild::onCmdMaximize(FXObject*, FXSelector, void*) {
    // The animation comes first because maximize() overwrites the rectangle it starts from.
    animateRectangles(xpos, ypos, width, height, 0, 0, client()->getWidth(), client()->getHeight());
    maximize(TRUE);
    return 1;
}

FXint FXMDIChild::onCmdMinimize(FXObject*, FXSelector, void*) {
    animateRectangles(xpos, ypos, width, height, iconPosX, iconPosY, getDefaultWidth(), getDefaultHeight());
    minimize(TRUE);
    return 1;
}

FXint FXMDIChild::onCmdRestore(FXObject*, FXSelector, void*) {
    animateRectangles(xpos, ypos, width, height, normalPosX, normalPosY, normalWidth, normalHeight);
    restore(TRUE);
    return 1;
}

// Asks first and deletes after a yes. The object may be gone once ID_DELETE has been handled, so
// nothing but the return follows.
FXint FXMDIChild::onCmdClose(FXObject*, FXSelector, void*) {
    if (handle(this, FXSEL(SEL_CLOSE, 0), NULL)) {
        handle(this, FXSEL(SEL_COMMAND, ID_DELETE), NULL);
        return 1;
    }
    return 0;
}

FXint FXMDIChild::onCmdDelete(FXObject*, FXSelector, void*) {
    // Shrinks towards the middle: a child of 200 x 100 at (50, 50) ends at (150, 100) with no
    // size.
    animateRectangles(xpos, ypos, width, height, xpos + width / 2, ypos + height / 2, 0, 0);
    // The NULL data makes onDelete() free the object as well as its window.
    handle(this, FXSEL(SEL_DELETE, 0), NULL);
    return 1;
}

FXint FXMDIChild::onCmdSetStringValue(FXObject*, FXSelector, void* ptr) {
    if (!ptr) fxerror("%s::onCmdSetStringValue: NULL pointer.\n", getClassName());
    // ptr must point to an FXWString, since the cast can't check it.
    setTitle(*static_cast<const FXWString*>(ptr));
    return 1;
}

FXint FXMDIChild::onCmdQueryMenu(FXObject* sender, FXSelector, void* ptr) {
    // The menu belongs to the menu button, so the request to post it is handed there.
    windowbtn->handle(sender, FXSEL(SEL_COMMAND, ID_POST), ptr);
    return 1;
}

// Like the update handlers below, answers a menu entry or button that asks for its state by
// sending it a command back. This one is enabled when maximizing is allowed and not yet done.
FXint FXMDIChild::onUpdMaximize(FXObject* sender, FXSelector, void*) {
    const FXbool on = (options & DECOR_MAXIMIZE) && !isMaximizedAny();
    sendTo(static_cast<FXWindow*>(sender), this, on ? ID_ENABLE : ID_DISABLE);
    return 1;
}

FXint FXMDIChild::onUpdMinimize(FXObject* sender, FXSelector, void*) {
    // A top maximized child leaves the sender enabled even without DECOR_MINIMIZE, since the last
    // test overrides the first two.
    const FXbool off = (!(options & DECOR_MINIMIZE) || (options & MDI_MINIMIZED)) && !(options & MDI_TOPMAXIMIZED);
    sendTo(static_cast<FXWindow*>(sender), this, off ? ID_DISABLE : ID_ENABLE);
    return 1;
}

FXint FXMDIChild::onUpdRestore(FXObject* sender, FXSelector, void*) {
    // Restoring makes sense just while one of the three other states is set.
    const FXbool off = !(options & (MDI_MINIMIZED | MDI_MAXIMIZED | MDI_TOPMAXIMIZED));
    sendTo(static_cast<FXWindow*>(sender), this, off ? ID_DISABLE : ID_ENABLE);
    return 1;
}

FXint FXMDIChild::onUpdClose(FXObject* sender, FXSelector, void*) {
    sendTo(static_cast<FXWindow*>(sender), this, (options & DECOR_CLOSE) ? ID_ENABLE : ID_DISABLE);
    return 1;
}

FXint FXMDIChild::onUpdWindow(FXObject* sender, FXSelector, void*) {
    sendTo(static_cast<FXWindow*>(sender), this, (options & DECOR_MENU) ? ID_ENABLE : ID_DISABLE);
    return 1;
}

// For a button outside the child that stands in for its own menu button, which is hidden under
// MDI_MAXIMIZED. It shows while the child is maximized and takes over its menu and icon.
FXint FXMDIChild::onUpdMenuWindow(FXObject* sender, FXSelector, void*) {
    FXWindow* w = static_cast<FXWindow*>(sender);
    if (isMaximizedAny()) {
        sendTo(w, this, ID_ENABLE);
        sendTo(w, this, ID_SHOW);
        // A sender of another class is still shown or hidden, but gets no menu or icon.
        if (FXMenuButton* button = dynamic_cast<FXMenuButton*>(w)) {
            button->setMenu(getWindowMenu());
            button->setIcon(getWindowIcon());
        }
    } else {
        sendTo(w, this, ID_HIDE);
    }
    return 1;
}

FXint FXMDIChild::onUpdMenuButton(FXObject* sender, FXSelector, void*) {
    FXWindow* w = static_cast<FXWindow*>(sender);
    if (isMaximizedAny()) {
        sendTo(w, this, ID_ENABLE);
        sendTo(w, this, ID_SHOW);
    } else {
        sendTo(w, this, ID_HIDE);
    }
    return 1;
}

// The order is the format: load() must read the same members in the same order. List links, drag
// numbers and mode are not written.
void FXMDIChild::save(FXStream& store) const {
    FXComposite::save(store);
    store << title;
    store << windowbtn << minimizebtn << restorebtn << maximizebtn << deletebtn << font;
    store << baseColor << hiliteColor << shadowColor << borderColor << titleColor << titleBackColor;
    store << iconPosX << iconPosY << iconWidth << iconHeight;
    store << normalPosX << normalPosY << normalWidth << normalHeight;
    store << border;
}

void FXMDIChild::load(FXStream& store) {
    FXComposite::load(store);
    store >> title;
    // Replaces the marks that the default constructor left in the button and font pointers.
    store >> windowbtn >> minimizebtn >> restorebtn >> maximizebtn >> deletebtn >> font;
    store >> baseColor >> hiliteColor >> shadowColor >> borderColor >> titleColor >> titleBackColor;
    store >> iconPosX >> iconPosY >> iconWidth >> iconHeight;
    store >> normalPosX >> normalPosY >> normalWidth >> normalHeight;
    store >> border;
}

FXMDIChild::~FXMDIChild() {
    // If the client is itself being destroyed and already down to its base class, the cast gives
    // NULL and its list is left alone.
    FXMDIClient* c = dynamic_cast<FXMDIClient*>(getParent());
    if (c && c != invalidPtr<FXMDIClient>() && next != invalidPtr<FXMDIChild>()) {
        // Joins the neighbours, or moves the client's first or last pointer when there is no
        // neighbour on that side. Taking B from A, B, C leaves A and C linked; taking a lone child
        // leaves both ends NULL.
        if (prev)
            prev->next = next;
        else if (c->mdifirst == this)
            c->mdifirst = next;
        if (next)
            next->prev = prev;
        else if (c->mdilast == this)
            c->mdilast = prev;
        // Keeps the client from holding a pointer to a child that no longer exists.
        if (c->active == this) c->active = NULL;
    }
    // The pointers are marked and not deleted here; the buttons are child windows, and the font
    // may be the application's own, shared with others.
    windowbtn = invalidPtr<FXMDIWindowButton>();
    minimizebtn = invalidPtr<FXMDIMinimizeButton>();
    restorebtn = invalidPtr<FXMDIRestoreButton>();
    maximizebtn = invalidPtr<FXMDIMaximizeButton>();
    deletebtn = invalidPtr<FXMDIDeleteButton>();
    font = invalidPtr<FXFont>();
}

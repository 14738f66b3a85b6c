/*
 * Keeps, measures and paints a menu entry's label, icon and hot key, and is the base on which the
 * cascade and command entries build. The text passed in is split at its tabs, and the hot-key mark
 * is taken out of the label but remembered as an offset, so that painting can underline the right
 * character. Setters store a value, call recalc() if the size may change, and update() to repaint.
 * FLAG_ACTIVE and FLAG_UPDATE are switched in opposite directions by setActive(), and drawLabel()
 * picks its colours from FLAG_ACTIVE and the enabled state.
 */
#include "toolkit/FXMenuCaption.h"

#include <algorithm>

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxkeys.h"
#include "toolkit/fxmessages.h"

FXDEFMAP(FXMenuCaption) FXMenuCaptionMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, FXMenuCaption::onUpdate),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_HELP, FXMenuCaption::onQueryHelp),
    FXMAPFUNC(SEL_COMMAND, ID_SETSTRINGVALUE, FXMenuCaption::onCmdSetStringValue),
    FXMAPFUNC(SEL_COMMAND, FXMenuCaption::ID_GETSTRINGVALUE, FXMenuCaption::onCmdGetStringValue),
};

FXIMPLEMENT(FXMenuCaption, FXWindow, FXMenuCaptionMap, ARRAYNUMBER(FXMenuCaptionMap))

namespace {

constexpr FXint LABEL_LEAD = 22;  // room left of the label for marks and icons
constexpr FXint ICON_GAP = 5;

FXWString entryLabel(const FXWString& text) { return fxstriphotkey(text, 0, u'\t', u'&'); }

// Position of the marked character in the label, -1 when none.
FXint entryHotOffset(const FXWString& text) {
    const FXint mark = fxfindhotkey(text);
    if (mark < 0) return -1;
    FXint removed = 0;
    // Each single mark and each doubled one loses one unit.
    for (FXint i = 0; i < mark; ++i)
        if (text.charAt(i) == u'&') {
            ++removed;
            // Steps over the second half of a doubled mark, which stays in the label as a plain
            // '&'.
            if (text.charAt(i + 1) == u'&') ++i;
        }
    // For "A&&B&C" the doubled mark counts once, and the result is 3, the place of C in the label
    // "A&BC".
    return mark - removed;
}

}  // namespace

// For an object that load() is about to fill: icon and font hold invalid pointers until then, so
// nothing that uses them may run before it.
FXMenuCaption::FXMenuCaption()
    : icon(fxInvalidPointer<FXIcon>()),
      font(fxInvalidPointer<FXFont>()),
      hotoff(-1),
      hotkey(0),
      textColor(0),
      selbackColor(0),
      seltextColor(0),
      hiliteColor(0),
      shadowColor(0),
      acckey(0) {
    flags |= FLAG_SHOWN;
}

FXMenuCaption::FXMenuCaption(FXComposite* p, const FXWString& text, FXIcon* ic, FXuint opts)
    : FXWindow(p, opts, 0, 0, 0, 0),
      label(entryLabel(text)),
      help(text.section(2, u'\t')),
      icon(ic),
      font(getApp()->getNormalFont()),
      hotoff(entryHotOffset(text)),
      hotkey(fxparsehotkey(text)),
      textColor(getApp()->getForeColor()),
      selbackColor(getApp()->getSelbackColor()),
      seltextColor(getApp()->getSelforeColor()),
      hiliteColor(getApp()->getHiliteColor()),
      shadowColor(getApp()->getShadowColor()),
      acckey(0) {
    flags |= FLAG_SHOWN;
    // A hot key of 0 means the text has no mark, and nothing is registered.
    if (hotkey) addHotKey(hotkey);
    backColor = p->getBackColor();
}

// The font must not be null here, while the icon may be.
void FXMenuCaption::create() {
    FXWindow::create();
    font->create();
    if (icon) icon->create();
}

void FXMenuCaption::detach() {
    FXWindow::detach();
    font->detach();
    if (icon) icon->detach();
}

// A 16 wide icon gives max(22, 21) = 22, so labels line up with those of entries without icons; a
// 24 wide one pushes the label to 29.
FXint FXMenuCaption::labelX() const { return icon ? std::max(LABEL_LEAD, icon->getWidth() + ICON_GAP) : LABEL_LEAD; }

// Centres the font's line in the entry: with height 20, font height 13 and ascent 10 the baseline
// is 10 + 3 = 13.
FXint FXMenuCaption::baseline() const { return font->getFontAscent() + (height - font->getFontHeight()) / 2; }

// The 16 is the right margin that drawLabel() leaves after the accelerator. With a label of 40, an
// accelerator of 30 and no icon the width is 40 + 22 + 16 + 35 = 113: the label ends at 62 and the
// accelerator starts at 113 - 30 - 16 = 67, which leaves the gap of 5.
FXint FXMenuCaption::getDefaultWidth() {
    const FXint tw = label.isEmpty() ? 0 : font->getTextWidth(label);
    FXint aw = accel.isEmpty() ? 0 : font->getTextWidth(accel);
    if (aw && tw) aw += ICON_GAP;
    const FXint iw = icon ? icon->getWidth() + ICON_GAP : 0;
    return tw + std::max(iw, LABEL_LEAD) + 16 + aw;
}

// The taller of text and icon decides, each with 5 to spare; an entry with neither gets height 0.
FXint FXMenuCaption::getDefaultHeight(FXint) {
    FXint h = (label.isEmpty() && accel.isEmpty()) ? 0 : font->getFontHeight() + 5;
    if (icon) h = std::max(h, icon->getHeight() + 5);
    return h;
}

void FXMenuCaption::drawLabel(FXDCWindow& dc, FXint x, FXint y) {
    if (label.isEmpty()) return;
    dc.setTextFont(font);
    const FXbool active = (flags & FLAG_ACTIVE) != 0;
    if (!isEnabled()) {
        // The light copy one pixel down and right gives disabled text its engraved look. It has to
        // be drawn first, so that the shadow-coloured text lies on top, and it is left out on the
        // highlight.
        if (!active) {
            dc.setForeground(hiliteColor);
            dc.drawText(x + 1, y + 1, label.getBuffer(), FXuint(label.length()));
        }
        dc.setForeground(shadowColor);
    } else {
        dc.setForeground(active ? seltextColor : textColor);
    }
    dc.drawText(x, y, label.getBuffer(), FXuint(label.length()));
    // The accelerator and the underline below use the foreground colour left by the label.
    if (!accel.isEmpty()) {
        const FXint aw = font->getTextWidth(accel);
        dc.drawText(width - aw - 16, y, accel.getBuffer(), FXuint(accel.length()));
    }
    // The offset is checked against the label's length, since the underline reads the character at
    // that place.
    if (hotoff >= 0 && hotoff < label.length()) {
        const FXint before = font->getTextWidth(label.getBuffer(), FXuint(hotoff));
        const FXint w = font->getTextWidth(label.getBuffer() + hotoff, 1);
        dc.fillRectangle(x + before, y + 1, w, 1);
    }
}

FXint FXMenuCaption::paint(FXDCWindow& dc, FXRectangle& rect) {
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    if (icon) dc.drawIcon(icon, 3, (height - icon->getHeight()) / 2);
    drawLabel(dc, labelX(), baseline());
    return 1;
}

void FXMenuCaption::enable() {
    // Without a change of state there is no repaint, so repeated calls from update handlers cost
    // little.
    if (flags & FLAG_ENABLED) return;
    FXWindow::enable();
    update();
}

void FXMenuCaption::disable() {
    if (!(flags & FLAG_ENABLED)) return;
    FXWindow::disable();
    update();
}

void FXMenuCaption::setActive(FXbool active) {
    if (active) {
        flags |= FLAG_ACTIVE;
        flags &= ~FLAG_UPDATE;
    } else {
        flags &= ~FLAG_ACTIVE;
        flags |= FLAG_UPDATE;
    }
    update();
}

// Takes over the label and its hot key only; the help and accelerator fields keep their values.
void FXMenuCaption::setText(const FXWString& text) {
    const FXWString lbl = entryLabel(text);
    if (lbl == label) return;
    // The old key has to be removed before hotkey is overwritten, or its registration could no
    // longer be found.
    remHotKey(hotkey);
    hotkey = fxparsehotkey(text);
    hotoff = entryHotOffset(text);
    if (hotkey) addHotKey(hotkey);
    label = lbl;
    recalc();
    update();
}

// The icon stays the caller's: it is neither created here nor deleted in the destructor.
void FXMenuCaption::setIcon(FXIcon* ic) {
    if (icon == ic) return;
    icon = ic;
    recalc();
    update();
}

void FXMenuCaption::setFont(FXFont* fnt) {
    if (!fnt) fxerror("%s::setFont: NULL font specified.\n", getClassName());
    if (font == fnt) return;
    font = fnt;
    recalc();
    update();
}

namespace {
// The field is a reference to the entry's own member, so the setters below share one test for
// change and one repaint.
void setColour(FXMenuCaption* w, FXColor& field, FXColor clr) {
    if (field == clr) return;
    field = clr;
    w->update();
}
}  // namespace

void FXMenuCaption::setTextColor(FXColor clr) { setColour(this, textColor, clr); }
void FXMenuCaption::setSelBackColor(FXColor clr) { setColour(this, selbackColor, clr); }
void FXMenuCaption::setSelTextColor(FXColor clr) { setColour(this, seltextColor, clr); }
void FXMenuCaption::setHiliteColor(FXColor clr) { setColour(this, hiliteColor, clr); }
void FXMenuCaption::setShadowColor(FXColor clr) { setColour(this, shadowColor, clr); }

FXint FXMenuCaption::onUpdate(FXObject* sender, FXSelector sel, void* ptr) {
    if (!FXWindow::onUpdate(sender, sel, ptr)) {
        // The shown() test keeps recalc() from running again on each update pass while the entry
        // is already hidden. Nothing in this handler shows or enables the entry again; that is
        // left to the target when it answers.
        if ((options & MENU_AUTOHIDE) && shown()) {
            hide();
            recalc();
        }
        if (options & MENU_AUTOGRAY) disable();
    }
    return 1;
}

FXint FXMenuCaption::onQueryHelp(FXObject* sender, FXSelector, void*) {
    if (help.isEmpty() || !(flags & FLAG_HELP)) return 0;
    // The sender receives the address of the help member itself, so it must not keep the pointer
    // beyond the call.
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &help);
    return 1;
}

FXint FXMenuCaption::onCmdSetStringValue(FXObject*, FXSelector, void* ptr) {
    if (!ptr) fxerror("%s::onCmdSetStringValue: NULL pointer.\n", getClassName());
    // The string goes through setText(), so a '&' in it sets the hot key.
    setText(*static_cast<FXWString*>(ptr));
    return 1;
}

// Hands out the stripped label, without the hot-key mark, accelerator or help text.
FXint FXMenuCaption::onCmdGetStringValue(FXObject*, FXSelector, void* ptr) {
    if (!ptr) fxerror("%s::onCmdGetStringValue: NULL pointer.\n", getClassName());
    *static_cast<FXWString*>(ptr) = label;
    return 1;
}

// load() must read in exactly this order. The accelerator fields are not written here but by
// FXMenuCommand, which fills them.
void FXMenuCaption::save(FXStream& store) const {
    FXWindow::save(store);
    store << label << help;
    store.saveObject(icon);
    store.saveObject(font);
    store << hotoff << hotkey << textColor << selbackColor << seltextColor << hiliteColor << shadowColor;
}

void FXMenuCaption::load(FXStream& store) {
    FXWindow::load(store);
    store >> label >> help;
    FXObject* object = NULL;
    // The casts trust the stream's order, icon first and then font; nothing checks the type.
    store.loadObject(object);
    icon = static_cast<FXIcon*>(object);
    store.loadObject(object);
    font = static_cast<FXFont*>(object);
    store >> hotoff >> hotkey >> textColor >> selbackColor >> seltextColor >> hiliteColor >> shadowColor;
}

// Only the hot key is given back; the icon and font are not owned and are merely marked invalid.
FXMenuCaption::~FXMenuCaption() {
    remHotKey(hotkey);
    icon = fxInvalidPointer<FXIcon>();
    font = fxInvalidPointer<FXFont>();
}

/*
 * Packs children beneath an optional title and draws a frame whose top edge meets the title's
 * middle. The height from titleHeight drives layout, default size and painting alike, and 0 stands
 * for no title, which leaves the plain packer behaviour. Changes to text or font alter that height
 * or the width, so they recalculate as well as repaint; colour and title position only repaint.
 */
#include "toolkit/fox/FXGroupBox.h"

#include <algorithm>

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxmessages.h"

FXDEFMAP(FXGroupBox) FXGroupBoxMap[] = {
    FXMAPFUNC(SEL_UNCHECK_OTHER, 0, FXGroupBox::onUncheckOther),
};

FXIMPLEMENT(FXGroupBox, FXPacker, FXGroupBoxMap, ARRAYNUMBER(FXGroupBoxMap))

FXGroupBox::FXGroupBox() : font(fxInvalidPointer<FXFont>()), textColor(0) {}

FXGroupBox::FXGroupBox(FXComposite* p, const FXWString& text, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                       FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXPacker(p, opts, x, y, w, h, pl, pr, pt, pb, hs, vs),
      label(text),
      font(getApp()->getNormalFont()),
      textColor(getApp()->getForeColor()) {}

void FXGroupBox::create() {
    FXPacker::create();
    font->create();
}

void FXGroupBox::detach() {
    FXPacker::detach();
    font->detach();
}

FXint FXGroupBox::titleHeight() const { return label.isEmpty() ? 0 : font->getFontHeight(); }

// The right flag wins if both are set. For a 200 pixel box and a 40 pixel title the text starts at
// 152 on the right, 80 in the centre and 8 on the left.
FXint FXGroupBox::titleX() const {
    const FXint tw = font->getTextWidth(label);
    if (options & GROUPBOX_TITLE_RIGHT) return width - 8 - tw;
    if (options & GROUPBOX_TITLE_CENTER) return (width - tw) / 2;
    return 8;
}

void FXGroupBox::layout() {
    // The children go below the title: the packer's layout with the top
    // pad grown by what the title takes beyond the border.
    const FXint th = titleHeight();
    // A title 14 high over a border of 2 adds 12, since the border already covers the rest; a
    // title lower than the border adds nothing.
    const FXint extra = th ? std::max(th - border, 0) : 0;
    padtop += extra;
    FXPacker::layout();
    // Put back at once: getDefaultHeight adds the same amount itself and would otherwise count it
    // twice.
    padtop -= extra;
}

FXint FXGroupBox::getDefaultWidth() {
    const FXint w = FXPacker::getDefaultWidth();
    if (label.isEmpty()) return w;
    // The 16 is the 8 pixel inset of titleX on both sides.
    return std::max(w, font->getTextWidth(label) + 16);
}

FXint FXGroupBox::getDefaultHeight(FXint width) {
    const FXint th = titleHeight();
    return FXPacker::getDefaultHeight(width) + (th ? std::max(th - border, 0) : 0);
}

FXint FXGroupBox::paint(FXDCWindow& dc, FXRectangle& rect) {
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    const FXint th = titleHeight();
    // The frame's top edge runs through the middle of the title line.
    const FXint yy = th / 2;
    if ((options & FRAME_MASK) == FRAME_LINE)
        drawChamferedRectangle(dc, 0, yy, width, height - yy, border);
    else
        drawFrame(dc, 0, yy, width, height - yy);
    if (th) {
        const FXint tx = titleX();
        const FXint tw = font->getTextWidth(label);
        dc.setForeground(backColor);
        // Blanks the frame line behind the text with 2 pixels to spare on each side, so it must
        // come after the frame and before the text. Nothing of the frame lies above yy.
        dc.fillRectangle(tx - 2, yy, tw + 4, th - yy);
        dc.setTextFont(font);
        dc.setForeground(textColor);
        dc.drawText(tx, font->getFontAscent(), label.getBuffer(), FXuint(label.length()));
    }
    return 1;
}

void FXGroupBox::setText(const FXWString& text) {
    if (text == label) return;
    label = text;
    recalc();
    update();
}

void FXGroupBox::setFont(FXFont* fnt) {
    if (!fnt) fxerror("%s::setFont: NULL font specified.\n", getClassName());
    if (font == fnt) return;
    font = fnt;
    recalc();
    update();
}

void FXGroupBox::setTextColor(FXColor clr) {
    if (textColor == clr) return;
    textColor = clr;
    update();
}

void FXGroupBox::setGroupBoxStyle(FXuint style) {
    const FXuint mask = GROUPBOX_TITLE_CENTER | GROUPBOX_TITLE_RIGHT;
    // Only the two title bits are taken from style; the other options stay.
    const FXuint opts = (options & ~mask) | (style & mask);
    if (opts == options) return;
    options = opts;
    update();
}

FXint FXGroupBox::onUncheckOther(FXObject* sender, FXSelector, void* ptr) {
    for (FXWindow* c = first; c; c = c->getNext())
        if (c != sender) c->handle(sender, FXSEL(SEL_UNCHECK_RADIO, 0), ptr);
    return 1;
}

void FXGroupBox::save(FXStream& store) const {
    FXPacker::save(store);
    store << label;
    // The font goes out as an object between label and colour, and load reads it back at the same
    // place.
    store.saveObject(font);
    store << textColor;
}

void FXGroupBox::load(FXStream& store) {
    FXPacker::load(store);
    store >> label;
    FXObject* object = NULL;
    store.loadObject(object);
    font = static_cast<FXFont*>(object);
    store >> textColor;
}

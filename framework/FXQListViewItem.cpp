/*
 * Draws a row as one cell per header column and supplies the row's height and ordering. draw picks
 * the row's colours and clips each cell, drawCell paints it, and layoutCell computes where icon
 * and text go from what the getCellText and getCellIcon hooks return. The view also calls
 * layoutCell to size columns and place its tooltip, so a change of geometry there affects drawing,
 * widths and tips together.
 */
#include "framework/FXQListViewItem.h"

#include <algorithm>

#include "framework/FXQHeader.h"
#include "toolkit/FXDC.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/fxcolors.h"

FXIMPLEMENT(FXQListViewItem, FXListItem, NULL, 0)

namespace {
constexpr FXint CELL_SPACING = 4;  // each side of a cell within its column
constexpr FXuint ICON_OPAQUE_BIT = 0x10;
}  // namespace

FXQListViewItem::FXQListViewItem() : header(NULL), background(LIST_COLOR), textColor(LIST_COLOR) {}

FXQListViewItem::FXQListViewItem(const FXWString& text, FXIcon* ic, void* ptr, FXQHeader* hdr)
    : FXListItem(text, ic, ptr), header(hdr), background(LIST_COLOR), textColor(LIST_COLOR) {}

// By default the same label appears in every column; a derived row uses the id to tell them apart.
FXbool FXQListViewItem::getCellText(FXint, FXWString& text, FXint) {
    text = label;
    return !label.isEmpty();
}

FXbool FXQListViewItem::getCellTip(FXint, FXWString&) { return FALSE; }

FXbool FXQListViewItem::getCellIcon(FXint, FXIcon*& ic) {
    ic = icon;
    return icon != NULL;
}

FXint FXQListViewItem::compare(FXQListViewItem* other, FXint) {
    const FXint c = ::compare(label, other->label);
    // Reduced to the sign because the view's sort tests the result for equality with the column's
    // order.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

FXint FXQListViewItem::getHeight(const FXList* list) const {
    if (!header) return 0;
    // The cell hooks are not const, though measuring is.
    FXQListViewItem* self = const_cast<FXQListViewItem*>(this);
    const FXint fh = list->getFont()->getFontHeight();
    FXint m = 0;
    FXint h = fh;
    for (FXint i = 0; i < header->getNumItems(); i++) {
        const FXQColumnDescription* col = header->getColumn(i);
        if (!col) continue;
        FXIcon* ic = NULL;
        if (self->getCellIcon(col->id, ic) && ic) h = std::max(h, ic->getHeight());
        m = std::max(m, h);
        // The first column with its icon above the text ends the walk: font height 14 and icon
        // height 16 give 14 + 4 + 16 = 34, where side by side the row would be 16 high.
        if (col->flags & COLUMN_ICON_ABOVE) return fh + 4 + m;
    }
    return m;
}

void FXQListViewItem::layoutCell(FXQCellLayout& out, const FXQColumnDescription& col, const FXList* list, FXint x,
                                 FXint y, FXint w, FXint h) {
    const FXFont* font = list->getFont();
    const FXuint f = col.flags;
    out = FXQCellLayout();
    out.textX = x;
    out.textY = y;
    out.textRoom = w;
    FXWString text;
    if (getCellText(col.id, text, w)) out.textHeight = font->getFontHeight();
    FXIcon* ic = NULL;
    FXint iw = 0;
    if (getCellIcon(col.id, ic) && ic) {
        out.icon = ic;
        iw = ic->getWidth();
        const FXint ih = ic->getHeight();
        if (f & COLUMN_ICON_CENTER)
            out.iconX = x + (w - iw) / 2;
        else if (f & COLUMN_ICON_RIGHT)
            out.iconX = x + w - iw;
        else {
            out.iconX = x;
            // A 16 wide icon on the left starts the text at x + 20 and, further down, leaves it 80
            // of 100 pixels.
            out.textX = x + iw + 4;
        }
        if (!(f & COLUMN_ICON_ABOVE)) {
            out.iconY = y + (h - ih) / 2;
            out.textY = y + (h - out.textHeight) / 2;
            out.textRoom -= iw + 4;
        } else {
            // Icon and text are centred as one block: with h 40, an icon 16 high and text 14 high,
            // the icon starts at y + 5 and the text at y + 21. The text's x is reset below because
            // the icon no longer stands beside it.
            const FXint t = y + (h - ih - out.textHeight) / 2;
            out.iconY = t;
            out.textY = t + ih;
            out.textX = x;
        }
    } else {
        out.textY = y + (h - out.textHeight) / 2;
    }
    if (f & COLUMN_TEXT_CENTER) out.textRoom = w;
    FXint tw = 0;
    if (!text.isEmpty()) {
        tw = font->getTextWidth(text);
        // Alignment is applied just to a text that fits; a longer one starts at the left of its
        // room. Right-aligned text 30 wide in a room of 80 moves by 50.
        if (tw < out.textRoom) {
            if (f & COLUMN_TEXT_CENTER) out.textX += (out.textRoom - tw) / 2;
            if (f & COLUMN_TEXT_RIGHT) out.textX += out.textRoom - tw;
            out.text = text;
        } else if (!(f & COLUMN_NO_ELLIPSIS)) {
            // A text exactly as wide as its room is shortened too.
            FXint room = tw > out.textRoom ? out.textRoom : out.textRoom - 1;
            out.text = fxtruncatetext(text, font, room, TRUE);
            out.shortened = TRUE;
        } else {
            // The text stays whole and shortened stays FALSE; the clip set by draw cuts it off.
            out.text = text;
        }
    }
    // Side by side the widths add up, otherwise the wider one counts: icon 16 and text 50 need 70
    // or 50, plus 8 for the spacing. tw is the whole text's width, so shortening does not affect
    // the result.
    if (!(f & (COLUMN_ICON_CENTER | COLUMN_ICON_ABOVE)))
        out.neededWidth = out.icon ? iw + 4 + tw : tw;
    else
        out.neededWidth = std::max(iw, tw);
    out.neededWidth += 2 * CELL_SPACING;
}

// Expects the text colour as the DC's foreground and the cell's colour as its background, as draw
// sets them.
void FXQListViewItem::drawCell(const FXQColumnDescription& col, const FXList* list, FXDC& dc, FXint x, FXint y,
                               FXint w, FXint h) {
    FXQCellLayout cell;
    layoutCell(cell, col, list, x, y, w, h);
    const FXColor fore = dc.getForeground();
    // The cell's background first; icon and text go over it inside the clip
    // the row set for this cell.
    dc.setForeground(dc.getBackground());
    dc.fillRectangle(x, y, w, h);
    dc.setForeground(fore);
    if (cell.icon) {
        const FXuint opts = cell.icon->getOptions();
        // The bit is set for this one drawing and the old options are put back, so other uses of
        // the same icon object find them unchanged.
        if (!(opts & ICON_OPAQUE_BIT)) cell.icon->setOptions(opts | ICON_OPAQUE_BIT);
        dc.drawIcon(cell.icon, cell.iconX, cell.iconY);
        if (!(opts & ICON_OPAQUE_BIT)) cell.icon->setOptions(opts);
    }
    if (!cell.text.isEmpty()) {
        const FXFont* font = list->getFont();
        // Text is drawn from its baseline, hence the ascent added to the top.
        dc.drawImageText(cell.textX, cell.textY + font->getFontAscent(), cell.text.getBuffer(),
                         FXuint(cell.text.length()));
    }
}

void FXQListViewItem::draw(const FXList* list, FXDC& dc, FXint x, FXint y, FXint w, FXint h) {
    // LIST_COLOR is resolved at drawing time, so such rows follow later changes of the list's
    // colours. For the background selection wins; for the text, being disabled wins over
    // selection.
    const FXColor back = isSelected() ? list->getSelBackColor()
                                      : (background == LIST_COLOR ? list->getBackColor() : background);
    FXColor fore;
    if (!isEnabled())
        fore = makeShadowColor(list->getBackColor());
    else if (isSelected())
        fore = list->getSelTextColor();
    else
        fore = textColor == LIST_COLOR ? list->getTextColor() : textColor;
    dc.setTextFont(list->getFont());
    // The spacing at the column edges and the part right of the last column.
    dc.setForeground(back);
    dc.fillRectangle(x, y, w, h);
    if (header) {
        // cx advances by whole columns from the first spacing: with x 0 and a column of 100, the
        // first cell covers 4 to 96 and the next starts at 104.
        FXint cx = x + CELL_SPACING;
        for (FXint i = 0; i < header->getNumItems(); i++) {
            const FXint cw = header->getColumnWidth(i);
            const FXQColumnDescription* col = header->getColumn(i);
            if (cw <= 0 || !col) continue;
            const FXint inner = cw - 2 * CELL_SPACING;
            if (inner > 0) {
                dc.setClipRectangle(cx, y, inner, h);
                // Set again for every cell, since an overridden drawCell may leave other colours
                // behind.
                dc.setBackground(back);
                dc.setForeground(fore);
                drawCell(*col, list, dc, cx, y, inner, h);
                // Without this the focus frame below would be cut to the last cell.
                dc.clearClipRectangle();
            }
            cx += cw;
        }
    }
    if (hasFocus()) drawFocus(dc, x, y, w, h);
}

FXQListViewItem::~FXQListViewItem() { header = fxInvalidPointer<FXQHeader>(); }

FXQListViewItemId::~FXQListViewItemId() {}

FXbool FXQListViewItemId::equals(const FXQListViewItemId& other) const {
    // Kinds are compared too, so equal values from different identity classes do not match: kind 0
    // with value 5 differs from kind 1 with value 5.
    return other.kind() == kind() && other.value == value;
}

// The layout check (FXLayoutCheck.h).
#include "toolkit/FXLayoutCheck.h"

#include <algorithm>

#include "toolkit/FXFont.h"
#include "toolkit/FXFrame.h"
#include "toolkit/FXHeader.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXPacker.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTextField.h"
#include "toolkit/FXWindow.h"

namespace {

// Makes a text fit for a one-line finding: newlines and tabs become blanks, and a text of more
// than 40 bytes is cut to 37 and three dots, 40 again. The limit counts bytes of UTF-8, not
// characters.
std::string utf8(const FXWString& text) {
    std::string out;
    text.toUTF8String(out);
    for (char& c : out)
        if (c == '\n' || c == '\t') c = ' ';
    if (out.size() > 40) out = out.substr(0, 37) + "...";
    return out;
}

// The class and, for a window that shows one, its text.
std::string name(const FXWindow* w) {
    std::string n = w->getClassName();
    if (w->isMemberOf(&FXLabel::metaClass))
        n += " \"" + utf8(static_cast<const FXLabel*>(w)->getText()) + "\"";
    else if (w->isMemberOf(&FXTextField::metaClass))
        n += " \"" + utf8(static_cast<const FXTextField*>(w)->getText()) + "\"";
    return n;
}

// The window's place in its top window: the classes from the top down.
std::string path(const FXWindow* w) {
    std::string p = name(w);
    // The climb ends before the window that has no parent, so that one is not named, and otherwise
    // at the nearest shell, which is named first.
    for (const FXWindow* a = w->getParent(); a && a->getParent(); a = a->getParent()) {
        p = std::string(a->getClassName()) + " > " + p;
        if (a->isMemberOf(&FXShell::metaClass)) break;
    }
    return p;
}

std::string rect(FXint x, FXint y, FXint w, FXint h) {
    return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h);
}

// A scroll area keeps its corner among its children; the rest of them are
// the bars and content that is meant to reach past the viewport.
bool scrollArea(const FXWindow* w) {
    for (const FXWindow* c = w->getFirst(); c; c = c->getNext())
        if (c->isMemberOf(&FXScrollCorner::metaClass)) return true;
    return false;
}

// Frame and packer each hold a border width of their own, so the class must be known before the
// cast. A window of neither class counts as having no border.
FXint borderOf(const FXWindow* w) {
    if (w->isMemberOf(&FXFrame::metaClass)) return static_cast<const FXFrame*>(w)->getBorderWidth();
    if (w->isMemberOf(&FXPacker::metaClass)) return static_cast<const FXPacker*>(w)->getBorderWidth();
    return 0;
}

// Compares edges in the parent's coordinates. In a parent 200 wide with a border of 2, a child may
// start at 2 and end at 198; one at x 150 and 50 wide ends at 200 and is reported.
void checkInside(const FXWindow* w, FXLayoutCounts& counts) {
    const FXWindow* p = w->getParent();
    if (!p || scrollArea(p)) return;
    // A top window stands on the screen, whose border is none.
    const FXint b = w->isMemberOf(&FXShell::metaClass) ? 0 : borderOf(p);
    const FXint x = w->getX(), y = w->getY(), right = x + w->getWidth(), bottom = y + w->getHeight();
    if (x < b || y < b || right > p->getWidth() - b || bottom > p->getHeight() - b)
        counts.findings.push_back("OUTSIDE " + path(w) + ": " + rect(x, y, w->getWidth(), w->getHeight()) +
                                  " in " + rect(b, b, p->getWidth() - 2 * b, p->getHeight() - 2 * b));
}

// A label is reported when its text is wider than its room, or when bit 0x1 of its state is set
// even if the widths agree. An empty text and one cut on purpose are passed over first.
void checkText(const FXWindow* w, FXLayoutCounts& counts) {
    if (w->isMemberOf(&FXLabel::metaClass)) {
        auto* label = const_cast<FXLabel*>(static_cast<const FXLabel*>(w));
        if (label->getText().isEmpty() || (label->getTextStyle() & TEXTSTYLE_ELLIPSIS)) return;
        const FXint room = label->getTextSpace(-1);
        const FXint wide = label->getTextRectangle().w;
        if (wide > room || (label->getLabelState() & 0x1))
            counts.findings.push_back("TEXT " + path(w) + ": text " + std::to_string(wide) + " wide in " +
                                      std::to_string(room));
    } else if (w->isMemberOf(&FXHeader::metaClass)) {
        auto* header = static_cast<const FXHeader*>(w);
        if (header->getHeaderStyle() & HEADER_VERTICAL) return;
        // A caption shares its column with both pads and both borders. Text of 50, pads of 4 and 4
        // and a border of 2 need 62, so a column of 60 is reported; an icon adds its width.
        const FXint pads = header->getPadLeft() + header->getPadRight() + 2 * header->getBorderWidth();
        for (FXint i = 0; i < header->getNumItems(); ++i) {
            const FXint size = header->getItemSize(i);
            const FXWString text = header->getItemText(i);
            if (size <= 0 || text.isEmpty()) continue;  // a column hidden on purpose
            FXint wide = header->getFont()->getTextWidth(text.text(), FXuint(text.length())) + pads;
            if (FXIcon* icon = header->getItemIcon(i)) wide += icon->getWidth();
            if (wide > size)
                counts.findings.push_back("TEXT " + path(w) + " caption \"" + utf8(text) + "\": " +
                                          std::to_string(wide) + " wide in a column of " + std::to_string(size));
        }
    }
}

// Takes each pair once, since b starts after a. The shared width is the smaller right edge less
// the larger left edge: 0 to 50 and 40 to 90 share 10. Windows that just touch give 0 and pass.
void checkSiblings(const FXWindow* p, FXLayoutCounts& counts) {
    if (scrollArea(p)) return;
    for (const FXWindow* a = p->getFirst(); a; a = a->getNext()) {
        if (!a->shown() || a->isMemberOf(&FXShell::metaClass)) continue;
        for (const FXWindow* b = a->getNext(); b; b = b->getNext()) {
            if (!b->shown() || b->isMemberOf(&FXShell::metaClass)) continue;
            const FXint w = std::min(a->getX() + a->getWidth(), b->getX() + b->getWidth()) -
                            std::max(a->getX(), b->getX());
            const FXint h = std::min(a->getY() + a->getHeight(), b->getY() + b->getHeight()) -
                            std::max(a->getY(), b->getY());
            if (w > 0 && h > 0)
                counts.findings.push_back("OVERLAP " + path(a) + " " +
                                          rect(a->getX(), a->getY(), a->getWidth(), a->getHeight()) + " and " +
                                          name(b) + " " +
                                          rect(b->getX(), b->getY(), b->getWidth(), b->getHeight()));
        }
    }
}

// Goes depth first. Skipping a hidden child skips everything below it too.
void walk(const FXWindow* w, FXLayoutCounts& counts) {
    ++counts.windows;
    checkText(w, counts);
    checkSiblings(w, counts);
    for (const FXWindow* c = w->getFirst(); c; c = c->getNext()) {
        // Top windows below this one are checked on their own.
        if (!c->shown() || c->isMemberOf(&FXShell::metaClass)) continue;
        // A child without area shows no pixels and can't stick out, but the walk still goes on
        // into its own children.
        if (c->getWidth() > 0 && c->getHeight() > 0) checkInside(c, counts);
        walk(c, counts);
    }
}

}  // namespace

// The walk measures children against their parents, so the top itself is checked here first.
// Nothing in counts is reset: several calls with the same counts add up.
void fxCheckLayout(const FXWindow* top, FXLayoutCounts& counts) {
    checkInside(top, counts);
    walk(top, counts);
}

/*
 * Draws each disk as one line: a disk cell at the left, then boxes whose widths grow with their
 * sector counts. The view groups items by disk number; createGroup puts the disk cell in front and
 * createItem adds the boxes. Layout runs from the view through its lines to the cells, and a cell
 * renders itself into a cached picture on its first paint, keeping it until its size or colour
 * changes. The map images are shared by the process and counted by created views, so each create
 * needs one matching destroy.
 */
#include "views/FXQDaGraphView.h"

#include <unicode/msgfmt.h>

#include <algorithm>
#include <cstdint>

#include "framework/display_messages.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/fox/FXPNGImage.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/fxskin.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaBrowserItem.h"
#include "views/graph_map_pictures.h"

namespace {

// Message numbers of the disk program's file.
enum : std::uint32_t { msg_disk_number = 319, msg_disk_size = 300 };

// The blue part sits in bits 16 to 23 and the red part in the lowest byte.
constexpr FXColor text_colour = 0xff560000u;  // dark blue
// The width in pixels that each box gets before its share by weight, and also the horizontal
// scroll step. The line layout repeats it as 24.0, so both must change together.
constexpr FXint min_box = 24;
constexpr FXint ID_QUERY_TIP = 28;
// Keys the toolkit's table does not name.
constexpr FXint key_space = 0x20, key_kp_prior = 0xff9a, key_kp_next = 0xff9b;

// The icon and kind colour the browser gives an item.
FXIcon* browserIcon(FXQBrowser* browser, const FXQBrowserItem* item, FXint size) {
    // A browser of another class gives no icon here and colour 0 below; the cells cope with a null
    // icon.
    auto* disks = dynamic_cast<FXQDaBrowser*>(browser);
    return disks ? disks->getItemIcon(item, size) : nullptr;
}
FXColor browserColor(FXQBrowser* browser, const FXQBrowserItem* item) {
    auto* disks = dynamic_cast<FXQDaBrowser*>(browser);
    return disks ? disks->getItemColor(item) : 0;
}

// The process-wide map images, the count of created views and the mask
// tinted in the colour of the bar being drawn.
struct MapImages {
    FXImage* images[FXQDaBaseGraphView::MAP_IMAGES] = {};
    FXint views = 0;
    FXImage* tint = nullptr;
};

MapImages& mapImages() {
    // Built on the first call, so the set does not depend on the order in which static objects are
    // initialised.
    static MapImages set;
    return set;
}

// The options of each image: nearest and opaque for the skins, alpha for
// the overlays. The colour mask is drawn in a colour through its tinted copy.
constexpr FXuint image_options[FXQDaBaseGraphView::MAP_IMAGES] = {0x14, 0x14, 0x14, 0x0c, 0x0c,
                                                                  0x14, 0x0c, 0x0c, 0x0c};

// The colour mask in the colour c, its alpha kept.
FXImage* tintedMask(FXApp* app, FXColor c) {
    MapImages& set = mapImages();
    // One copy serves every bar and is recoloured on each call, so the result must be drawn before
    // the next call asks for another colour.
    if (!set.tint) {
        const FXQMapPicture& p = fxqGraphMapPictures[FXQDaBaseGraphView::MAP_COLOR_MASK];
        // IMAGE_KEEP holds the pixels in memory after create(), which the getPixel and setPixel
        // calls below depend on.
        set.tint = new FXPNGImage(app, p.data, p.size, IMAGE_KEEP | IMAGE_ALPHA | IMAGE_NEAREST);
        set.tint->create();
    }
    FXImage* t = set.tint;
    for (FXint y = 0; y < t->getHeight(); ++y)
        for (FXint x = 0; x < t->getWidth(); ++x)
            t->setPixel(x, y, (t->getPixel(x, y) & 0xff000000u) | (c & 0x00ffffffu));
    // Sends the changed pixels to the display's image; without it the bar would be drawn in the
    // colour of the previous call.
    t->render();
    return t;
}

// The text fitted into room pixels: the whole text when it fits, else the
// longest prefix (perhaps empty) that leaves room for "...", then "...".
FXWString fitText(const FXWString& text, const FXFont* font, FXint room) {
    // When room is negative even an empty text fails this test and comes back as "...", which the
    // box's draw step leaves out.
    if (font->getTextWidth(text) <= room) return text;
    const FXint dots = font->getTextWidth(u"...", 3);
    // The prefix is shortened one character at a time, then loses the spaces at its end: "Data
    // disk" cut after five characters gives "Data...", not "Data ...".
    FXint n = text.length();
    while (n > 0 && font->getTextWidth(text.getBuffer(), FXuint(n)) + dots > room) --n;
    while (n > 0 && text[n - 1] == u' ') --n;
    FXWString out(icu::UnicodeString(text, 0, n));
    out.append(u"...", 3);
    return out;
}

// A column's text when the item gives one that is not empty.
bool given(const FXQDaBrowserItem* item, FXint column, FXWString& out) {
    return item->getText(column, out) && !out.isEmpty();
}

bool endsWithDots(const FXWString& s) { return s.length() >= 3 && s.endsWith(FXWString(u"...")); }

FXRectangle rect(FXint x, FXint y, FXint w, FXint h) {
    // The rectangle holds 16-bit values, so coordinates and sizes must stay within 32767.
    return FXRectangle(FXshort(x), FXshort(y), FXshort(w), FXshort(h));
}

// A source band of a sheet: rows first .. first + h - 1.
FXRectangle band(const FXImage* image, FXint first, FXint h) { return rect(0, first, image->getWidth(), h); }

// Finds the disk number in whichever of the three classes carries it; an item of another class
// gives 0.
std::uintptr_t diskKey(const FXQDaBrowserItem* item) {
    if (auto* d = dynamic_cast<const FXQDaDisk*>(item)) return d->disk;
    if (auto* h = dynamic_cast<const FXQDaHolder*>(item)) return h->disk;
    if (auto* e = dynamic_cast<const FXQDaExtended*>(item)) return e->disk;
    return 0;
}

}  // namespace

// The shared part.

FXQDaBaseGraphView::~FXQDaBaseGraphView() = default;

FXQDaGraphViewItem* FXQDaBaseGraphView::createGraphItem(FXQBrowser* browser, FXQBrowserViewGroup* line,
                                                        FXQBrowserItem* item) {
    const FXint kind = item->getKind();
    // Kinds below DA_HOLDER become disk cells and the rest boxes. The same test picks the icon
    // size, 1 for a disk cell and 0 for a box, so the two tests must agree.
    FXQDaGraphViewItem* cell = kind < DA_HOLDER ? static_cast<FXQDaGraphViewItem*>(new FXQDaGraphDiskItem(line, item))
                                                : new FXQDaGraphHolderItem(line, item);
    cell->daItem()->load();
    cell->setIcon(browserIcon(browser, item, kind < DA_HOLDER ? 1 : 0));
    cell->setColor(browserColor(browser, item));
    return cell;
}

void FXQDaBaseGraphView::acquireImages(FXApp* app) {
    MapImages& set = mapImages();
    // The count rises on every call, but the images are loaded just for the first view; later
    // views share them.
    if (set.views++ != 0) return;
    for (FXint i = 0; i < MAP_IMAGES; ++i) {
        const FXQMapPicture& p = fxqGraphMapPictures[i];
        set.images[i] = app->createImage(p.data, p.size, image_options[i]);
        // A picture that could not be made leaves its slot null, and the drawing code then skips
        // that layer.
        if (set.images[i]) set.images[i]->create();
    }
}

void FXQDaBaseGraphView::releaseImages(FXApp* app) {
    MapImages& set = mapImages();
    // A count already at 0 is left alone, so an unmatched release cannot drive it negative and
    // spoil the next acquire.
    if (set.views == 0 || --set.views != 0) return;
    for (FXImage*& image : set.images) {
        app->releaseImage(image);
        image = nullptr;
    }
    // The tinted copy was made with new rather than by the application, so it is freed here
    // directly. It is missing when no bar was ever drawn.
    if (set.tint) {
        set.tint->destroy();
        delete set.tint;
        set.tint = nullptr;
    }
}

FXImage* FXQDaBaseGraphView::mapImage(FXint which) {
    return which >= 0 && which < MAP_IMAGES ? mapImages().images[which] : nullptr;
}

FXint FXQDaBaseGraphView::createdViews() { return mapImages().views; }

// The view.

FXDEFMAP(FXQDaGraphView) FXQDaGraphViewMap[] = {
    FXMAPFUNC(SEL_MOTION, 0, FXQDaGraphView::onMotion),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXQDaGraphView::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXQDaGraphView::onKeyRelease),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_TIP, FXQDaGraphView::onQueryTip),
};

FXIMPLEMENT(FXQDaGraphView, FXQBrowserView, FXQDaGraphViewMap, ARRAYNUMBER(FXQDaGraphViewMap))

FXQDaGraphView::FXQDaGraphView(FXComposite* p, FXQBrowser* b, FXuint opts) : FXQBrowserView(p, b, opts) {
    font = getApp()->getNormalFont();
    // onKeyPress turns keys away while the window is not enabled.
    flags |= FLAG_ENABLED;
    backColor = getApp()->getBackColor();
}

void FXQDaGraphView::create() {
    // The font must be created before layout measures texts with it.
    if (font) font->create();
    acquireImages(getApp());
    if (!markImage) markImage = mapImage((options & GRAPHVIEW_MARK_A) ? MAP_MARK_A : MAP_MARK_B);
    FXQBrowserView::create();
}

void FXQDaGraphView::destroy() {
    // The base class is taken down first, while the shared images still exist.
    FXQBrowserView::destroy();
    releaseImages(getApp());
}

// Two rows of text and 28 pixels for the colour bar and margins: a font height of 13 gives 54.
FXint FXQDaGraphView::getLineHeight() const { return 2 * (font ? font->getFontHeight() : 0) + 28; }

void FXQDaGraphView::layout() {
    // The base layout can show or hide the vertical bar, which changes the content width the lines
    // were laid out for. A second pass then lays them out again, and the limit of two keeps a bar
    // that flips each time from looping forever.
    for (int pass = 0; pass < 2; ++pass) {
        const FXbool barShown = vertical->shown();
        layoutLines();
        FXQBrowserView::layout();
        if (vertical->shown() == barShown) break;
    }
    horizontal->setLine(min_box);
}

void FXQDaGraphView::layoutLines() {
    const FXint w = getContentWidth(), h = getLineHeight();
    FXint i = 0;
    // Lines are stacked without gaps: at a line height of 54 the third one starts at 108.
    for (FXQTerminal* line : root.getChildren()) line->position(0, i++ * h, w, h);
}

FXint FXQDaGraphView::getDefaultWidth() {
    FXint widest = 0;
    for (FXQTerminal* line : root.getChildren()) widest = std::max(widest, line->getDefaultWidth());
    return widest;
}

FXint FXQDaGraphView::getDefaultHeight(FXint w) {
    FXint h = FXint(getContentHeight());
    // A horizontal bar takes its height from the view when the widest line does not fit into w, so
    // that height is added.
    if (getDefaultWidth() > w) h += horizontal->getDefaultHeight();
    return h;
}

FXint FXQDaGraphView::getContentWidth() {
    FXint w = width;
    if (vertical->shown()) w -= vertical->getDefaultWidth();
    // The content does not get narrower than the widest line's default width; below that the view
    // has to scroll sideways.
    return std::max(w, getDefaultWidth());
}

FXQDaGraphView::Pos FXQDaGraphView::getContentHeight() {
    // Both factors are converted to Pos before the product, so it is computed in that type.
    return Pos(getLineHeight()) * Pos(root.getNumChildren());
}

void FXQDaGraphView::propagateChanges(FXuint bits) {
    if (bits & FXQBrowser::CHANGED_COLORS)
        for (FXQViewPosition p = first(); !p.atEnd; p = next(p)) {
            auto* cell = static_cast<FXQDaGraphViewItem*>(p.viewItem());
            // Disk cells are passed over, as they draw no kind colour. For the boxes setColor
            // drops the picture just where the colour really differs.
            if (cell->item->getKind() > DA_EXTENDED) cell->setColor(browserColor(browser, cell->item));
        }
    FXQBrowserView::propagateChanges(bits);
}

const void* FXQDaGraphView::getGroupKey(const FXQBrowserItem* item) {
    const FXint kind = item->getKind();
    if (kind < DA_HOLDER && kind != DA_DISK) return nullptr;
    // The key is the disk number carried in a pointer, not an address, and must not be
    // dereferenced. Boxes with the same disk number get the same key and so share a line.
    return reinterpret_cast<const void*>(diskKey(static_cast<const FXQDaBrowserItem*>(item)));
}

FXQBrowserViewGroup* FXQDaGraphView::createGroup(const void* key, const FXQBrowserItem* item) {
    auto* line = new FXQDaGraphViewLine(this, key);
    const FXQDaBrowserItem* disk = static_cast<const FXQDaBrowserItem*>(item);
    while (disk && disk->kind != DA_DISK) disk = disk->getParent();
    // The disk is found by climbing from the first item of the group. If there is none above it,
    // the line simply starts with a box, which the line's layout allows for.
    if (disk) {
        // The cell gets its own loaded clone, as the disk found above belongs to the item's parent
        // chain.
        FXQBrowserItem* copy = disk->clone();
        static_cast<FXQDaBrowserItem*>(copy)->load();
        createGraphItem(browser, line, copy);
    }
    return line;
}

FXQBrowserViewItem* FXQDaGraphView::createItem(FXQBrowserViewGroup* group, FXQBrowserItem* copy) {
    return createGraphItem(browser, group, copy);
}

// Disks are not accepted as items of their own; their cells come from createGroup.
FXbool FXQDaGraphView::acceptItem(const FXQBrowserItem* item) { return item->getKind() > DA_EXTENDED; }

FXint FXQDaGraphView::onMotion(FXObject* sender, FXSelector sel, void* ptr) {
    // Movement inside the view is treated as entering the window, so the enter handling runs again
    // as the mouse goes from cell to cell.
    FXWindow::onEnter(sender, sel, ptr);
    return 1;
}

FXint FXQDaGraphView::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    auto* ev = static_cast<FXEvent*>(ptr);
    // A key press withdraws the tip: onQueryTip answers nothing while this flag is clear.
    flags &= ~FLAG_TIP;
    if (!FXWindow::isEnabled() || !ev) return 0;
    const bool noSelect = (options & BROWSERVIEW_NOSELECT) != 0;
    // Stays -1 when the key scrolls, so the navigation after the switch is skipped. In a view
    // without selection the arrows scroll by a page; otherwise they move to a neighbouring cell.
    FXint direction = -1;
    switch (ev->code) {
    case KEY_Left:
    case KEY_KP_Left:
        if (noSelect) setPosition(pos_x - horizontal->getPage(), pos_y);
        else direction = NAV_LEFT;
        break;
    case KEY_Right:
    case KEY_KP_Right:
        if (noSelect) setPosition(pos_x + horizontal->getPage(), pos_y);
        else direction = NAV_RIGHT;
        break;
    case KEY_Up:
    case KEY_KP_Up:
        if (noSelect) setPosition(pos_x, pos_y + vertical->getPage());
        else direction = NAV_UP;
        break;
    case KEY_Down:
    case KEY_KP_Down:
        if (noSelect) setPosition(pos_x, pos_y - vertical->getPage());
        else direction = NAV_DOWN;
        break;
    case KEY_Prior:
    // The page keys scroll whether or not the view allows selection.
    case key_kp_prior: setPosition(pos_x, pos_y + vertical->getPage()); break;
    case KEY_Next:
    case key_kp_next: setPosition(pos_x, pos_y - vertical->getPage()); break;
    case key_space: {
        // Returning 0 leaves the key unhandled, so combinations with Control or Alt stay free for
        // others.
        if (!cursorItem || (ev->state & (CONTROLMASK | ALTMASK))) return 0;
        // The item copy is taken before anything can rebuild the view.
        FXQBrowserItem* item = cursorItem->item->clone();
        // In mark mode the space bar toggles the mark of the cursor's item; otherwise it activates
        // the item.
        if (browser->getSelectionMode() & BROWSER_MARKSELECT) browser->toggleItemMark(item, ev->state, TRUE);
        else activateItem(item, ev->state);
        delete item;
        return 1;
    }
    default: (void)sender; (void)sel; return 0;
    }
    if (direction >= 0) {
        FXQViewPosition p = itemInDirection(direction);
        // At the edge of the map there is no neighbour; the key still counts as handled and
        // nothing moves.
        if (!p.atEnd) {
            // Cloned for the same reason as for the space bar: activating may rebuild the view and
            // free the cell.
            FXQBrowserItem* item = p.viewItem()->item->clone();
            activateItem(item, ev->state);
            delete item;
        }
    }
    return 1;
}

FXint FXQDaGraphView::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    auto* ev = static_cast<FXEvent*>(ptr);
    if (ev && (ev->code == KEY_Left || ev->code == KEY_Right || ev->code == KEY_KP_Left || ev->code == KEY_KP_Right))
        return 1;
    return FXComposite::onKeyPress(sender, sel, ptr);
}

FXint FXQDaGraphView::onQueryTip(FXObject* sender, FXSelector, void*) {
    if (!(flags & FLAG_TIP)) return 0;
    FXint x = 0, y = 0;
    FXuint buttons = 0;
    getCursorPosition(x, y, buttons);
    auto* cell = dynamic_cast<FXQDaGraphViewItem*>(findTerminal(x, y));
    // The mouse may be over empty space or something that is not a cell, and then there is no tip.
    if (!cell) return 0;
    FXWString tip = cell->getTipText();
    // The sender gets the address of a local string, so it is valid just for the duration of this
    // call.
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &tip);
    return 1;
}

// Lines.

FXIMPLEMENT(FXQDaGraphViewLine, FXQBrowserViewGroup, NULL, 0)

FXQDaGraphViewLine::FXQDaGraphViewLine(FXQDaGraphView* view, const void* key) : FXQBrowserViewGroup(view, key) {}

FXint FXQDaGraphViewLine::getDefaultWidth() {
    FXint w = 0;
    for (FXQTerminal* t : children) w += t->getDefaultWidth();
    return w;
}

void FXQDaGraphViewLine::layout() {
    if (!children.empty()) {
        const FXint L = width, H = height;
        auto it = children.begin();
        FXint x = 0, R = L;
        auto* first = static_cast<FXQDaGraphViewItem*>(*it);
        // The disk cell keeps its own width and the boxes share the rest; a line without one gives
        // them the full width.
        if (first->item->getKind() == DA_DISK) {
            const FXint D = first->getDefaultWidth();
            first->position(0, 0, D, H);
            x = D;
            R = L - D;
            ++it;
        }
        // Weights are unsigned sector counts summed in 64 bits, so that areas
        // of 2^31 sectors and more weigh what they are.
        std::uint64_t total = 0;
        // The iterator already stands behind the disk cell, so the sum covers the boxes alone.
        for (auto j = it; j != children.end(); ++j) total += static_cast<FXQDaGraphViewItem*>(*j)->getWeight();
        const FXint n = FXint(children.size());
        // With a disk cell, n - 1 is the number of boxes, so one minimum is set aside for each. A
        // line of 600 with a disk cell of 100 and three boxes leaves 500 - 72 = 428 pixels to
        // share by weight. The line must be wide enough for the minimums, because the result is
        // unsigned.
        const auto rest = std::uint32_t(R - min_box * (n - 1));
        // A line whose boxes all weigh nothing gives every box the minimum.
        const double q = total ? double(rest) / double(total) : 0.0;
        for (; it != children.end(); ++it) {
            auto* cell = static_cast<FXQDaGraphViewItem*>(*it);
            const bool last = std::next(it) == children.end();
            // Weights of 100, 200 and 300 sharing 428 pixels give 95 and 166 after truncation. The
            // last box takes the remaining 239 of the 600, so rounding leaves no gap at the right
            // edge.
            const FXint w = last ? L - x : FXint(double(cell->getWeight()) * q + 24.0);
            cell->position(x, 0, w, H);
            x += w;
        }
    }
    flags &= ~TERMINAL_NEEDLAYOUT;
}

// Cells.

FXQDaGraphViewItem::FXQDaGraphViewItem(FXQBrowserViewGroup* line, FXQBrowserItem* copy)
    : FXQBrowserViewItem(line, copy) {}

FXQDaGraphViewItem::~FXQDaGraphViewItem() { dropPicture(); }

FXQDaBrowserItem* FXQDaGraphViewItem::daItem() const { return static_cast<FXQDaBrowserItem*>(item); }

FXQDaGraphView* FXQDaGraphViewItem::getView() const {
    // A cell that is in no line has no view, and the answer is null.
    return parent ? static_cast<FXQDaGraphView*>(parent->getWindow()) : nullptr;
}

void FXQDaGraphViewItem::dropPicture() {
    if (!picture) return;
    picture->destroy();
    delete picture;
    picture = nullptr;
}

// The old pointer is overwritten without being freed, so this may be called just when picture is
// null, as both paint methods make sure.
FXImage* FXQDaGraphViewItem::newPicture() {
    ++renders;
    picture = new FXImage(getView()->getApp(), nullptr, 0, width, height);
    picture->create();
    return picture;
}

void FXQDaGraphViewItem::setColor(FXColor c) {
    // An unchanged colour keeps the cached picture and causes no repaint.
    if (c == color) return;
    color = c;
    dropPicture();
    update(FXQRect{0, 0, width, height});
}

void FXQDaGraphViewItem::position(FXint px, FXint py, FXint w, FXint h) {
    // The picture is drawn in the cell's own coordinates, so a cell that merely moves can keep it.
    if ((w != width || h != height) && picture) dropPicture();
    FXQBrowserViewItem::position(px, py, w, h);
}

// Selection, cursor and mark are drawn over the cached picture at each paint and are not part of
// it, so a change in them needs a repaint but no new rendering.
void FXQDaGraphViewItem::paintStates(FXDCWindow& dc, FXbool focusOnBack) {
    FXQDaGraphView* view = getView();
    const FXint w = width, h = height;
    if (view->isSelected(this)) {
        FXImage* sel = FXQDaBaseGraphView::mapImage(FXQDaBaseGraphView::MAP_SELECTION);
        if (sel) {
            const FXint bh = sel->getHeight();
            // The strip spans the full width and ends one pixel above the cell's bottom: 4 pixels
            // high in a cell of 54, it covers rows 49 to 52.
            fxdrawskin(dc, rect(0, h - bh - 1, w, bh), sel, band(sel, 0, bh), SKIN_ALL);
        }
    }
    if (view->hasCursor(this)) {
        if (focusOnBack) dc.setBackground(view->getBackColor());
        dc.setForeground(0);
        // The frame leaves 3 pixels free at the left and top and 6 at the right and bottom.
        dc.drawFocusRectangle(3, 3, w - 9, h - 9);
    }
    if (view->getBrowser()->isItemMarked(item) && view->markImage) {
        FXBlendOptions opts{1, 0, 0, 0};
        dc.drawImageBlend(view->markImage, w - view->markImage->getWidth() - 2, 2, opts);
    }
}

// Boxes.

FXQDaGraphHolderItem::FXQDaGraphHolderItem(FXQBrowserViewGroup* line, FXQBrowserItem* copy)
    : FXQDaGraphViewItem(line, copy) {
    daItem()->load();
}

FXuint FXQDaGraphHolderItem::getWeight() { return static_cast<FXQDaHolder*>(item)->size; }

// Label "Data" with letter D gives "Data (D:)", no label gives "D:", and a letter of 0 leaves the
// label alone.
FXWString FXQDaGraphHolderItem::labelText() const {
    auto* h = static_cast<const FXQDaHolder*>(item);
    FXWString out = h->label;
    if (h->letter) {
        FXWString drive;
        drive.append(UChar32(h->letter)).append(u":", 1);
        if (out.isEmpty()) out = drive;
        else out.append(u" (", 2).append(drive).append(u")", 1);
    }
    return out;
}

void FXQDaGraphHolderItem::render() {
    FXQDaGraphView* view = getView();
    auto* h = static_cast<FXQDaHolder*>(item);
    const FXint w = width, ht = height;
    // The enabled state is fixed into the picture here, as it selects the bands of the skin, the
    // overlay and the used fill.
    const bool enabled = view->isEnabled(this);
    const bool partition = h->kind == DA_PRIMARY || h->kind == DA_LOGICAL;
    FXDCWindow dc(newPicture());
    using B = FXQDaBaseGraphView;
    if (FXImage* skin = B::mapImage(B::MAP_BOX_SKIN)) {
        dc.setBackground(view->getBackColor());
        // The sheet stacks two bands of 58 rows, the enabled one first and the other from row 58.
        fxdrawskin(dc, rect(0, 0, w, ht), skin, band(skin, enabled ? 0 : 58, 58), SKIN_ALL);
    }
    const FXRectangle bar = rect(2, 1, w - 6, 14);
    if (FXImage* mask = B::mapImage(B::MAP_COLOR_MASK)) {
        // The foreground is for the plain fill below; the blended mask brings its colour in its
        // own pixels.
        dc.setForeground(color);
        // The tinted copy is made from the same picture as the mask, so the band measured on the
        // mask fits it.
        fxdrawskinblend(dc, bar, tintedMask(view->getApp(), color), band(mask, 0, mask->getHeight()));
        // The mask is opaque inside its rim; filled plainly there, the bar
        // shows the colour exactly, not as stored with a premultiplied alpha.
        dc.fillRectangle(bar.x + 1, bar.y + 1, bar.w - 2, bar.h - 2);
    }
    if (FXImage* overlay = B::mapImage(B::MAP_COLOR_OVERLAY)) {
        dc.setBackground(view->getApp()->getBackColor());
        fxdrawskinblend(dc, bar, overlay, band(overlay, enabled ? 0 : 11, 11));
    }
    FXBlendOptions blend{1, 0, 0, 0};
    if (partition && h->fsError) {
        if (FXImage* marker = B::mapImage(B::MAP_ERROR))
            dc.drawImageBlend(marker, 2, (14 - marker->getHeight()) / 2 + 1, blend);
    }
    // The used part, from the sizes; a size of 0 draws none.
    if (partition && h->size) {
        // Scales the used sectors to the inner width: for w = 106, size 1000 and free 250 it is
        // 750 * (100 / 1000) = 75 pixels. The subtraction is kept unsigned so that counts of 2^31
        // and more stay positive.
        const auto used = FXint(double(std::uint32_t(h->size - h->free)) * (double(w - 6) / double(h->size)));
        FXImage* fill = B::mapImage(B::MAP_USED_FILL);
        if (used > 0 && fill) fxdrawskin(dc, rect(3, 16, used, ht - 22), fill, band(fill, enabled ? 0 : 15, 15), SKIN_ALL);
    }
    FXFont* font = view->getFont();
    // Without a font the box keeps its graphics and goes without text.
    if (!font) return;
    // The clip keeps the text inside the box even where the fitted width and the drawn glyphs
    // differ a little.
    dc.setClipRectangle(6, 19, w - 12, ht - 22);
    dc.setTextFont(font);
    dc.setForeground(text_colour);
    // These are baselines, not tops: an ascent of 11 and a font height of 13 put the two rows at
    // 30 and 43.
    const FXint room = w - 16, y1 = 19 + font->getFontAscent(), y2 = y1 + font->getFontHeight();
    auto draw = [&](const FXWString& fitted, FXint y) {
        if (fitted.isEmpty() || fitted == FXWString(u"...")) return;
        dc.drawText(6, y, fitted.getBuffer(), FXuint(fitted.length()));
    };
    FXWString name, size;
    const bool hasName = given(h, 0, name), hasSize = given(h, 8, size);
    // Areas that are not partitions have no label row, so the name moves up and the size goes
    // below it.
    if (!partition) {
        if (hasName) draw(fitText(name, font, room), y1);
        if (hasSize) draw(fitText(size, font, room), y2);
        return;
    }
    // A label cut to nothing is not drawn; cut short, the drive letter
    // stands in for it.
    FXWString first = fitText(labelText(), font, room);
    // With a letter the whole text ends in ":" or ")", so dots at the end prove that it was cut.
    // "Backup (E:)" shortened to "Bac..." is thus drawn as "E:".
    if (first != FXWString(u"...") && endsWithDots(first) && h->letter) {
        first.remove();
        first.append(UChar32(h->letter)).append(u":", 1);
    }
    draw(first, y1);
    FXWString second;
    // The size comes first, so a narrow box cuts the name before it cuts the size.
    if (hasSize) second.append(size).append(u"  ", 2);
    if (hasName) second.append(name);
    draw(fitText(second, font, room), y2);
}

void FXQDaGraphHolderItem::paint(FXDCWindow& dc, const FXQRect&) {
    // Rendering waits for the first paint after the picture was dropped, so several changes in
    // between cost one rendering.
    if (!picture) render();
    dc.drawImage(picture, 0, 0);
    paintStates(dc, FALSE);
}

FXWString FXQDaGraphHolderItem::getTipText() {
    auto* h = static_cast<FXQDaHolder*>(item);
    FXWString tip = labelText(), name, size;
    // The line break depends on the label, so a box with neither label nor letter gets no blank
    // first line.
    if (!tip.isEmpty()) tip.append(u"\n", 1);
    if (given(h, 0, name)) tip.append(name).append(u" ", 1);
    if (given(h, 8, size)) tip.append(size);
    return tip;
}

// Disk cells.

FXint FXQDaGraphDiskItem::widestCell = 0;

FXQDaGraphDiskItem::FXQDaGraphDiskItem(FXQBrowserViewGroup* line, FXQBrowserItem* copy)
    : FXQDaGraphViewItem(line, copy) {
    FXQDaBrowserItem* disk = daItem();
    disk->load();
    // An archive's number text stays empty, so its cell shows the icon and the size alone.
    if (!(disk->flags & DAITEM_ARCHIVE)) disk->getText(2, numberText);
    disk->getText(1, sizeText);
}

void FXQDaGraphDiskItem::setIcon(FXIcon* i) {
    icon = i;
    // The icon must be created before render() draws it.
    if (icon) icon->create();
}

void FXQDaGraphDiskItem::layout() {
    FXQDaGraphView* view = getView();
    FXFont* font = view ? view->getFont() : nullptr;
    const FXint F = font ? font->getFontHeight() : 0;
    const FXint I = icon ? icon->getHeight() : 0, J = icon ? icon->getWidth() : 0;
    const FXint H = view ? view->getLineHeight() : height;
    textX = 5;
    const FXint M = std::max(F, I);
    // Centres the block of two rows, the first as high as the taller of font and icon. With F =
    // 13, I = 16 and H = 54 it is (54 - 38) / 2 = 8.
    textY = (H - (F + 9 + M)) / 2;
    if (font)
        naturalWidth = std::max(font->getTextWidth(numberText) + 9 + J, font->getTextWidth(sizeText)) + 10;
    // The maximum is shared by the disk cells of the whole process and just grows. It lets the
    // boxes of all lines start at the same x, and it does not shrink when the widest disk goes
    // away.
    widestCell = std::max(widestCell, naturalWidth);
    flags &= ~TERMINAL_NEEDLAYOUT;
}

FXint FXQDaGraphDiskItem::getDefaultWidth() {
    // The width may be asked for before the cell was laid out, so it is measured here first;
    // otherwise this cell would be missing from the shared maximum.
    if (flags & TERMINAL_NEEDLAYOUT) layout();
    return widestCell;
}

void FXQDaGraphDiskItem::render() {
    FXQDaGraphView* view = getView();
    FXDCWindow dc(newPicture());
    if (FXImage* skin = FXQDaBaseGraphView::mapImage(FXQDaBaseGraphView::MAP_DISK_SKIN)) {
        dc.setBackground(view->getBackColor());
        fxdrawskin(dc, rect(0, 0, width, height), skin, rect(0, 0, 60, 58), SKIN_ALL);
    }
    FXFont* font = view->getFont();
    const FXint F = font ? font->getFontHeight() : 0;
    const FXint I = icon ? icon->getHeight() : 0, J = icon ? icon->getWidth() : 0;
    const FXint M = std::max(F, I);
    // The icon's first frame (a three-state icon stacks three), through its
    // shape or alpha as the icon was made.
    if (icon) dc.drawIcon(icon, textX, textY + (M - I) / 2);
    if (!font) return;
    dc.setTextFont(font);
    dc.setForeground(text_colour);
    dc.setBackground(view->getBackColor());
    const FXint ascent = font->getFontAscent();
    // The number stands right of the icon, centred on the first row's height M, and the size
    // starts one pixel below that row. For textY = 8, M = 16 and F = 13 their tops are at 9 and
    // 25.
    dc.drawText(textX + J + 9, textY + (M - F) / 2 + ascent, numberText.getBuffer(), FXuint(numberText.length()));
    dc.drawText(textX, textY + M + 1 + ascent, sizeText.getBuffer(), FXuint(sizeText.length()));
}

void FXQDaGraphDiskItem::paint(FXDCWindow& dc, const FXQRect&) {
    if (!picture) render();
    dc.drawImage(picture, 0, 0);
    paintStates(dc, TRUE);
}

FXWString FXQDaGraphDiskItem::getTipText() {
    FXQDaBrowserItem* disk = daItem();
    FXWString tip, number, size, model;
    if (given(disk, 2, number)) {
        UErrorCode status = U_ZERO_ERROR;
        // The message text is a pattern that takes the number as its argument. If it cannot be
        // parsed or formatted, the tip shows the bare number instead.
        icu::MessageFormat format(displayString(msg_disk_number), status);
        icu::Formattable args[] = {icu::Formattable(number)};
        icu::FieldPosition pos;
        icu::UnicodeString out;
        if (U_SUCCESS(status)) format.format(args, 1, out, pos, status);
        tip.append(U_SUCCESS(status) ? out : number);
    }
    if (given(disk, 1, size)) tip.append(u"\n", 1).append(displayString(msg_disk_size)).append(u" ", 1).append(size);
    if (given(disk, 4, model)) tip.append(u"\n", 1).append(model);
    return tip;
}

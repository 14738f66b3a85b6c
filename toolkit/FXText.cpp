// The editor as a class: construction, the stream form, creation and the
// drag types, focus, enabling and the text style.
#include "toolkit/FXText.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/fxmemory.h"
#include "toolkit/fxmessages.h"

#include <cstring>

namespace {

// Every ASCII punctuation character but the underscore.
const char kDelimiters[] = "~.,/\\`'!@#$%^&*()-=+{}|[]\":;<>?";

void setDelimiters(FXuint (&bits)[8]) {
    std::memset(bits, 0, sizeof(bits));
    for (const char* p = kDelimiters; *p; ++p) {
        const FXuchar c = static_cast<FXuchar>(*p);
        bits[c >> 5] |= 1u << (c & 31);
    }
}

// Units of free room left after the text in a new or re-set buffer.
constexpr FXint kGapSize = 80;
constexpr FXint kInitialVisibleRows = 20;

}  // namespace

// The message map grows with the editing commands.
FXIMPLEMENT(FXText, FXScrollArea, NULL, 0)

FXuint FXText::deleteType = 0;
FXuint FXText::textType = 0;

// Made by the factory before a load, which brings the buffer, the row
// table, the margins, the font and the colours.
FXText::FXText() {
    setDelimiters(delimiters);
    flags |= FLAG_ENABLED | FLAG_DROPTARGET | FLAG_WANTRETURN;
}

FXText::FXText(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXScrollArea(p, opts, x, y, w, h),
      nvisrows(kInitialVisibleRows),
      gapend(kGapSize),
      margintop(2),
      marginbottom(2),
      marginleft(3),
      marginright(3),
      font(getApp()->getNormalFont()),
      textColor(getApp()->getForeColor()),
      selbackColor(getApp()->getSelbackColor()),
      seltextColor(getApp()->getSelforeColor()),
      cursorColor(FXRGB(192, 0, 0)) {
    setDelimiters(delimiters);
    flags |= FLAG_ENABLED | FLAG_DROPTARGET | FLAG_WANTRETURN;
    target = tgt;
    message = sel;
    if (!fxcalloc(reinterpret_cast<void**>(&buffer), sizeof(FXwchar) * kGapSize) ||
        !fxcalloc(reinterpret_cast<void**>(&visrows), sizeof(FXint) * (kInitialVisibleRows + 1)))
        fxerror("%s::FXText: out of memory.\n", getClassName());
    if (!(options & TEXT_READONLY)) options &= ~TEXT_PASSIVE;
    defaultCursor = getApp()->getDefaultCursor(DEF_TEXT_CURSOR);
    dragCursor = defaultCursor;
}

FXText::~FXText() {
    if (blinker) getApp()->removeTimeout(blinker);
    blinker = NULL;
    fxfree(reinterpret_cast<void**>(&buffer));
    fxfree(reinterpret_cast<void**>(&visrows));
    fxfree(reinterpret_cast<void**>(&patternOrders));
    font = NULL;
}

void FXText::create() {
    FXScrollArea::create();
    font->create();
    if (!deleteType) deleteType = getApp()->registerDragType(deleteTypeName);
    if (!textType) textType = getApp()->registerDragType(textTypeName);
    if (options & TEXT_FIXEDWRAP) wrapwidth = wrapcolumns * spaceWidth();
    tabwidth = tabcolumns * spaceWidth();
    recalc();
}

void FXText::detach() {
    FXScrollArea::detach();
    font->detach();
    deleteType = 0;
    textType = 0;
}

FXbool FXText::canFocus() const {
    if ((options & TEXT_PASSIVE) && !horizontal->shown() && !vertical->shown()) return FALSE;
    return TRUE;
}

void FXText::setFocus() {
    FXScrollArea::setFocus();
    setDefault(TRUE);
}

void FXText::killFocus() {
    FXScrollArea::killFocus();
    setDefault(2);
}

void FXText::enable() {
    if (flags & FLAG_ENABLED) return;
    FXScrollArea::enable();
    flags |= FLAG_WANTRETURN;
    update(0, 0, viewport_w, viewport_h);
}

void FXText::disable() {
    if (!(flags & FLAG_ENABLED)) return;
    FXScrollArea::disable();
    flags &= ~FLAG_WANTRETURN;
    update(0, 0, viewport_w, viewport_h);
}

void FXText::recalc() {
    FXScrollArea::recalc();
    flags |= FLAG_RECALC;
}

// Nothing draws the caret yet but the painter; the flag says whether it
// shows, so that a change hides it before the text moves under it.
void FXText::showCursor(FXuint state) {
    if (state)
        flags |= FLAG_KEY;
    else
        flags &= ~FLAG_KEY;
}

void FXText::setTextStyle(FXuint style) {
    const FXuint opts = (options & ~TEXT_STYLE_MASK) | (style & TEXT_STYLE_MASK);
    if (options == opts) return;
    options = opts;
    recalc();
    update();
}

void FXText::setEditable(FXbool edit) {
    if (edit)
        options &= ~TEXT_READONLY;
    else
        options |= TEXT_READONLY;
}

// The stream form: the window, the text, the row table, the columns and
// margins, the delimiters, the font, the colours, help and tip, the match
// time. A load puts the gap after the text.
void FXText::save(FXStream& store) const {
    FXScrollArea::save(store);
    store << length;
    store.save(reinterpret_cast<const FXushort*>(buffer), FXuint(gapstart));
    store.save(reinterpret_cast<const FXushort*>(buffer + gapend), FXuint(length - gapstart));
    store << nvisrows;
    store.save(visrows, FXuint(nvisrows + 1));
    store << wrapcolumns << tabcolumns << margintop << marginbottom << marginleft << marginright;
    store.save(delimiters, 8);
    store.saveObject(font);
    store << textColor << selbackColor << seltextColor << cursorColor;
    store << help << tip;
    store << matchtime;
}

void FXText::load(FXStream& store) {
    FXScrollArea::load(store);
    FXint n = 0;
    store >> n;
    // Sizes come from outside: a negative one, or one no buffer can hold,
    // is a damaged stream, and the editor stays empty.
    if (n < 0 || n > (1 << 28)) {
        store.setError(FXStreamFormat);
        n = 0;
    }
    if (!fxresize(reinterpret_cast<void**>(&buffer), sizeof(FXwchar) * size_t(n + kGapSize))) {
        store.setError(FXStreamAlloc);
        n = 0;
        fxresize(reinterpret_cast<void**>(&buffer), sizeof(FXwchar) * kGapSize);
    }
    store.load(reinterpret_cast<FXushort*>(buffer), FXuint(n));
    length = gapstart = n;
    gapend = n + kGapSize;
    FXint rows = 0;
    store >> rows;
    if (rows < 1 || rows > (1 << 20)) {
        store.setError(FXStreamFormat);
        rows = 1;
    }
    nvisrows = rows;
    fxfree(reinterpret_cast<void**>(&visrows));
    if (!fxcalloc(reinterpret_cast<void**>(&visrows), sizeof(FXint) * size_t(nvisrows + 1)))
        fxerror("%s::load: out of memory.\n", getClassName());
    store.load(visrows, FXuint(nvisrows + 1));
    store >> wrapcolumns >> tabcolumns >> margintop >> marginbottom >> marginleft >> marginright;
    store.load(delimiters, 8);
    fxLoadObjectAs(store, font);
    if (!font) font = getApp()->getNormalFont();
    store >> textColor >> selbackColor >> seltextColor >> cursorColor;
    store >> help >> tip;
    store >> matchtime;
}

// The application's services: creating, detaching and destroying what it
// owns, drag types, the halt command, the wait cursor, the shared ICU
// services, suspending around message boxes, the settings setters and
// stream form, and the window-tree dump.
#include "toolkit/FXApp.h"

#include "toolkit/FXAppQueues.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXTheme.h"
#include "toolkit/FXVisual.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxmessages.h"

#include "graphics/cursor/gr_cursor.h"
#include "graphics/screen/screen.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>

#include <cstdint>

// While set, this hook receives the service number and the ICU status after each attempt
// icuService makes to build a service, failed attempts included.
FXIcuStatusHook fxIcuStatusHook = nullptr;

namespace {

// Marks an ICU slot that has not been tried yet. NULL cannot serve for that, because icuService
// stores NULL for a service that failed. Slots must start with this value, or icuService would
// return whatever they hold.
void* const not_made = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));

// The process-wide drag types: entry 0 is no type, entry 1 plain text.
constexpr FXuint max_drag_types = 128;
// A drag type is an index into this table. Entries are appended and never moved or removed, so a
// number keeps its name for the life of the process.
FXWString drag_type_names[max_drag_types] = {FXWString(), FXWString(u"*** STRING ***")};
// Counts the two built-in entries, so the first new name becomes type 2 and at most 126 names can
// be added.
FXuint drag_type_count = 2;

const FXWString settings_section(u"SETTINGS");

// Passes over a null cursor and one that already has an id, so the wait cursor calls can use it
// before every show.
void create_cursor(FXCursor* cursor) {
    if (cursor && !cursor->id()) cursor->create();
}

}  // namespace

// Resources.

void FXApp::create() {
    monoVisual->create();
    defaultVisual->create();
    normalFont->create();
    boldFont->create();
    waitCursor->create();
    for (FXCursor* c : cursors) c->create();
    if (theme) theme->createImages();
    // The windows come after the visuals, fonts, cursors and theme images, so those already exist
    // when the tree is created.
    if (root) static_cast<FXWindow*>(root)->create();
    if (mainIcon) mainIcon->create();
}

void FXApp::detach() {
    if (root) static_cast<FXWindow*>(root)->detach();
    normalFont->detach();
    boldFont->detach();
    waitCursor->detach();
    for (FXCursor* c : cursors) c->detach();
    monoVisual->detach();
    defaultVisual->detach();
}

// Windows go first, while the fonts, cursors and visuals they may use still exist.
void FXApp::destroy() {
    if (root) static_cast<FXWindow*>(root)->destroy();
    releaseImage(mainIcon);
    // Dropping the released icon makes a later create skip it.
    mainIcon = NULL;
    if (theme) theme->destroyImages();
    if (normalFont) normalFont->destroy();
    if (boldFont) boldFont->destroy();
    if (waitCursor) waitCursor->destroy();
    for (FXCursor* c : cursors)
        if (c) c->destroy();
    if (monoVisual) monoVisual->destroy();
    if (defaultVisual) defaultVisual->destroy();
    if (registry) {
        // Written before it is cleared, or there would be nothing left to write. With the pointer
        // NULL a second destroy skips this block. The settings setters use the registry without a
        // test, so they must not be called after this.
        registry->write();
        registry->clear();
        delete registry;
        registry = NULL;
    }
}

// Drag types.

FXuint FXApp::registerDragType(const FXWString& name) const {
    if (!initialized) fxerror("%s::registerDragType: Should open display first.\n", getClassName());
    // A known name gets its old number back: if a name became type 2, registering it again returns
    // 2 and adds nothing.
    for (FXuint i = 0; i < drag_type_count; ++i)
        if (drag_type_names[i] == name) return i;
    // With all 128 entries taken, a new name gets 0, the number of no type.
    if (drag_type_count >= max_drag_types) return 0;
    drag_type_names[drag_type_count] = name;
    return drag_type_count++;
}

FXWString FXApp::getDragTypeName(FXuint type) const {
    if (!initialized) fxerror("%s::getDragTypeName: Should open display first.\n", getClassName());
    // A number that was not given out yields the name of entry 0.
    return type < drag_type_count ? drag_type_names[type] : drag_type_names[0];
}

FXint FXApp::haltSystem() {
    gr_halt();
    return 0;
}

// Resources set from outside.

void FXApp::setDefaultVisual(FXVisual* visual) {
    if (!visual) fxerror("%s::setDefaultVisual: NULL visual.\n", getClassName());
    // Only the pointer changes: the new visual is not created here and the old one is not
    // destroyed. Later calls of create, detach and destroy act on the new one. The font and cursor
    // setters below work the same way.
    defaultVisual = visual;
}

void FXApp::setNormalFont(FXFont* font) {
    if (!font) fxerror("%s::setNormalFont: NULL font.\n", getClassName());
    normalFont = font;
}

void FXApp::setDefaultCursor(FXint which, FXCursor* cursor) {
    if (!cursor) fxerror("%s::setDefaultCursor: NULL default cursor.\n", getClassName());
    // The index is used as it comes, so it must lie within the array. Slot 0 is also what
    // endWaitCursor falls back on.
    cursors[which] = cursor;
}

// The wait cursor.

void FXApp::beginWaitCursor() {
    if (!initialized) fxerror("%s::beginWaitCursor: should open display first.\n", getClassName());
    // Calls nest, and only the first shows the cursor. After two begins, one end leaves waitCount
    // at 1 and the wait cursor up; the second end brings it to 0 and restores the normal one.
    if (waitCount == 0) {
        create_cursor(waitCursor);
        gr_set_cursor(static_cast<GrCursor*>(waitCursor->id()));
    }
    ++waitCount;
}

void FXApp::endWaitCursor(FXbool all) {
    if (!initialized) fxerror("%s::endWaitCursor: should open display first.\n", getClassName());
    // With all set, every outstanding begin is dropped at once. Otherwise an end without a begin
    // returns early, which keeps the count from going below 0.
    if (all) {
        waitCount = 0;
    } else {
        if (waitCount == 0) return;
        --waitCount;
    }
    if (waitCount != 0) return;
    if (!waitCursor->id()) fxerror("%s::endWaitCursor: wait cursor not created yet.\n", getClassName());
    // The cursor to restore is looked up now rather than saved by beginWaitCursor, so a change
    // made in between counts. If there is none, the shown cursor stays.
    FXCursor* normal = cursorWindow ? cursorWindow->getDefaultCursor() : cursors[0];
    if (!normal) return;
    create_cursor(normal);
    gr_set_cursor(static_cast<GrCursor*>(normal->id()));
}

void FXApp::setWaitCursor(FXCursor* cursor) {
    if (!initialized) fxerror("%s::setWaitCursor: should open display first.\n", getClassName());
    if (!cursor) fxerror("%s::setWaitCursor: NULL wait cursor.\n", getClassName());
    if (cursor == waitCursor) return;
    waitCursor = cursor;
    if (waitCount) {
        // While a wait is on, the new cursor must already be created, since nothing here creates
        // it. With waitCount at 0 only the pointer is stored, and the next beginWaitCursor creates
        // the cursor if needed.
        if (!waitCursor->id()) fxerror("%s::setWaitCursor: wait cursor not created yet.\n", getClassName());
        gr_set_cursor(static_cast<GrCursor*>(waitCursor->id()));
    }
}

// Shared ICU services.

void* FXApp::icuService(FXint which) {
    // A reference, so the assignment at the end fills the cache itself.
    void*& slot = icuServices[which];
    if (slot != not_made) return slot;
    UErrorCode status = U_ZERO_ERROR;
    // The default locale is read when a service is made; changing it later does not affect a
    // service already cached.
    const icu::Locale& locale = icu::Locale::getDefault();
    icu::UObject* made = NULL;
    switch (which) {
        case 0:
            made = icu::BreakIterator::createWordInstance(locale, status);
            break;
        case 1:
            made = icu::BreakIterator::createLineInstance(locale, status);
            break;
        case 2:
            made = icu::BreakIterator::createCharacterInstance(locale, status);
            break;
        default:
            made = icu::Collator::createInstance(locale, status);
            break;
    }
    if (fxIcuStatusHook) fxIcuStatusHook(which, status);
    if (U_FAILURE(status)) {
        // Not tried again: every later caller gets none.
        delete made;
        made = NULL;
    }
    // The pointer is converted to its own class before it becomes void*, because the getters cast
    // back to exactly that class. A void* made from the UObject pointer would be right only if
    // both addresses were equal.
    slot = which == 3 ? static_cast<void*>(static_cast<icu::Collator*>(made))
                      : static_cast<void*>(static_cast<icu::BreakIterator*>(made));
    return slot;
}

// Each getter hands out the one cached object, so callers must not delete it, and a break iterator
// comes with the text and position its last user left. The result is NULL if ICU could not make
// the service.
icu::BreakIterator* FXApp::getWordBreakIterator() { return static_cast<icu::BreakIterator*>(icuService(0)); }
icu::BreakIterator* FXApp::getLineBreakIterator() { return static_cast<icu::BreakIterator*>(icuService(1)); }
icu::BreakIterator* FXApp::getCharacterBreakIterator() { return static_cast<icu::BreakIterator*>(icuService(2)); }
icu::Collator* FXApp::getCollator() { return static_cast<icu::Collator*>(icuService(3)); }

// Suspending.

void FXApp::suspend() {
    // Parking a second time would overwrite the parked lists and lose their timers and chores.
    if (suspended) return;
    if (focusWindow) {
        if (focusWindow->handle(this, FXSEL(SEL_FOCUSOUT, 0), &event)) refreshPending = TRUE;
        focusWindow = NULL;
    }
    if (keyboardGrabWindow) {
        keyboardGrabWindow->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), reinterpret_cast<void*>(std::uintptr_t(1)));
        keyboardGrabWindow = NULL;
    }
    suspended = TRUE;
    mouseGrabWindow = NULL;
    // Parked after the handlers above have run, so timers and chores they add are held back too.
    parkedTimers = timers;
    timers = NULL;
    parkedChores = chores;
    chores = NULL;
}

void FXApp::resume() {
    if (suspended) {
        // The parked timers go back in order of due time; of two due
        // together the one added while suspended, the newer, goes first.
        FXTimer** at = &timers;
        // Merges two lists already ordered by due time, so the insertion point only moves forward.
        // With 5 and 20 live and 5 and 10 parked, the result is the live 5, the parked 5, 10, 20.
        while (FXTimer* t = parkedTimers) {
            parkedTimers = t->next;
            while (*at && (*at)->due <= t->due) at = &(*at)->next;
            t->next = *at;
            *at = t;
            at = &t->next;
        }
        // Chores added while suspended stay in front; the parked ones follow in their old order.
        FXChore** end = &chores;
        while (*end) end = &(*end)->next;
        *end = parkedChores;
        parkedChores = NULL;
        suspended = FALSE;
    }
    // Set even if nothing was suspended.
    refreshPending = TRUE;
}

// Settings.

void FXApp::writeIntSetting(const FXwchar* key, FXint value) {
    registry->writeIntEntry(settings_section, FXWString(key), value);
}

void FXApp::writeColorSetting(const FXwchar* key, FXColor value) {
    registry->writeColorEntry(settings_section, FXWString(key), value);
}

// This setter and those below change the live value, then record it under its key in the settings
// section. None checks a range or skips an unchanged value.
void FXApp::setTypingSpeed(FXuint speed) {
    typingSpeed = speed;
    writeIntSetting(u"typingspeed", FXint(speed));
}

void FXApp::setClickSpeed(FXuint speed) {
    clickSpeed = speed;
    writeIntSetting(u"clickspeed", FXint(speed));
}

void FXApp::setScrollSpeed(FXuint speed) {
    scrollSpeed = speed;
    writeIntSetting(u"scrollspeed", FXint(speed));
}

void FXApp::setScrollDelay(FXuint delay) {
    scrollDelay = delay;
    writeIntSetting(u"scrolldelay", FXint(delay));
}

void FXApp::setBlinkSpeed(FXuint speed) {
    blinkSpeed = speed;
    writeIntSetting(u"blinkspeed", FXint(speed));
}

void FXApp::setAnimSpeed(FXuint speed) {
    animSpeed = speed;
    writeIntSetting(u"animspeed", FXint(speed));
}

void FXApp::setMenuPause(FXuint pause) {
    menuPause = pause;
    writeIntSetting(u"menupause", FXint(pause));
}

void FXApp::setTooltipPause(FXuint pause) {
    tooltipPause = pause;
    writeIntSetting(u"tippause", FXint(pause));
}

void FXApp::setTooltipTime(FXuint time) {
    tooltipTime = time;
    writeIntSetting(u"tiptime", FXint(time));
}

void FXApp::setDragDelta(FXint delta) {
    dragDelta = delta;
    writeIntSetting(u"dragdelta", delta);
}

void FXApp::setWheelLines(FXint lines) {
    wheelLines = lines;
    writeIntSetting(u"wheellines", lines);
}

void FXApp::setBorderColor(FXColor color) {
    borderColor = color;
    writeColorSetting(u"bordercolor", color);
}

void FXApp::setBaseColor(FXColor color) {
    baseColor = color;
    writeColorSetting(u"basecolor", color);
}

void FXApp::setHiliteColor(FXColor color) {
    hiliteColor = color;
    writeColorSetting(u"hilitecolor", color);
}

void FXApp::setShadowColor(FXColor color) {
    shadowColor = color;
    writeColorSetting(u"shadowcolor", color);
}

void FXApp::setBackColor(FXColor color) {
    backColor = color;
    writeColorSetting(u"backcolor", color);
}

void FXApp::setForeColor(FXColor color) {
    foreColor = color;
    writeColorSetting(u"forecolor", color);
}

void FXApp::setSelforeColor(FXColor color) {
    selforeColor = color;
    writeColorSetting(u"selforecolor", color);
}

void FXApp::setSelbackColor(FXColor color) {
    selbackColor = color;
    writeColorSetting(u"selbackcolor", color);
}

void FXApp::setTipforeColor(FXColor color) {
    tipforeColor = color;
    writeColorSetting(u"tipforecolor", color);
}

void FXApp::setTipbackColor(FXColor color) {
    tipbackColor = color;
    writeColorSetting(u"tipbackcolor", color);
}

void FXApp::save(FXStream& store) const {
    FXObject::save(store);
    // The values carry no tags, so load must read them in exactly this order; a new field goes at
    // the same place in both.
    store << clickSpeed << animSpeed << scrollSpeed << blinkSpeed << menuPause << tooltipPause << tooltipTime;
    store << dragDelta << borderColor << baseColor << hiliteColor << shadowColor << backColor << foreColor;
    store << selforeColor << selbackColor << tipforeColor << tipbackColor;
}

void FXApp::load(FXStream& store) {
    FXObject::load(store);
    // Only the fields change. The registry is not written, so loaded values do not become settings
    // until a setter is called.
    store >> clickSpeed >> animSpeed >> scrollSpeed >> blinkSpeed >> menuPause >> tooltipPause >> tooltipTime;
    store >> dragDelta >> borderColor >> baseColor >> hiliteColor >> shadowColor >> backColor >> foreColor;
    store >> selforeColor >> selbackColor >> tipforeColor >> tipbackColor;
}

// The window tree, one line a window, indented by depth; a blank line
// after each subtree of the root's children.
void FXApp::dumpWidgets() const {
    FXWindow* w = root;
    FXint depth = 0;
    while (w) {
        // The layer window is shown as a number: its address's low 32 bits.
        const FXint id = FXint(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(w->id())));
        const FXchar mark = w->shown() ? '+' : '-';
        if (FXObject* t = w->getTarget()) {
            // The mark is padded to depth * 2 columns: the root prints it at once, depth 1 puts
            // one space before it, depth 2 three.
            fxmessage("%*c%s (%p): wk=%d id=%d target=%s (%p) sel=%d x=%d y=%d w=%d h=%d\n", depth * 2, mark,
                      w->getClassName(), static_cast<void*>(w), FXint(w->getKey()), id, t->getClassName(),
                      static_cast<void*>(t), FXint(w->getSelector()), w->getX(), w->getY(), w->getWidth(),
                      w->getHeight());
        } else {
            fxmessage("%*c%s (%p): wk=%d id=%d x=%d y=%d w=%d h=%d\n", depth * 2, mark, w->getClassName(),
                      static_cast<void*>(w), FXint(w->getKey()), id, w->getX(), w->getY(), w->getWidth(),
                      w->getHeight());
        }
        if (w->getFirst()) {
            w = w->getFirst();
            ++depth;
            continue;
        }
        // Climbs from a last child until a window has a next sibling. Reaching depth 1 means a
        // root child's descendants are done, hence the blank line; a root child without children
        // gets none. Climbing past the root makes w NULL and ends the walk.
        while (w && !w->getNext()) {
            w = w->getParent();
            --depth;
            if (depth == 1) fxmessage("\n");
        }
        if (w) w = w->getNext();
    }
}

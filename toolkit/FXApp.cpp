/*
 * Builds, configures and tears down the application object that windows, fonts, cursors and the
 * theme hang from. The constructor sets built-in defaults without touching the screen; init then
 * strips its options from the command line, opens the display and lets the registry override the
 * defaults. Window notifications come in through a callback that finds the object by a global
 * pointer. While loops run, a resumable walk sends update messages window by window, and a window
 * that goes away is struck from the roles the application keeps.
 */
#include "toolkit/FXApp.h"

#include "files/resources/resource_opener.h"
#include "graphics/events/gr_event.h"
#include "graphics/screen/screen.h"
#include "toolkit/FXAppQueues.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXTheme.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/FXVisual.h"
#include "toolkit/fxcolors.h"
#include "toolkit/fxcursorart.h"
#include "toolkit/fox/FXPNGIcon.h"
#include "toolkit/fox/FXPNGImage.h"
#include "toolkit/fxmemory.h"
#include "toolkit/fxmessages.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

FXDEFMAP(FXApp) FXAppMap[] = {
    FXMAPFUNC(SEL_COMMAND, 0, FXApp::onCmdQuit),
    FXMAPFUNC(SEL_COMMAND, 1, FXApp::onCmdDump),
};

FXIMPLEMENT(FXApp, FXObject, FXAppMap, ARRAYNUMBER(FXAppMap))

namespace {

// Set late in the constructor and cleared last in the destructor, so instance() still answers
// while windows, fonts and cursors are being deleted.
FXApp* current_app = NULL;

// Not yet made: the ICU services are made on first use.
void* const not_made = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));

// A decimal number of digits only, within 32 bits.
bool parse_unsigned(const char* text, FXuint& value) {
    if (!text || !*text) return false;
    unsigned long long v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + unsigned(*p - '0');
        // Checked after each digit, so the 64-bit sum itself cannot overflow: 4294967295 passes
        // and 4294967296 is refused at its last digit. The caller's value is written only on
        // success.
        if (v > 0xFFFFFFFFull) return false;
    }
    value = FXuint(v);
    return true;
}

// Window notifications of the graphics layer arrive here synchronously,
// inside the window operation that caused them.
int32_t notification_callback(const GrEvent& ev) {
    // Without an application the notification is dropped. The event is copied because
    // dispatchEvent takes one it may change.
    if (FXApp* app = FXApp::instance()) {
        GrEvent copy = ev;
        app->dispatchEvent(copy);
    }
    return 0;
}

}  // namespace

FXApp* FXApp::instance() { return current_app; }

// The default cursors and the wait cursor, from the pictures drawn at
// build time.
namespace {

// The caller owns the cursor. Art that is neither a PNG nor a bitmap yields a cursor made from its
// shape number alone.
FXCursor* make_cursor(FXApp* app, const FXDefaultCursorArt& art) {
    switch (art.kind) {
        case FXCURSORART_PNG:
            return new FXPNGCursor(app, art.data, art.size, art.shape, art.hotx, art.hoty);
        case FXCURSORART_BITMAP:
            return new FXCursor(app, art.data, art.mask, art.width, art.height, art.hotx, art.hoty);
        default:
            return new FXCursor(app, art.shape);
    }
}

}  // namespace

FXApp::FXApp() : FXApp(FXWString(), FXWString()) {}

FXApp::FXApp(const FXWString& name, const FXWString& vendor) : appName(name), vendorName(vendor) {
    if (current_app) fxerror("Warning: Trying to construct multiple application objects.\n");
    screenWidth = 800;
    screenHeight = 600;
    screenDepth = 16;

    registry = NULL;
    activeWindow = focusWindow = cursorWindow = NULL;
    mouseGrabWindow = keyboardGrabWindow = keyWindow = NULL;
    selectionWindow = clipboardWindow = dragWindow = refresher = NULL;
    dropWindow = pointerWindow = NULL;
    root = NULL;
    timers = timerrecs = NULL;
    chores = chorerecs = NULL;
    signals = NULL;
    nsignals = 0;
    invocation = NULL;
    waitCount = 0;
    maxColors = 125;
    exchangeData = NULL;
    exchangeSize = 0;
    // Makes the first update step start a walk from the root without anyone calling refresh().
    refreshPending = TRUE;
    initialized = FALSE;
    // The marker differs from NULL because a service that could not be made is also answered as
    // none; NULL here would look like that failure.
    for (void*& service : icuServices) service = not_made;
    theme = NULL;
    parkedTimers = NULL;
    parkedChores = NULL;
    suspended = FALSE;
    rootMDIClient = NULL;
    mainIcon = NULL;
    selectionTypes = clipboardTypes = dragTypes = NULL;
    selectionCount = clipboardCount = dragCount = 0;
    dropGrWindow = NULL;
    dragAction = acceptAction = 0;
    motionSent = FALSE;
    dragRect[0] = dragRect[1] = dragRect[2] = dragRect[3] = 0;

    monoVisual = new FXVisual(this, VISUAL_MONOCHROME, 32);
    defaultVisual = new FXVisual(this, VISUAL_DEFAULT, 32);

    waitCursor = make_cursor(this, fxWaitCursorArt);
    for (FXint i = 0; i < DEF_CURSOR_COUNT; ++i) cursors[i] = make_cursor(this, fxDefaultCursorArt[i]);

    typingSpeed = 800;
    clickSpeed = 400;
    scrollSpeed = 80;
    scrollDelay = 600;
    blinkSpeed = 500;
    animSpeed = 1;
    menuPause = 400;
    tooltipPause = 800;
    tooltipTime = 3000;
    dragDelta = 6;
    wheelLines = 1;

    normalFont = new FXFont(this, u"helvetica", 11, FONTWEIGHT_NORMAL, FONTSLANT_REGULAR);
    boldFont = new FXFont(this, u"helvetica", 11, FONTWEIGHT_BOLD, FONTSLANT_REGULAR);

    borderColor = FXRGB(0, 0, 0);
    baseColor = FXRGB(192, 192, 192);
    hiliteColor = makeHiliteColor(baseColor);
    shadowColor = makeShadowColor(baseColor);
    backColor = FXRGB(255, 255, 255);
    foreColor = FXRGB(0, 0, 0);
    selforeColor = FXRGB(255, 255, 255);
    selbackColor = FXRGB(0, 0, 128);
    tipforeColor = FXRGB(0, 0, 0);
    tipbackColor = FXRGB(255, 255, 192);

    // Set before the root window is made, so that instance() already answers during its
    // construction.
    current_app = this;

    root = new FXRootWindow(this, defaultVisual);
    activeWindow = static_cast<FXWindow*>(root);
}

void FXApp::init(int& argc, char** argv) {
    // Only character handling follows the user's locale; number formats stay as they were, so the
    // decimal point does not change.
    std::setlocale(LC_CTYPE, "");

    FXuint maxcols = 0;
    bool gotmaxcols = false;
    // Arguments that are not the toolkit's are moved down in place, after the program name: "app
    // -maxcolors 64 file" becomes "app file" with argc 2. Option values are skipped by the extra
    // step of i.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-tracelevel") == 0) {
            if (++i >= argc) {
                fxwarning("%s:init: missing argument for -tracelevel.\n", getClassName());
                ::exit(1);
            }
            if (!parse_unsigned(argv[i], fxTraceLevel)) {
                fxwarning("%s::init: expected trace level number.\n", getClassName());
                ::exit(1);
            }
        } else if (std::strcmp(argv[i], "-maxcolors") == 0) {
            if (++i >= argc) {
                fxwarning("%s:init: missing argument for -maxcolors.\n", getClassName());
                ::exit(1);
            }
            if (!parse_unsigned(argv[i], maxcols) || maxcols <= 2) {
                fxwarning("%s::init: expected number of colors > 2.\n", getClassName());
                ::exit(1);
            }
            gotmaxcols = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    // Something was removed, so kept is below the old argc and the terminator fits in the array.
    if (kept < argc) {
        argv[kept] = NULL;
        argc = kept;
    }

    // The display opens before the settings are read. Each entry below passes the member's present
    // value as its default, so whatever openDisplay left there stands unless the registry has its
    // own.
    openDisplay();

    registry = createRegistry();
    registry->read();

    const FXWString section(u"SETTINGS");
    FXWString fontspec = registry->readStringEntry(section, u"normalfont", FXWString());
    FXFontDesc fontdesc;
    // The font object is changed in place, so pointers already handed out by getNormalFont() stay
    // good. Text that does not parse leaves the built-in font.
    if (fxparsefontdesc(fontdesc, fontspec)) normalFont->setFontDesc(fontdesc);

    typingSpeed = registry->readUnsignedEntry(section, u"typingspeed", typingSpeed);
    clickSpeed = registry->readUnsignedEntry(section, u"clickspeed", clickSpeed);
    scrollSpeed = registry->readUnsignedEntry(section, u"scrollspeed", scrollSpeed);
    scrollDelay = registry->readUnsignedEntry(section, u"scrolldelay", scrollDelay);
    blinkSpeed = registry->readUnsignedEntry(section, u"blinkspeed", blinkSpeed);
    animSpeed = registry->readUnsignedEntry(section, u"animspeed", animSpeed);
    menuPause = registry->readUnsignedEntry(section, u"menupause", menuPause);
    tooltipPause = registry->readUnsignedEntry(section, u"tippause", tooltipPause);
    tooltipTime = registry->readUnsignedEntry(section, u"tiptime", tooltipTime);
    dragDelta = registry->readIntEntry(section, u"dragdelta", dragDelta);
    wheelLines = registry->readIntEntry(section, u"wheellines", wheelLines);
    borderColor = registry->readColorEntry(section, u"bordercolor", borderColor);
    baseColor = registry->readColorEntry(section, u"basecolor", baseColor);
    hiliteColor = registry->readColorEntry(section, u"hilitecolor", hiliteColor);
    shadowColor = registry->readColorEntry(section, u"shadowcolor", shadowColor);
    backColor = registry->readColorEntry(section, u"backcolor", backColor);
    foreColor = registry->readColorEntry(section, u"forecolor", foreColor);
    selforeColor = registry->readColorEntry(section, u"selforecolor", selforeColor);
    selbackColor = registry->readColorEntry(section, u"selbackcolor", selbackColor);
    tipforeColor = registry->readColorEntry(section, u"tipforecolor", tipforeColor);
    tipbackColor = registry->readColorEntry(section, u"tipbackcolor", tipbackColor);
    maxColors = registry->readUnsignedEntry(section, u"maxcolors", maxColors);

    // The command line wins over the registry, so it is applied after the read; it holds for this
    // run and is not written back here.
    if (gotmaxcols) maxColors = maxcols;
    static_cast<FXWindow*>(root)->getVisual()->setMaxColors(maxColors);
}

FXbool FXApp::openDisplay(const FXchar*) {
    // A second call does nothing, so a program may open the display itself before init.
    if (initialized) return TRUE;
    // The graphics layer keeps the mode the kernel set; the requests only
    // name what is asked for in the message when nothing opens.
    if (!gr_open_screen(screenWidth, screenHeight, screenDepth)) {
        // The requests go from 800x600x16 to 640x480x8 and then 640x480x4. They overwrite the
        // members, and createTheme below chooses the look by what screenDepth then holds.
        screenWidth = 640;
        screenHeight = 480;
        screenDepth = 8;
        if (!gr_open_screen(screenWidth, screenHeight, screenDepth)) {
            screenDepth = 4;
            if (!gr_open_screen(screenWidth, screenHeight, screenDepth))
                fxerror("%s: unable to set video mode %ux%ux%u\n", getClassName(), screenWidth, screenHeight,
                        screenDepth);
        }
    }
    gr_set_event_callback(notification_callback);
    // The start-up image comes with its length, which bounds its decoding.
    if (startup_icon_data) mainIcon = createIcon(startup_icon_data, startup_icon_size, 8, FXRGB(0, 0, 0));
    theme = createTheme(screenWidth, screenHeight, screenDepth);
    // The base colour decides for the whole set: when the theme declines it, the others are not
    // asked for either.
    if (theme->getColor(baseColor, 0)) {
        theme->getColor(borderColor, 1);
        theme->getColor(hiliteColor, 2);
        theme->getColor(shadowColor, 3);
        theme->getColor(backColor, 5);
        theme->getColor(foreColor, 4);
        theme->getColor(foreColor, 4);
        theme->getColor(selforeColor, 6);
        theme->getColor(selbackColor, 7);
    }
    initialized = TRUE;
    return TRUE;
}

FXbool FXApp::closeDisplay() {
    // Clearing the flag lets the display be opened again, and makes the destructor's call harmless
    // after an earlier close.
    if (initialized) {
        gr_close_screen();
        initialized = FALSE;
    }
    return TRUE;
}

// Ends the event loops, not the process. It hides the C function of the same name, which is why
// init writes ::exit.
void FXApp::exit(FXint code) { stop(code); }

// One window of the walk per call, in pre-order from where it started.
FXbool FXApp::runGUIUpdateStep() {
    if (refresher) {
        FXWindow* w = refresher;
        // A window with neither an id nor the windowless property gets no update message, but the
        // walk still passes through it to its children.
        if (w->id() || w->isWindowless()) w->handle(this, FXSEL(SEL_UPDATE, 0), &event);
        // The handler deleted the window: the walk goes on from where the
        // deletion left it, at the next step.
        if (!refresher || !FXObject::isLive(w)) return FALSE;
        // Read again because the handler may have moved the walk, as forgetWindow does.
        w = refresher;
        // A window marked shown, not dirty and yet unmapped is shown again. The flag is cleared
        // first so that show() starts from a window marked hidden.
        if ((w->flags & (FLAG_SHOWN | FLAG_DIRTY)) == FLAG_SHOWN && !w->isMapped()) {
            w->flags &= ~FLAG_SHOWN;
            w->show();
        }
        // First child, else the next sibling of the nearest window upwards that has one. With root
        // holding A (A1, A2) and B, the order is root, A, A1, A2, B; from A2 the climb stops at A,
        // whose next is B. After B the climb runs out and the walk ends, though this step still
        // answers TRUE.
        if (w->first) {
            refresher = w->first;
        } else {
            while (w && !w->next) w = w->parent;
            refresher = w ? w->next : NULL;
        }
        return TRUE;
    }
    // A walk is only set up here; its first window is handled by the next call. The request is
    // cleared at the start, so a refresh() made during the walk brings a further one.
    if (refreshPending) {
        if (suspended && invocation && invocation->modality == MODAL_FOR_WINDOW && invocation->window)
            refresher = invocation->window;
        else
            refresher = static_cast<FXWindow*>(root);
        refreshPending = FALSE;
        return TRUE;
    }
    return FALSE;
}

void FXApp::beep() {
    if (!initialized) fxerror("%s::beep: Should open display first.\n", getClassName());
    gr_beep();
}

// The application deletes the registry in its destructor, so an override must return one made with
// new.
FXRegistry* FXApp::createRegistry() { return new FXRegistry(appName, vendorName); }

FXImage* FXApp::createImage(const void* data, FXuint size, FXuint opts, FXbool) {
    return new FXPNGImage(this, data, size, opts);
}

FXIcon* FXApp::createIcon(const void* data, FXuint size, FXuint opts, FXColor clr, FXbool) {
    return new FXPNGIcon(this, data, size, clr, opts);
}

void FXApp::releaseImage(FXImage* image) {
    if (!image) return;
    image->destroy();
    delete image;
}

FXTheme* FXApp::createTheme(FXuint, FXuint, FXuint depth) {
    // Screens of 256 colours or fewer keep the classic look.
    if (depth <= 8) {
        // The paint method is a global shared by the windows and is set together with the theme,
        // so an override of createTheme has to see to both.
        fxPaintMethod = &FXWindow::paint;
        return new FXTheme;
    }
    fxPaintMethod = &FXWindow::paintThemed;
    return fxThemeXPMaker ? fxThemeXPMaker(this) : new FXThemeXP(this);
}

FXint FXApp::onCmdQuit(FXObject*, FXSelector, void*) {
    exit(0);
    return 1;
}

FXint FXApp::onCmdDump(FXObject*, FXSelector, void*) {
    dumpWidgets();
    return 1;
}

// Must be called while the window still has its parent, and not with null: the cursor and walk
// positions move up to that parent instead of being cleared.
void FXApp::forgetWindow(FXWindow* window) {
    // The types a going owner offered go with it: the next owner brings
    // its own list.
    if (selectionWindow == window) {
        fxfree(reinterpret_cast<void**>(&selectionTypes));
        selectionCount = 0;
    }
    if (clipboardWindow == window) {
        fxfree(reinterpret_cast<void**>(&clipboardTypes));
        clipboardCount = 0;
    }
    FXWindow** roles[] = {&focusWindow,     &mouseGrabWindow, &keyboardGrabWindow, &keyWindow,
                          &selectionWindow, &clipboardWindow, &dragWindow,         &dropWindow};
    for (FXWindow** role : roles)
        if (*role == window) *role = NULL;
    if (activeWindow == window) activeWindow = NULL;
    if (pointerWindow == window) pointerWindow = NULL;
    if (cursorWindow == window) cursorWindow = window->getParent();
    if (refresher == window) refresher = window->getParent();
    dropRecordsAimedAt(window);
}

FXApp::~FXApp() {
    // Virtual calls no longer reach a derived class from here, so a subclass must undo its own
    // create work in its own destructor.
    FXApp::destroy();
    // The registry goes before the windows, so code running in a window's destructor must not use
    // reg().
    delete registry;
    registry = NULL;
    delete static_cast<FXWindow*>(root);
    root = NULL;
    delete monoVisual;
    delete defaultVisual;
    delete normalFont;
    delete boldFont;
    delete waitCursor;
    for (FXCursor*& c : cursors) {
        delete c;
        c = NULL;
    }
    // Each record must be in just one of the three chains, or it would be deleted twice. The next
    // pointer is read before its record goes.
    for (FXTimer* lists[] = {timers, timerrecs, parkedTimers}; FXTimer * t : lists) {
        while (t) {
            FXTimer* n = t->next;
            delete t;
            t = n;
        }
    }
    for (FXChore* lists[] = {chores, chorerecs, parkedChores}; FXChore * c : lists) {
        while (c) {
            FXChore* n = c->next;
            delete c;
            c = n;
        }
    }
    // The table may be absent, so it is tested along with the index.
    for (FXint sig = 0; signals && sig < fxSignalCount; ++sig)
        if (signals[sig].handlerset) removeSignal(sig);
    fxfree(reinterpret_cast<void**>(&selectionTypes));
    fxfree(reinterpret_cast<void**>(&clipboardTypes));
    fxfree(reinterpret_cast<void**>(&dragTypes));
    fxfree(reinterpret_cast<void**>(&exchangeData));
    closeDisplay();
    gr_set_event_callback(NULL);
    for (FXint i = 0; i < 4; ++i) {
        // Slots never used hold the marker, which must not be deleted; a NULL slot may be. The
        // slots are untyped, so the cast picks the right destructor: 3 is the collator, 0 to 2 are
        // break iterators.
        if (icuServices[i] != not_made) {
            if (i == 3)
                delete static_cast<icu::Collator*>(icuServices[i]);
            else
                delete static_cast<icu::BreakIterator*>(icuServices[i]);
        }
        icuServices[i] = not_made;
    }
    // The theme goes last: windows and resources may ask it until then.
    delete theme;
    theme = NULL;
    current_app = NULL;
}

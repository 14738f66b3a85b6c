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
#include "toolkit/FXVisual.h"
#include "toolkit/fxcolors.h"
#include "toolkit/fxmemory.h"
#include "toolkit/fxmessages.h"

#include <clocale>
#include <zlib.h>
#include <cstdlib>
#include <cstring>

FXDEFMAP(FXApp) FXAppMap[] = {
    FXMAPFUNC(SEL_COMMAND, 0, FXApp::onCmdQuit),
    FXMAPFUNC(SEL_COMMAND, 1, FXApp::onCmdDump),
};

FXIMPLEMENT(FXApp, FXObject, FXAppMap, ARRAYNUMBER(FXAppMap))

namespace {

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
        if (v > 0xFFFFFFFFull) return false;
    }
    value = FXuint(v);
    return true;
}

// Window notifications of the graphics layer arrive here synchronously,
// inside the window operation that caused them.
int32_t notification_callback(const GrEvent& ev) {
    if (FXApp* app = FXApp::instance()) {
        GrEvent copy = ev;
        app->dispatchEvent(copy);
    }
    return 0;
}

}  // namespace

FXApp* FXApp::instance() { return current_app; }

// The default cursors: kind, size, stock shape and hot spot. Their pictures
// are the drawing code's; until it lands the PNG cursors carry a header of
// their size only and the bitmap cursors blank bits.
namespace {

struct cursor_row {
    bool png;
    FXint w, h;
    FXuchar shape;
    FXint hx, hy;
};

constexpr cursor_row cursor_table[DEF_CURSOR_COUNT] = {
    {true, 15, 22, CURSOR_ARROW, 0, 0},      {true, 26, 30, CURSOR_RARROW, 6, 2},
    {true, 10, 25, CURSOR_IBEAM, 3, 10},     {true, 29, 25, CURSOR_LEFTRIGHT, 13, 12},
    {false, 32, 32, 0, 11, 11},              {false, 32, 32, 0, 11, 11},
    {false, 32, 32, 0, 5, 5},                {true, 23, 26, CURSOR_MOVE, 10, 10},
    {true, 16, 23, CURSOR_UPDOWN, 6, 11},    {true, 26, 15, CURSOR_LEFTRIGHT, 12, 8},
    {true, 21, 19, CURSOR_DIAG_TLBR, 9, 9},  {false, 0, 0, CURSOR_DIAG_TRBL, 0, 0},
    {true, 21, 19, CURSOR_FORBIDDEN, 8, 8},  {false, 32, 32, 0, 3, 2},
    {false, 32, 32, 0, 3, 2},                {false, 32, 32, 0, 3, 2},
    {false, 32, 32, 0, 15, 15},              {false, 16, 16, 0, 12, 3},
    {false, 16, 16, 0, 3, 3},                {false, 16, 16, 0, 12, 12},
    {false, 16, 16, 0, 3, 12},               {false, 32, 32, 0, 9, 9},
};
constexpr cursor_row wait_cursor_row = {true, 20, 26, CURSOR_WATCH, 6, 12};

// The stock cursor of the table: index 11.
constexpr FXint stock_cursor_index = 11;

const FXuchar blank_bits[32 * 32 / 8] = {};

// A PNG signature and header chunk of the size: what a cursor reads of its
// PNG before it is created.
struct png_header {
    FXuchar bytes[33];
};
png_header make_png_header(FXint w, FXint h);

FXCursor* make_cursor(FXApp* app, const cursor_row& row, png_header& header) {
    if (row.png) {
        header = make_png_header(row.w, row.h);
        return new FXPNGCursor(app, header.bytes, sizeof(header.bytes), row.shape, row.hx, row.hy);
    }
    return new FXCursor(app, blank_bits, blank_bits, row.w, row.h, row.hx, row.hy);
}

png_header cursor_headers[DEF_CURSOR_COUNT + 1];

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
    refreshPending = TRUE;
    initialized = FALSE;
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

    waitCursor = make_cursor(this, wait_cursor_row, cursor_headers[DEF_CURSOR_COUNT]);
    for (FXint i = 0; i < DEF_CURSOR_COUNT; ++i) {
        if (i == stock_cursor_index)
            cursors[i] = new FXCursor(this, cursor_table[i].shape);
        else
            cursors[i] = make_cursor(this, cursor_table[i], cursor_headers[i]);
    }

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

    current_app = this;

    root = new FXRootWindow(this, defaultVisual);
    activeWindow = static_cast<FXWindow*>(root);
}

void FXApp::init(int& argc, char** argv) {
    std::setlocale(LC_CTYPE, "");

    FXuint maxcols = 0;
    bool gotmaxcols = false;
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
    if (kept < argc) {
        argv[kept] = NULL;
        argc = kept;
    }

    openDisplay();

    registry = createRegistry();
    registry->read();

    const FXWString section(u"SETTINGS");
    FXWString fontspec = registry->readStringEntry(section, u"normalfont", FXWString());
    FXFontDesc fontdesc;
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

    if (gotmaxcols) maxColors = maxcols;
    static_cast<FXWindow*>(root)->getVisual()->setMaxColors(maxColors);
}

FXbool FXApp::openDisplay(const FXchar*) {
    if (initialized) return TRUE;
    // The graphics layer keeps the mode the kernel set; the requests only
    // name what is asked for in the message when nothing opens.
    if (!gr_open_screen(screenWidth, screenHeight, screenDepth)) {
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
    if (initialized) {
        gr_close_screen();
        initialized = FALSE;
    }
    return TRUE;
}

void FXApp::exit(FXint code) { stop(code); }

// One window of the walk per call, in pre-order from where it started.
FXbool FXApp::runGUIUpdateStep() {
    if (refresher) {
        FXWindow* w = refresher;
        if (w->id() || w->isWindowless()) w->handle(this, FXSEL(SEL_UPDATE, 0), &event);
        // The handler deleted the window: the walk goes on from where the
        // deletion left it, at the next step.
        if (!refresher || !FXObject::isLive(w)) return FALSE;
        w = refresher;
        if ((w->flags & (FLAG_SHOWN | FLAG_DIRTY)) == FLAG_SHOWN && !w->isMapped()) {
            w->flags &= ~FLAG_SHOWN;
            w->show();
        }
        if (w->first) {
            refresher = w->first;
        } else {
            while (w && !w->next) w = w->parent;
            refresher = w ? w->next : NULL;
        }
        return TRUE;
    }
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

void FXApp::create() {
    if (root) static_cast<FXWindow*>(root)->create();
}

void FXApp::destroy() {
    if (root) static_cast<FXWindow*>(root)->destroy();
}

void FXApp::detach() {
    if (root) static_cast<FXWindow*>(root)->detach();
}

FXRegistry* FXApp::createRegistry() { return new FXRegistry(appName, vendorName); }

FXImage* FXApp::createImage(const void*, FXuint, FXuint) { return NULL; }

FXIcon* FXApp::createIcon(const void*, FXuint, FXuint, FXColor) { return NULL; }

void FXApp::releaseImage(FXImage*) {}

FXTheme* FXApp::createTheme(FXuint, FXuint, FXuint) { return new FXTheme; }

FXint FXApp::onCmdQuit(FXObject*, FXSelector, void*) {
    exit(0);
    return 1;
}

FXint FXApp::onCmdDump(FXObject*, FXSelector, void*) { return 1; }

void FXApp::forgetWindow(FXWindow* window) {
    FXWindow** roles[] = {&focusWindow,     &mouseGrabWindow, &keyboardGrabWindow, &keyWindow,
                          &selectionWindow, &clipboardWindow, &dragWindow,         &dropWindow};
    for (FXWindow** role : roles)
        if (*role == window) *role = NULL;
    if (activeWindow == window) activeWindow = NULL;
    if (pointerWindow == window) pointerWindow = NULL;
    if (cursorWindow == window) cursorWindow = window->getParent();
    if (refresher == window) refresher = window->getParent();
}

FXApp::~FXApp() {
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
    for (FXint sig = 0; signals && sig < fxSignalCount; ++sig)
        if (signals[sig].handlerset) removeSignal(sig);
    fxfree(reinterpret_cast<void**>(&selectionTypes));
    fxfree(reinterpret_cast<void**>(&clipboardTypes));
    fxfree(reinterpret_cast<void**>(&dragTypes));
    fxfree(reinterpret_cast<void**>(&exchangeData));
    closeDisplay();
    gr_set_event_callback(NULL);
    delete theme;
    delete registry;
    current_app = NULL;
}

namespace {

png_header make_png_header(FXint w, FXint h) {
    png_header hd{};
    static const FXuchar start[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    std::memcpy(hd.bytes, start, sizeof(start));
    auto put32 = [](FXuchar* p, FXuint v) {
        p[0] = FXuchar(v >> 24);
        p[1] = FXuchar(v >> 16);
        p[2] = FXuchar(v >> 8);
        p[3] = FXuchar(v);
    };
    put32(hd.bytes + 16, FXuint(w));
    put32(hd.bytes + 20, FXuint(h));
    hd.bytes[24] = 8;  // bit depth
    hd.bytes[25] = 6;  // RGBA
    put32(hd.bytes + 29, FXuint(crc32(0, hd.bytes + 12, 17)));
    return hd;
}

}  // namespace

#pragma once
// The one application object of a process: the screen connection, the root
// window, visuals, default fonts, cursors and colours, the theme, the
// settings registry, the event record and the event loops with their
// timers, chores, signals and modal invocations.
#include "toolkit/FXEvent.h"
#include "toolkit/FXObject.h"
#include "toolkit/FXWString.h"

#include <sys/time.h>

#include <unicode/utypes.h>

struct GrEvent;
class GrWindow;
class FXWindow;
class FXRootWindow;
class FXRootMDIClient;
class FXVisual;
class FXFont;
class FXCursor;
class FXRegistry;
class FXTheme;
class FXIcon;
class FXImage;
struct FXTimer;
struct FXChore;
struct FXSignal;

// The default cursors by index.
enum : FXint {
    DEF_ARROW_CURSOR = 0,
    DEF_RARROW_CURSOR = 1,
    DEF_TEXT_CURSOR = 2,
    DEF_SWATCH_CURSOR = 16,
    DEF_CURSOR_COUNT = 22,
};

// Modalities of a running loop.
enum : FXuint {
    MODAL_FOR_NONE = 0,
    MODAL_FOR_WINDOW = 1,
    MODAL_FOR_POPUP = 2,
};

// One running loop, linked in as the innermost while it runs.
struct FXInvocation {
    FXInvocation** invocation;  // the application's pointer to the innermost
    FXInvocation* upper;        // the enclosing loop
    FXWindow* window;           // the window the loop is modal for, or none
    FXuint modality;
    FXint code;
    FXbool done;
// A loop's invocation is a local of the loop function, linked in for as long
// as the function runs: the destructor takes it out again before it goes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
    FXInvocation(FXInvocation** inv, FXWindow* win, FXuint mode)
        : invocation(inv), upper(*inv), window(win), modality(mode), code(0), done(FALSE) {
        *invocation = this;
    }
#pragma GCC diagnostic pop
    ~FXInvocation() { *invocation = upper; }
    FXInvocation(const FXInvocation&) = delete;
    FXInvocation& operator=(const FXInvocation&) = delete;
};

// The loop's clock and its wait, replaceable for tests. The clock answers
// microseconds of a monotonic clock: due times and the wait's time-out both
// come from it, so setting the date does not stall timers.
using FXLoopClock = FXlong (*)();
using FXLoopWait = bool (*)(GrEvent& event, timeval* timeout);
extern FXLoopClock fxLoopClock;
extern FXLoopWait fxLoopWait;
FXlong fxMonotonicMicroseconds();

U_NAMESPACE_BEGIN
class BreakIterator;
class Collator;
U_NAMESPACE_END

// Called after each shared ICU service is made, with its slot (0 word,
// 1 line, 2 character, 3 collator) and ICU's status; a test may turn the
// status into a failure.
using FXIcuStatusHook = void (*)(FXint service, UErrorCode& status);
extern FXIcuStatusHook fxIcuStatusHook;

class FXApp : public FXObject {
    FXDECLARE(FXApp)
    friend class FXWindow;
    friend class FXRootWindow;
    friend class FXShell;
    friend class FXTopWindow;

protected:
    FXRegistry* registry;
    FXWindow* activeWindow;
    FXWindow* focusWindow;
    FXWindow* cursorWindow;
    FXWindow* mouseGrabWindow;
    FXWindow* keyboardGrabWindow;
    FXWindow* keyWindow;
    FXWindow* selectionWindow;
    FXWindow* clipboardWindow;
    FXWindow* dragWindow;
    FXWindow* refresher;
    FXRootWindow* root;
    FXVisual* monoVisual;
    FXVisual* defaultVisual;
    FXTimer* timers;
    FXChore* chores;
    FXTimer* timerrecs;
    FXChore* chorerecs;
    FXSignal* signals;
    FXint nsignals;
    FXInvocation* invocation;
    FXFont* normalFont;
    FXFont* boldFont;
    FXCursor* waitCursor;
    FXuint waitCount;
    FXuint maxColors;
    FXEvent event;
    FXuchar* exchangeData;
    FXuint exchangeSize;
    FXbool refreshPending;
    FXuint typingSpeed;
    FXuint clickSpeed;
    FXuint scrollSpeed;
    FXuint scrollDelay;
    FXuint blinkSpeed;
    FXuint animSpeed;
    FXuint menuPause;
    FXuint tooltipPause;
    FXuint tooltipTime;
    FXint dragDelta;
    FXint wheelLines;
    FXColor borderColor;
    FXColor baseColor;
    FXColor hiliteColor;
    FXColor shadowColor;
    FXColor backColor;
    FXColor foreColor;
    FXColor selforeColor;
    FXColor selbackColor;
    FXCursor* cursors[DEF_CURSOR_COUNT];
    FXColor tipforeColor;
    FXColor tipbackColor;
    FXbool initialized;
    void* icuServices[4];  // made on first use
    FXTheme* theme;
    FXWString appName;
    FXWString vendorName;
    FXTimer* parkedTimers;
    FXChore* parkedChores;
    FXbool suspended;
    FXWindow* dropWindow;
    FXuint screenWidth;
    FXuint screenHeight;
    FXuint screenDepth;
    FXWindow* pointerWindow;
    FXRootMDIClient* rootMDIClient;
    FXIcon* mainIcon;
    // The window whose life is the program's (a wizard without owner).
    FXWindow* mainWindow = NULL;
    // The exchange: the types each owner offers (copies, owned), and the
    // state of a drag under way.
    FXuint* selectionTypes;
    FXuint selectionCount;
    FXuint* clipboardTypes;
    FXuint clipboardCount;
    FXuint* dragTypes;
    FXuint dragCount;
    GrWindow* dropGrWindow;  // under the pointer during a drag
    FXuint dragAction;
    FXuint acceptAction;
    FXbool motionSent;
    FXshort dragRect[4];  // x, y, w, h on the screen

    FXApp();

public:
    FXApp(const FXWString& name, const FXWString& vendor = FXWString());

    // The current application, none before the first is made.
    static FXApp* instance();

    // One pass of the event loop; TRUE when the record holds an event to
    // dispatch.
    virtual FXbool getNextEvent(GrEvent& ev, FXbool blocking = TRUE);
    // One step of the GUI-update walk; TRUE when a step was done.
    virtual FXbool runGUIUpdateStep();
    virtual void dispatchEvent(GrEvent& ev);
    virtual void create();
    virtual void destroy();
    virtual void detach();
    // Takes the toolkit's options off the command line, opens the display
    // and reads the settings.
    virtual void init(int& argc, char** argv);
    // Ends the event loops with the code.
    virtual void exit(FXint code = 0);
    virtual FXRegistry* createRegistry();
    // data holds size bytes of PNG; with byName set, overrides take data as
    // the name of a resource instead.
    virtual FXImage* createImage(const void* data, FXuint size, FXuint opts, FXbool byName = FALSE);
    virtual FXIcon* createIcon(const void* data, FXuint size, FXuint opts, FXColor clr, FXbool byName = FALSE);
    virtual void releaseImage(FXImage* image);
    virtual FXTheme* createTheme(FXuint width, FXuint height, FXuint depth);

    FXbool openDisplay(const FXchar* dpyname = NULL);
    FXbool closeDisplay();
    FXbool isInitialized() const { return initialized; }

    // Timers, chores, signals.
    FXTimer* addTimeout(FXint ms, FXObject* tgt, FXSelector sel = 0);
    // Answers none, to be stored over the caller's handle.
    FXTimer* removeTimeout(FXTimer* t);
    FXChore* addChore(FXObject* tgt, FXSelector sel = 0);
    FXChore* removeChore(FXChore* c);
    void addSignal(FXint sig, FXObject* tgt, FXSelector sel = 0, FXbool immediate = FALSE, FXuint flags = 0);
    void removeSignal(FXint sig);
    // Descriptors are not watched: TRUE for a mode, FALSE without one.
    FXbool addInput(FXint fd, FXuint mode, FXObject* tgt = NULL, FXSelector sel = 0);
    FXbool removeInput(FXint fd, FXuint mode);

    // Loops.
    FXbool peekEvent();
    void refresh() { refreshPending = TRUE; }
    void forceRefresh();
    void repaint();
    void runOneEvent();
    FXint run();
    FXint runUntil(FXuint& condition);
    FXbool runWhileEvents(FXWindow* window = NULL);
    FXint runModal();
    FXint runModalFor(FXWindow* window);
    FXbool runModalWhileShown(FXWindow* window);
    FXint runPopup(FXWindow* window);
    void beginModal(FXWindow* window);
    FXint endModal(FXWindow* window);
    FXbool isModal(FXWindow* window) const;
    FXWindow* getModalWindow() const;
    FXuint getModality() const;
    void stop(FXint value = 0);
    void stopModal(FXWindow* window, FXint value = 0);
    void stopModal(FXint value = 0);
    // The modal filter: whether the window may take input now.
    FXbool acceptsInput(FXWindow* window) const;
    FXWindow* findWindowAt(FXint x, FXint y) const;

    // The bell.
    void beep();
    // Switches the machine off; answers 0.
    FXint haltSystem();

    // Drag types: the index of a name, registered when new; 0 when the
    // table is full.
    FXuint registerDragType(const FXWString& name) const;
    FXWString getDragTypeName(FXuint type) const;

    // The wait cursor, nested.
    void beginWaitCursor();
    void endWaitCursor(FXbool all = FALSE);
    void setWaitCursor(FXCursor* cursor);
    void setDefaultCursor(FXint which, FXCursor* cursor);
    void setDefaultVisual(FXVisual* visual);
    void setNormalFont(FXFont* font);

    // Shared ICU services of the default locale, made on first use; none
    // when making them failed.
    icu::BreakIterator* getWordBreakIterator();
    icu::BreakIterator* getLineBreakIterator();
    icu::BreakIterator* getCharacterBreakIterator();
    icu::Collator* getCollator();

    // Around message boxes: input, timers and chores rest while suspended.
    void suspend();
    void resume();
    FXbool isSuspended() const { return suspended; }

    // Setters that also write the setting to the registry.
    void setTypingSpeed(FXuint speed);
    void setClickSpeed(FXuint speed);
    void setScrollSpeed(FXuint speed);
    void setScrollDelay(FXuint delay);
    void setBlinkSpeed(FXuint speed);
    void setAnimSpeed(FXuint speed);
    void setMenuPause(FXuint pause);
    void setTooltipPause(FXuint pause);
    void setTooltipTime(FXuint time);
    void setDragDelta(FXint delta);
    void setWheelLines(FXint lines);
    void setBorderColor(FXColor color);
    void setBaseColor(FXColor color);
    void setHiliteColor(FXColor color);
    void setShadowColor(FXColor color);
    void setBackColor(FXColor color);
    void setForeColor(FXColor color);
    void setSelforeColor(FXColor color);
    void setSelbackColor(FXColor color);
    void setTipforeColor(FXColor color);
    void setTipbackColor(FXColor color);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;

    // Prints the window tree.
    void dumpWidgets() const;

    // The exchange inside the process, one set per origin; the window
    // operations are its only callers.
    void selectionSetData(const FXWindow* window, FXuint type, FXuchar* data, FXuint size);
    void clipboardSetData(const FXWindow* window, FXuint type, FXuchar* data, FXuint size);
    void dragdropSetData(const FXWindow* window, FXuint type, FXuchar* data, FXuint size);
    void selectionGetData(const FXWindow* window, FXuint type, FXuchar*& data, FXuint& size);
    void clipboardGetData(const FXWindow* window, FXuint type, FXuchar*& data, FXuint& size);
    void dragdropGetData(const FXWindow* window, FXuint type, FXuchar*& data, FXuint& size);
    void selectionGetTypes(const FXWindow* window, FXuint*& types, FXuint& numtypes);
    void clipboardGetTypes(const FXWindow* window, FXuint*& types, FXuint& numtypes);
    void dragdropGetTypes(const FXWindow* window, FXuint*& types, FXuint& numtypes);

    FXint onCmdQuit(FXObject*, FXSelector, void*);
    FXint onCmdDump(FXObject*, FXSelector, void*);

    // Accessors.
    const FXWString& getAppName() const { return appName; }
    const FXWString& getVendorName() const { return vendorName; }
    FXRegistry& reg() const { return *registry; }
    FXRegistry* getRegistry() const { return registry; }
    FXRootWindow* getRootWindow() const { return root; }
    FXWindow* getActiveWindow() const { return activeWindow; }
    FXWindow* getFocusWindow() const { return focusWindow; }
    FXWindow* getCursorWindow() const { return cursorWindow; }
    FXWindow* getMouseGrabWindow() const { return mouseGrabWindow; }
    FXWindow* getKeyboardGrabWindow() const { return keyboardGrabWindow; }
    FXWindow* getKeyWindow() const { return keyWindow; }
    FXWindow* getSelectionWindow() const { return selectionWindow; }
    FXWindow* getClipboardWindow() const { return clipboardWindow; }
    FXWindow* getDragWindow() const { return dragWindow; }
    FXWindow* getPointerWindow() const { return pointerWindow; }
    FXWindow* getRefresher() const { return refresher; }
    FXVisual* getMonoVisual() const { return monoVisual; }
    FXVisual* getDefaultVisual() const { return defaultVisual; }
    FXFont* getNormalFont() const { return normalFont; }
    FXFont* getBoldFont() const { return boldFont; }
    FXCursor* getWaitCursor() const { return waitCursor; }
    FXCursor* getDefaultCursor(FXint which) const { return cursors[which]; }
    FXTheme* getTheme() const { return theme; }
    FXIcon* getMainIcon() const { return mainIcon; }
    FXWindow* getMainWindow() const { return mainWindow; }
    void setMainWindow(FXWindow* w) { mainWindow = w; }
    FXEvent& getEvent() { return event; }
    FXuint getMaxColors() const { return maxColors; }
    FXuint getTypingSpeed() const { return typingSpeed; }
    FXuint getClickSpeed() const { return clickSpeed; }
    FXuint getScrollSpeed() const { return scrollSpeed; }
    FXuint getScrollDelay() const { return scrollDelay; }
    FXuint getBlinkSpeed() const { return blinkSpeed; }
    FXuint getAnimSpeed() const { return animSpeed; }
    FXuint getMenuPause() const { return menuPause; }
    FXuint getTooltipPause() const { return tooltipPause; }
    FXuint getTooltipTime() const { return tooltipTime; }
    FXint getDragDelta() const { return dragDelta; }
    FXint getWheelLines() const { return wheelLines; }
    FXColor getBorderColor() const { return borderColor; }
    FXColor getBaseColor() const { return baseColor; }
    FXColor getHiliteColor() const { return hiliteColor; }
    FXColor getShadowColor() const { return shadowColor; }
    FXColor getBackColor() const { return backColor; }
    FXColor getForeColor() const { return foreColor; }
    FXColor getSelforeColor() const { return selforeColor; }
    FXColor getSelbackColor() const { return selbackColor; }
    FXColor getTipforeColor() const { return tipforeColor; }
    FXColor getTipbackColor() const { return tipbackColor; }
    FXuint getScreenWidth() const { return screenWidth; }
    FXuint getScreenHeight() const { return screenHeight; }
    FXuint getScreenDepth() const { return screenDepth; }
    FXRootMDIClient* getRootMDIClient() const { return rootMDIClient; }
    void setRootMDIClient(FXRootMDIClient* client) { rootMDIClient = client; }

    ~FXApp() override;

private:
    void* icuService(FXint which);
    void writeIntSetting(const FXwchar* key, FXint value);
    void writeColorSetting(const FXwchar* key, FXColor value);
    void deliverSignals();
    FXbool runPasses(FXInvocation& inv);
    void forgetWindow(FXWindow* window);
    void dropRecordsAimedAt(FXObject* target);
    void getExchangeData(FXWindow* owner, FXSelector request, FXuint type, FXuchar*& data, FXuint& size);
    void sendCrossings(FXWindow* from, FXWindow* to);
    void dispatchMotion(GrEvent& ev, FXWindow* window);
    void dispatchButton(GrEvent& ev, FXuint type, FXint code, FXuint bit, FXbool press);
    void dispatchKey(GrEvent& ev, FXuint type);
    static void signalHandler(int sig);
    static void immediateSignalHandler(int sig);
};

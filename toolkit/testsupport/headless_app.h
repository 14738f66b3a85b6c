#pragma once
// A toolkit application on the stand-in screen, for tests: settings in a
// private home, the screen opened and the root window created, and ways to
// feed it input: GrEvent records built here and handed to dispatchEvent,
// key bytes written into the console stand-in's FIFO, packets sent through
// the stand-in mouse daemon, and the event loop run until it is idle.
#include "graphics/events/gr_event.h"
#include "graphics/testsupport/fake_mouse.h"
#include "graphics/testsupport/console_keyboard.h"
#include "graphics/testsupport/screen_fixture.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXWindow.h"
#include "tools/testsupport/temp_dir.h"

#include <memory>
#include <string>
#include <vector>

namespace tktest {

// The application class of the fixture: its own class name, and the state
// a test may look at or set.
class HeadlessApp : public FXApp {
    FXDECLARE(HeadlessApp)
protected:
    HeadlessApp() {}

public:
    explicit HeadlessApp(const FXWString& name) : FXApp(name) {}
    void setActiveWindow(FXWindow* w) { activeWindow = w; }
    void setFocusWindow(FXWindow* w) { focusWindow = w; }
    FXbool refreshRequested() const { return refreshPending; }
    void clearRefresh() { refreshPending = FALSE; }
    FXuint getWaitCount() const { return waitCount; }
    void setWaitCount(FXuint n) { waitCount = n; }
};

struct headless_options {
    std::string layout = "16";  // a standard stand-in layout: "8", "16", "32", ...
    uint32_t width = 320, height = 240;
    bool keyboard = false;  // a console stand-in on a FIFO, with the shipped layouts
    bool mouse = false;     // the stand-in mouse daemon
};

class headless_app {
public:
    explicit headless_app(const headless_options& options = {});
    ~headless_app();
    headless_app(const headless_app&) = delete;
    headless_app& operator=(const headless_app&) = delete;

    HeadlessApp& app() { return *app_; }
    FXWindow* root() const;
    fbdev_standin& screen() { return *screen_->device; }

    // Built events, dispatched at once. The window is the graphics-layer
    // window under the point, as the event wait gives it.
    void dispatch(GrEvent ev);
    void motion(FXint x, FXint y, FXuint state = 0);
    // button: 1 left, 2 middle, 3 right.
    void press(FXint button, FXint x, FXint y, FXuint time = 0, FXuint state = 0);
    void release(FXint button, FXint x, FXint y, FXuint state = 0);
    void key(bool press, FXuint keysym, FXuint state = 0, FXuint character = 0);

    // Key bytes (scan codes) into the console stand-in.
    void type_scancodes(const std::vector<uint8_t>& codes);
    // Lines of the stand-in daemon's script ("move DX DY", "press left").
    void mouse(const std::vector<std::string>& lines);
    grtest::fake_mouse* fake_mouse() { return mouse_.get(); }

    // Runs loop passes while there is something to do (a walk, damage,
    // input), at most max_passes; answers the number run.
    int run_until_idle(int max_passes = 100000);
    // Runs the GUI-update walk to its end.
    void finish_walk();

private:
    testsupport::temp_dir home_;
    testsupport::temp_dir work_;
    std::string old_cwd_;
    std::unique_ptr<grtest::fake_mouse> mouse_;
    std::unique_ptr<grtest::standin_screen> screen_;
    int fifo_writer_ = -1;
    std::unique_ptr<HeadlessApp> app_;
};

// Enabled, created, laid out and shown (so mapped at once).
void bring_up(FXWindow& w);

// Records the messages its windows receive, for dispatch tests.
struct message_log {
    struct entry {
        FXWindow* window;
        FXuint type;
        FXuint flags;  // the window's flags when the message came
    };
    std::vector<entry> entries;
    void clear() { entries.clear(); }
    // The windows that received the type, in order.
    std::vector<FXWindow*> receivers(FXuint type) const;
};

// A plain window that logs what it is sent before the window handles it.
class LoggedWindow : public FXWindow {
    FXDECLARE(LoggedWindow)
protected:
    LoggedWindow() {}

public:
    // A shell: child of the root window.
    LoggedWindow(FXApp* a, message_log* log, FXint x, FXint y, FXint w, FXint h);
    // A child.
    LoggedWindow(FXWindow* p, message_log* log, FXint x, FXint y, FXint w, FXint h);
    FXint onDefault(FXObject* sender, FXSelector sel, void* ptr) override;
    FXint onAny(FXObject* sender, FXSelector sel, void* ptr);
    message_log* log = nullptr;
    FXint paints = 0;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
};

}  // namespace tktest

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
#include "toolkit/FXShell.h"
#include "toolkit/FXWindow.h"
#include "tools/testsupport/temp_dir.h"

#include <gtest/gtest.h>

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

// While alive, the event loop's clock reads `now` (microseconds), which
// the test moves by hand.
class manual_clock {
public:
    manual_clock();
    ~manual_clock();
    manual_clock(const manual_clock&) = delete;
    manual_clock& operator=(const manual_clock&) = delete;
    static FXlong now;
};

// Moves the manual clock to `due` and runs the loop's next pass, which
// fires what is due by then; answers how far the clock moved, in
// milliseconds.
FXlong fire_at(FXApp& app, FXlong due);

// A pointer message built by hand for a window: the pointer `along` the
// window's height at x 7, coming from `lastAlong`.
FXint send_along(FXApp& app, FXObject* w, FXuint type, FXint along, FXuint state = 0, FXint lastAlong = 0);

// A fixture: the headless application on the manual clock, with a shell
// of the given size at the origin, brought up.
class shell_test : public testing::Test {
protected:
    explicit shell_test(FXint width = 300, FXint height = 200);
    headless_app h;
    manual_clock clock;
    FXShell shell;
    void settle(FXWindow& child);
    template <class Bar>
    Bar* settled_bar(Bar* bar);
};

// Brings up a child made on a shell that is up and lays the shell out
// again, so that the child is mapped.
void settle(headless_app& h, FXWindow& shell, FXWindow& child);

// A scroll bar made on a shell that is up, settled, at range 1000, page
// 100, line 7 and position 450.
template <class Bar>
Bar* settled_bar(headless_app& h, FXWindow& shell, Bar* bar) {
    settle(h, shell, *bar);
    bar->setRange(1000);
    bar->setPage(100);
    bar->setLine(7);
    bar->setPosition(450);
    return bar;
}

template <class Bar>
Bar* shell_test::settled_bar(Bar* bar) {
    return tktest::settled_bar(h, shell, bar);
}

// A window saved to an object stream and loaded back, in the given byte
// order: the loaded copy (it comes with a copy of its parent chain). A load
// that fails fails the test. delete_loaded deletes what the load made,
// children first.
FXWindow* stream_round_trip(FXApp& app, FXWindow* w, FXbool swapped = FALSE);
void delete_loaded(FXWindow* loaded);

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

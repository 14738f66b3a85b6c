#include "toolkit/testsupport/headless_app.h"

#include "graphics/screen/screen.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXAppQueues.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXVisual.h"
#include "toolkit/fox/FXMemoryStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tktest {

FXIMPLEMENT(HeadlessApp, FXApp, NULL, 0)

headless_app::headless_app(const headless_options& options) {
    // The variables must be in place before the application is constructed and initialised below,
    // since later changes would miss whatever it reads at startup.
    setenv("HOME", home_.path().c_str(), 1);
    setenv("FOXDIR", home_.file("system").c_str(), 1);
    std::string headless = "kbd=none";
    if (options.keyboard) {
        // The keyboard reads its layouts from the current directory.
        std::filesystem::copy_file(grtest::shipped_layouts(), work_.file("keyboard.kbd"));
        // Remembered before the chdir, because the destructor needs it to go back; it stays empty
        // when no keyboard was asked for.
        old_cwd_ = std::filesystem::current_path().string();
        EXPECT_EQ(chdir(work_.path().c_str()), 0);
        std::string fifo = work_.file("keys");
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        headless = "kbd=" + fifo;
    }
    setenv("GR_HEADLESS", headless.c_str(), 1);
    if (options.mouse) mouse_ = std::make_unique<grtest::fake_mouse>();
    screen_ = std::make_unique<grtest::standin_screen>(
        grtest::standard_config(options.layout, options.width, options.height));
    app_ = std::make_unique<HeadlessApp>(u"HeadlessApp");
    int argc = 1;
    char name[] = "headless";
    char* argv[] = {name, nullptr};
    app_->init(argc, argv);
    app_->create();
    if (options.keyboard) {
        // A non-blocking open of a FIFO for writing fails unless some process already holds its
        // read end. So this comes after create(), and a good descriptor also shows that the
        // keyboard side has the FIFO open.
        fifo_writer_ = open(work_.file("keys").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fifo_writer_, 0);
    }
}

headless_app::~headless_app() {
    // The application goes first, while the screen, the FIFO and the working directory it was made
    // with are still there.
    app_.reset();
    if (fifo_writer_ >= 0) close(fifo_writer_);
    unsetenv("GR_HEADLESS");
    // The temporary directories are members and outlive this body, so the process has left work_
    // before that is destroyed.
    if (!old_cwd_.empty()) {
        EXPECT_EQ(chdir(old_cwd_.c_str()), 0);
    }
    screen_.reset();
    gr_screen_reset_for_tests();
}

FXWindow* headless_app::root() const { return app_->getRootWindow(); }

void headless_app::dispatch(GrEvent ev) { app_->dispatchEvent(ev); }

namespace {

// A pointer event as the event wait gives it: the window is the graphics
// layer's window under the point.
GrEvent pointer_event(int32_t type, FXint x, FXint y, FXuint time, FXuint state) {
    GrEvent ev;
    ev.type = type;
    ev.x = x;
    ev.y = y;
    // The window is looked up when the event is built, so mapping or moving windows must be
    // finished before the call.
    ev.window = gr_window_at(x, y, false);
    ev.time = time;
    ev.state = state;
    return ev;
}

// Any number other than 1 and 2 counts as the right button.
int32_t button_event(FXint button, bool press) {
    switch (button) {
    case 1: return press ? gr_event_left_press : gr_event_left_release;
    case 2: return press ? gr_event_middle_press : gr_event_middle_release;
    default: return press ? gr_event_right_press : gr_event_right_release;
    }
}

}  // namespace

void headless_app::motion(FXint x, FXint y, FXuint state) {
    dispatch(pointer_event(gr_event_motion, x, y, 0, state));
}

void headless_app::press(FXint button, FXint x, FXint y, FXuint time, FXuint state) {
    dispatch(pointer_event(button_event(button, true), x, y, time, state));
}

void headless_app::release(FXint button, FXint x, FXint y, FXuint state) {
    dispatch(pointer_event(button_event(button, false), x, y, 0, state));
}

void headless_app::key(bool press, FXuint keysym, FXuint state, FXuint character) {
    GrEvent ev;
    ev.type = press ? gr_event_key_press : gr_event_key_release;
    ev.key = keysym;
    ev.state = state;
    // Character 0 means a key without text: the count is then 0. Any other value gives a text of
    // one character.
    ev.textCount = character ? 1 : 0;
    ev.text[0] = character;
    dispatch(ev);
}

void headless_app::type_scancodes(const std::vector<uint8_t>& codes) {
    ASSERT_GE(fifo_writer_, 0) << "the fixture was made without a keyboard";
    // The descriptor does not block, so a full FIFO shows up as a short or failed write and fails
    // the test instead of hanging it.
    ASSERT_EQ(write(fifo_writer_, codes.data(), codes.size()), ssize_t(codes.size()));
}

void headless_app::mouse(const std::vector<std::string>& lines) {
    ASSERT_TRUE(mouse_) << "the fixture was made without a mouse";
    mouse_->run(lines);
}

int headless_app::run_until_idle(int max_passes) {
    int passes = 0;
    // The limit is tested first. A result below max_passes means the loop went idle; a result
    // equal to it may leave work pending.
    while (passes < max_passes && app_->peekEvent()) {
        app_->runOneEvent();
        ++passes;
    }
    return passes;
}

void headless_app::finish_walk() {
    while (app_->runGUIUpdateStep()) {
    }
}

void bring_up(FXWindow& w) {
    w.enable();
    w.create();
    w.layout();
    w.show();
}

std::vector<FXWindow*> message_log::receivers(FXuint type) const {
    std::vector<FXWindow*> out;
    // A window that received the type twice is listed twice.
    for (const entry& e : entries)
        if (e.type == type) out.push_back(e.window);
    return out;
}

// Every message type passes the logger first, then the window's own map.
FXDEFMAP(LoggedWindow)
LoggedWindowMap[] = {
    FXMAPTYPES(SEL_NONE, SEL_UNCHECK_RADIO, LoggedWindow::onAny),
};

FXIMPLEMENT(LoggedWindow, FXWindow, LoggedWindowMap, ARRAYNUMBER(LoggedWindowMap))

LoggedWindow::LoggedWindow(FXApp* a, message_log* l, FXint x, FXint y, FXint w, FXint h)
    : FXWindow(a, nullptr, 0, x, y, w, h), log(l) {}

LoggedWindow::LoggedWindow(FXWindow* p, message_log* l, FXint x, FXint y, FXint w, FXint h)
    : FXWindow(p, 0, x, y, w, h), log(l) {}

FXint LoggedWindow::onAny(FXObject* sender, FXSelector sel, void* ptr) {
    // Logged before the handler runs, so the flags are those from before the message took effect.
    // The log is null in a window made by the default constructor, as when loading from a stream.
    if (log) log->entries.push_back({this, FXSELTYPE(sel), flags});
    // The window's own handler: looked up in FXWindow's map.
    const FXMetaClass* meta = &FXWindow::metaClass;
    // Searching FXWindow's own map avoids this class's map, whose entry would lead back here
    // without end.
    if (const FXMapEntry* entry = meta->search(sel)) return entry->func(this, sender, sel, ptr);
    return FXWindow::onDefault(sender, sel, ptr);
}

FXint LoggedWindow::onDefault(FXObject* sender, FXSelector sel, void* ptr) {
    return FXWindow::onDefault(sender, sel, ptr);
}

FXint LoggedWindow::paint(FXDCWindow& dc, FXRectangle& rect) {
    ++paints;
    return FXWindow::paint(dc, rect);
}

// The shell is built from h, which works because h is declared before it; the clock sits between
// them, so it is already manual when the first loop passes run. Destruction runs the other way,
// shell first.
shell_test::shell_test(FXint width, FXint height) : shell(&h.app(), 0, 0, 0, width, height) {
    bring_up(shell);
    h.run_until_idle();
}

void shell_test::settle(FXWindow& child) { tktest::settle(h, shell, child); }

void settle(headless_app& h, FXWindow& shell, FXWindow& child) {
    bring_up(child);
    shell.recalc();
    h.run_until_idle();
}

// Shared by all tests in the process and not reset by the constructor, so work with differences
// from it, not with the starting value.
FXlong manual_clock::now = 1000000;

manual_clock::manual_clock() {
    fxLoopClock = [] { return now; };
}

// Puts back the real clock, not whatever was set before, so the end of one manual_clock ends the
// effect of any other.
manual_clock::~manual_clock() { fxLoopClock = fxMonotonicMicroseconds; }

FXlong fire_at(FXApp& app, FXlong due) {
    // Taken before the clock moves, and cut to whole milliseconds: from 1000000 to 1250900 gives
    // 250.
    const FXlong waited = (due - manual_clock::now) / 1000;
    manual_clock::now = due;
    GrEvent ev;
    app.getNextEvent(ev, FALSE);
    return waited;
}

FXint send_along(FXApp& app, FXObject* w, FXuint type, FXint along, FXuint state, FXint lastAlong) {
    FXEvent ev;
    ev.win_x = 7;
    ev.win_y = along;
    ev.last_x = 7;
    ev.last_y = lastAlong;
    ev.state = state;
    // Handed directly to the object, so the application's dispatch, with its grabs and focus,
    // plays no part.
    return w->handle(&app, FXSEL(type, 0), &ev);
}

FXWindow* stream_round_trip(FXApp& app, FXWindow* w, FXbool swapped) {
    FXMemoryStream out(&app);
    out.open(nullptr, FXStreamSave);
    out.swapBytes(swapped);
    out << w;
    FXuchar* data = nullptr;
    FXuint size = 0;
    // The buffer now belongs to this function. The second stream reads from it, so it is freed
    // only after that stream is closed.
    out.takeBuffer(data, size);
    out.close();
    FXMemoryStream in(&app);
    in.open(data, size, FXStreamLoad);
    in.swapBytes(swapped);
    FXWindow* loaded = nullptr;
    in >> loaded;
    // An expectation, not an assertion, so a failed load still reaches the clean-up below.
    EXPECT_EQ(in.status(), FXStreamOK);
    in.close();
    std::free(data);
    return loaded;
}

void delete_loaded(FXWindow* loaded) {
    // All pointers are fetched before the first delete, since they are read from windows about to
    // go. The chain is followed two levels up, and null links are harmless to delete. Cursor and
    // visual go last, after the windows that refer to them.
    FXWindow* parent = loaded->getParent();
    FXWindow* root = parent ? parent->getParent() : nullptr;
    FXCursor* cursor = loaded->getDefaultCursor();
    FXVisual* visual = loaded->getVisual();
    delete loaded;
    delete parent;
    delete root;
    delete cursor;
    delete visual;
}

}  // namespace tktest

// The message box: buttons by flags with their labels and identifiers, the
// default button, the title and icon by kind, the widths, the answers of
// the buttons, Escape, Return and the frame's close button, the owner it
// is shown for, and a box asked for from a worker thread.
#include "framework/FXQMessageBox.h"
#include "framework/FXQTextView.h"
#include "framework/FXQuenmarApp.h"
#include "framework/tests/dialog_test_support.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/modal_script.h"
#include "framework/tests/quenmar_fixture.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/tests/test_font.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace message_box_test {

namespace {

class BoxApp : public FXQuenmarApp {
public:
    using FXQuenmarApp::FXQuenmarApp;
    FXuint waits() const { return waitCount; }
};

// Created boxes are destroyed before they are deleted.
void discard(FXQMessageBox* box) {
    box->destroy();
    delete box;
}

std::u16string text_of(const FXWString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

struct Shown {
    FXuint id;
    std::u16string label;
    bool isDefault;
};

std::vector<Shown> buttons_of(FXQMessageBox* box) {
    std::vector<Shown> out;
    for (FXWindow* w = box->getButtonRow()->getFirst(); w; w = w->getNext()) {
        auto* b = static_cast<FXButton*>(w);
        out.push_back({FXSELID(b->getSelector()), text_of(b->getText()), b->isDefault() != 0});
    }
    return out;
}

using Scripted = ModalScript;

// A key pressed and released on the box.
const auto key = fwtest::press_key;
using fwtest::WithTestFont;

class MessageBox : public testing::Test {
protected:
    WithTestFont font;
    fwtest::app_env env;
    test_message_table messages;
    std::unique_ptr<BoxApp> app = env.start<BoxApp>(u"prog");
    FXWindow* root() const { return app->getRootWindow(); }
    ~MessageBox() override { app->destroy(); }
    // Shows a box through messageBox with the scripted action.
    FXuint ask(std::function<void(FXWindow*)> action, FXWindow* owner, FXint kind, FXuint buttons,
               const FXWString& labels = FXWString()) {
        Scripted script;
        script.app = app.get();
        script.action = std::move(action);
        app->addTimeout(5, &script, 1);
        const FXuint answer = messageBox(owner, kind, u"A <bold>question</bold>", FXWString(), buttons, labels);
        EXPECT_FALSE(script.missed) << "the box stayed up";
        return answer;
    }
};

TEST_F(MessageBox, ButtonsLabelsDefaultAndTitleByKindAndFlags) {
    struct Case {
        FXint kind;
        FXuint buttons;
        const char16_t* labels;
        std::vector<Shown> shown;
        const char16_t* title;
        bool icon;
    };
    const Case cases[] = {
        // Bits 28-31 of 0: the first button made is the default.
        {3, 0, u"", {{65, u"M127", true}, {69, u"M104", false}}, u"M899", true},
        {0, 0x1C2, u"", {{125, u"M114", true}, {189, u"M99", false}, {317, u"M100", false}, {63, u"M80", false}},
         u"M900", true},
        {0, 0x3 | (1u << 28), u"", {{62, u"M106", false}, {63, u"M80", true}}, u"M900", true},
        {1, 0xC00, u"f0\tf1", {{1085, u"f1", true}, {2109, u"", false}}, u"M901", true},
        {2, 0, u"", {{62, u"M106", true}}, u"M902", true},
        // A default position beyond the buttons makes none default.
        {2, 0x1 | (5u << 28), u"", {{62, u"M106", false}}, u"M902", true},
        {7, 0, u"", {}, u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " buttons " << std::hex << c.buttons);
        FXQMessageBox* box = createMessageBox(root(), c.kind, u"text", FXWString(), c.buttons, c.labels);
        const std::vector<Shown> got = buttons_of(box);
        ASSERT_EQ(got.size(), c.shown.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].id, c.shown[i].id) << i;
            EXPECT_EQ(got[i].label, c.shown[i].label) << i;
            EXPECT_EQ(got[i].isDefault, c.shown[i].isDefault) << i;
        }
        EXPECT_EQ(text_of(box->getTitle()), c.title);
        // The icon label is the first child of the row above the buttons.
        auto* label = static_cast<FXLabel*>(box->getButtonRow()->getParent()->getFirst()->getFirst());
        EXPECT_EQ(label->getIcon() != nullptr, c.icon);
        EXPECT_TRUE(box->getOptions() & 0x00800000) << "owned by the root window";
        delete box;
    }
    FXQMessageBox* titled = createMessageBox(root(), 0, u"text", u"Own title", 0, FXWString());
    EXPECT_EQ(text_of(titled->getTitle()), u"Own title");
    delete titled;
}

TEST_F(MessageBox, ButtonWidthsAndTheBoxWidthLimit) {
    // Short labels: every button 80 wide.
    FXQMessageBox* box = createMessageBox(root(), 0, u"short", FXWString(), 0x3, FXWString());
    box->create();
    box->getDefaultWidth();
    for (FXWindow* w = box->getButtonRow()->getFirst(); w; w = w->getNext()) EXPECT_EQ(w->getWidth(), 80);
    discard(box);

    // One long label: all as wide as it.
    box = createMessageBox(root(), 0, u"short", FXWString(), 0x201, u"a label much longer than the others");
    box->create();
    box->getDefaultWidth();
    FXint width = -1;
    for (FXWindow* w = box->getButtonRow()->getFirst(); w; w = w->getNext()) {
        if (width < 0) width = w->getWidth();
        EXPECT_EQ(w->getWidth(), width);
    }
    EXPECT_GT(width, 80);
    discard(box);

    // A long text wraps inside 450; eight buttons make the box wider.
    std::u16string longText;
    while (longText.size() < 400) longText += u"wordy ";
    box = createMessageBox(root(), 0, FXWString(longText.data(), int32_t(longText.size())), FXWString(), 0x1,
                           FXWString());
    box->create();
    EXPECT_EQ(box->getDefaultWidth(), 450);
    discard(box);
    box = createMessageBox(root(), 0, FXWString(longText.data(), int32_t(longText.size())), FXWString(), 0x1FD,
                           FXWString());
    box->create();
    EXPECT_EQ(box->getButtonRow()->getDefaultWidth(), 20 + 8 * 80 + 7 * 20 + 20);
    EXPECT_EQ(box->getDefaultWidth(), 840);
    discard(box);
}

TEST_F(MessageBox, AnswersOfButtonsEscapeReturnAndClose) {
    EXPECT_EQ(ask([](FXWindow* box) { key(box, 0xFF1B); }, root(), 0, 0x1), 2u) << "Escape";
    EXPECT_EQ(ask([](FXWindow* box) { box->handle(box, FXSEL(SEL_CLOSE, 0), nullptr); }, root(), 0, 0x1), 2u)
        << "the frame's close button";
    EXPECT_EQ(ask([](FXWindow* box) { key(box, 0xFF1B); }, root(), 7, 0), 2u) << "no buttons";
    EXPECT_EQ(ask([](FXWindow* box) { box->handle(box, FXSEL(SEL_COMMAND, 0x8 + 61), nullptr); }, root(), 3, 0),
              0x8u);
    // Return on the box's default button.
    EXPECT_EQ(ask([](FXWindow* box) { key(box->findDefault(), 0xFF0D); }, root(), 0, 0x3 | (1u << 28)), 2u);
    EXPECT_EQ(ask([](FXWindow* box) { key(box->findDefault(), 0xFF0D); }, root(), 3, 0x4 | 0x8), 0x4u);
}

TEST_F(MessageBox, OwnerWaitCursorAndFrameOption) {
    // A hidden owner whose owner is shown: the shown one owns the box.
    auto* shown = new FXQMessageBox(root(), u"owner", u"", 0, nullptr, 0x320000, FXWString());
    shown->create();
    shown->show(PLACEMENT_SCREEN);
    auto* hidden = new FXQMessageBox(shown, u"hidden", u"", 0, nullptr, 0x320000, FXWString());
    hidden->create();
    FXWindow* owner = nullptr;
    FXuint options = 0;
    app->beginWaitCursor();
    app->beginWaitCursor();
    app->beginWaitCursor();
    FXuint waits = 99;
    ask(
        [&](FXWindow* box) {
            owner = box->getOwner();
            options = static_cast<FXQMessageBox*>(box)->getOptions();
            waits = app->waits();
            key(box, 0xFF1B);
        },
        hidden, 1, 0);
    EXPECT_EQ(owner, shown);
    EXPECT_FALSE(options & 0x00800000);
    EXPECT_EQ(waits, 0u) << "the wait cursor ends when the box shows";

    shown->hide();
    ask(
        [&](FXWindow* box) {
            owner = box->getOwner();
            options = static_cast<FXQMessageBox*>(box)->getOptions();
            key(box, 0xFF1B);
        },
        hidden, 1, 0);
    EXPECT_EQ(owner, root());
    EXPECT_TRUE(options & 0x00800000);
    discard(hidden);
    discard(shown);
}

// Takes the box's commands; answers `keep`.
struct Taker : FXObject {
    std::vector<std::pair<FXuint, FXuint>> got;  // identifier, flag
    FXint keep = 1;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) != SEL_COMMAND) return 0;
        got.push_back({FXSELID(sel), FXuint(reinterpret_cast<uintptr_t>(ptr))});
        return keep;
    }
};

TEST_F(MessageBox, ATargetTakesThePressesAndCanKeepTheBoxUp) {
    Taker taker;
    FXQMessageBox* box = createMessageBox(root(), 3, u"Cancel the run?", FXWString(), 0, FXWString());
    box->setTarget(&taker);
    box->setSelector(69);
    box->create();
    box->show(PLACEMENT_OWNER);
    box->handle(box, FXSEL(SEL_COMMAND, 0x4 + 61), nullptr);
    ASSERT_EQ(taker.got.size(), 1u);
    EXPECT_EQ(taker.got[0], std::make_pair(69u, 0x4u));
    EXPECT_TRUE(box->shown()) << "the target handled it";
    taker.keep = 0;
    box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    EXPECT_EQ(taker.got.back(), std::make_pair(69u, 2u));
    EXPECT_FALSE(box->shown());
    discard(box);
}

FXint askFromWorker(void* argument) {
    FXWindow* owner = static_cast<FXWindow*>(argument);
    return FXint(messageBox(owner, 3, u"From the worker", FXWString(), 0, FXWString()));
}

TEST_F(MessageBox, FromAWorkerTheBoxRunsOnThatThread) {
    Scripted script;
    script.app = app.get();
    std::thread::id where;
    script.action = [&](FXWindow* box) {
        where = std::this_thread::get_id();
        box->handle(box, FXSEL(SEL_COMMAND, 0x4 + 61), nullptr);
    };
    app->addTimeout(5, &script, 1);
    EXPECT_EQ(FXQuenmarApp::runWorker(app.get(), askFromWorker, root()), 0x4);
    EXPECT_NE(where, std::this_thread::get_id()) << "the modal loop ran on the worker";
}

// Fires every millisecond. While a box is up it notes the thread that
// dispatched it and, when nudging, wakes the GUI thread, which must stay out
// all the same; after `presses` such firings it presses the box's 0x4
// button.
class Watcher : public FXObject {
    FXDECLARE(Watcher)
public:
    FXApp* app = nullptr;
    bool nudge = false;
    size_t presses = 0;
    std::vector<std::thread::id> whileUp;
    FXint onTimeout(FXObject*, FXSelector, void*) {
        if (FXWindow* box = app->getModalWindow()) {
            whileUp.push_back(std::this_thread::get_id());
            if (whileUp.size() == presses) {
                box->handle(box, FXSEL(SEL_COMMAND, 0x4 + 61), nullptr);
                return 1;
            }
            if (nudge) FXQuenmarApp::wakeGui();
        }
        app->addTimeout(1, this, 1);
        return 1;
    }
};
FXDEFMAP(Watcher) WatcherMap[] = {FXMAPFUNC(SEL_TIMEOUT, 1, Watcher::onTimeout)};
FXIMPLEMENT(Watcher, FXObject, WatcherMap, ARRAYNUMBER(WatcherMap))

std::atomic<int> wakes{0};
void countWake(int) { wakes.fetch_add(1); }

struct WorkerBox {
    std::thread::id worker;
    int wakesSeen = -1;
};

FXint askAndCountWakes(void* argument) {
    auto* seen = static_cast<WorkerBox*>(argument);
    seen->worker = std::this_thread::get_id();
    wakes = 0;
    const FXint answer = FXint(messageBox(FXQuenmarApp::currentApp->getRootWindow(), 3, u"From the worker",
                                          FXWString(), 0, FXWString()));
    // The wake is a signal to the GUI thread, delivered on its own time; a
    // generous deadline ends a run where it never comes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (wakes.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    seen->wakesSeen = wakes.load();
    return answer;
}

TEST_F(MessageBox, FromAWorkerTheGuiThreadDispatchesNothingWhileTheBoxIsUpAndIsWokenOnce) {
    struct sigaction counting {};
    counting.sa_handler = countWake;
    sigemptyset(&counting.sa_mask);
    struct sigaction old {};
    sigaction(SIGUSR1, &counting, &old);

    // Woken again and again while the box is up, the GUI thread still
    // dispatches nothing: every firing runs in the worker's modal loop.
    Watcher nudging;
    nudging.app = app.get();
    nudging.nudge = true;
    nudging.presses = 30;
    app->addTimeout(1, &nudging, 1);
    WorkerBox seen;
    EXPECT_EQ(FXQuenmarApp::runWorker(app.get(), askAndCountWakes, &seen), 0x4);
    ASSERT_EQ(nudging.whileUp.size(), 30u);
    for (const std::thread::id& id : nudging.whileUp) EXPECT_EQ(id, seen.worker) << "dispatched off the worker";

    // Left alone, the GUI thread is woken once, when the box is gone.
    Watcher quiet;
    quiet.app = app.get();
    quiet.presses = 5;
    app->addTimeout(1, &quiet, 1);
    EXPECT_EQ(FXQuenmarApp::runWorker(app.get(), askAndCountWakes, &seen), 0x4);
    EXPECT_EQ(seen.wakesSeen, 1);
    sigaction(SIGUSR1, &old, nullptr);
}

}  // namespace

}  // namespace message_box_test

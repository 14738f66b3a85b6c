#pragma once
// Scripted input for dialogs run with execute: steps queued as chores run
// one per loop pass, in order, inside the modal loop of the dialog that is
// up when they come (the application's animation speed 0, so that no
// animation loop takes them first). Each step finds the dialog as the application's modal
// window and types into the window with the focus.
#include "graphics/input/gr_keyboard.h"
#include "graphics/input/input_sources.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXTextField.h"
#include "toolkit/FXTopWindow.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>

namespace dialogtest {

inline tktest::headless_options screen(FXint w, FXint h, const std::string& layout, bool keyboard = false) {
    tktest::headless_options o;
    o.keyboard = keyboard;
    o.width = w;
    o.height = h;
    o.layout = layout;
    return o;
}

// The windows of a class below w, in the order of a walk, that pass the test.
template <class T, class Pred>
T* find_below(FXWindow* w, Pred pred) {
    for (FXWindow* c = w->getFirst(); c; c = c->getNext()) {
        if (auto* t = dynamic_cast<T*>(c))
            if (pred(t)) return t;
        if (T* t = find_below<T>(c, pred)) return t;
    }
    return nullptr;
}

class Script {
public:
    explicit Script(tktest::headless_app& h) : h_(h) {}
    ~Script() {
        for (Step& s : steps_)
            if (!s.done) h_.app().removeChore(s.chore);
    }
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    void then(std::function<void()> f) {
        steps_.emplace_back();
        steps_.back().run = std::move(f);
        steps_.back().chore = h_.app().addChore(&steps_.back());
    }
    bool ran() const {
        for (const Step& s : steps_)
            if (!s.done) return false;
        return true;
    }

    FXTopWindow* dialog() const { return dynamic_cast<FXTopWindow*>(h_.app().getModalWindow()); }
    FXWindow* frame() const { if (!dialog()) return nullptr;
        return dialog()->getFrame(); }
    // The window with the keyboard focus inside the dialog, when a text field.
    FXTextField* field() const {
        FXWindow* w = dialog();
        while (w && w->getFocus()) w = w->getFocus();
        return dynamic_cast<FXTextField*>(w);
    }
    template <class T, class Pred>
    T* find(Pred pred) const {
        return dialog() ? find_below<T>(dialog(), pred) : nullptr;
    }
    // A key pressed in the dialog, whichever window has the application's
    // focus.
    FXint press(FXint code) {
        FXEvent ev;
        ev.type = SEL_KEYPRESS;
        ev.code = code;
        return dialog()->handle(&h_.app(), FXSEL(SEL_KEYPRESS, 0), &ev);
    }
    // Each unit as a key press with that text.
    void type(const char16_t* text) {
        for (; *text; ++text) h_.key(true, FXuint(*text), 0, FXuint(*text));
    }
    // A letter as the key of the keyboard layout that types it, pressed
    // and released in the dialog (the fixture needs the keyboard).
    FXint letter(FXuint ch, FXuint state = 0) {
        FXEvent ev;
        ev.type = SEL_KEYPRESS;
        ev.code = FXint(gr_keyboard()->keysymToKey(ch) & 0xFFFF);
        ev.state = state;
        const FXwchar text[2] = {FXwchar(ch), 0};
        ev.text = FXWString(text);
        const FXint handled = dialog()->handle(&h_.app(), FXSEL(SEL_KEYPRESS, 0), &ev);
        ev.type = SEL_KEYRELEASE;
        if (dialog()) dialog()->handle(&h_.app(), FXSEL(SEL_KEYRELEASE, 0), &ev);
        return handled;
    }

private:
    struct Step : FXObject {
        std::function<void()> run;
        FXChore* chore = nullptr;
        bool done = false;
        FXint onDefault(FXObject* sender, FXSelector, void*) override {
            done = true;
            const bool failedBefore = testing::Test::HasFatalFailure();
            run();
            // A step that stopped on a failed assertion ends the run rather
            // than leave the dialog waiting for input.
            FXApp* app = static_cast<FXApp*>(sender);
            if (!failedBefore && testing::Test::HasFatalFailure() && app->getModalWindow())
                app->stopModal(app->getModalWindow(), 0);
            // After its last chore the loop waits for input before it looks
            // whether the step ended it: a timer due at once wakes it.
            static FXObject waker;
            app->addTimeout(0, &waker);
            return 1;
        }
    };
    tktest::headless_app& h_;
    std::list<Step> steps_;
};

}  // namespace dialogtest

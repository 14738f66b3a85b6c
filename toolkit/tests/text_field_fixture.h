#pragma once
// What the text field tests share: a face whose every glyph is 8 pixels
// wide (the bullet's width chosen per test), a target that records what
// the field reports, a bell counter, and a shell on the stand-in screen
// with fields made on it.
#include "graphics/fonts/tests/font_files.h"
#include "toolkit/FXAppQueues.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTextField.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace fieldtest {

// Glyph advance of the face: even, so a glyph's middle is a whole pixel.
constexpr FXint C = 8;
constexpr FXwchar BULLET = 0x25CF;

// Lines 10 high with the baseline 8 down; every glyph C wide, the bullet
// bulletAdvance wide.
inline void use_even_font(FXint bulletAdvance = C) {
    qmfw::Face f = fonttest::hand_face(
        1, 400, false, " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:;&-+_/()");
    for (qmfw::Glyph& g : f.glyphs) g.advance = C;
    qmfw::Glyph bullet = fonttest::hand_glyph(BULLET);
    bullet.advance = bulletAdvance;
    if (bulletAdvance == 0) {
        bullet.width = 0;
        bullet.pixels.clear();
    }
    f.glyphs.push_back(bullet);
    fonttest::use_faces({f});
}

inline std::string utf8(const FXWString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

inline std::string utf8(const FXwchar* s) { return s ? utf8(FXWString(s)) : std::string("(null)"); }

// Records every message with the text it carries; answers SEL_VERIFY and
// the input types as told.
struct Recorder : FXObject {
    struct entry {
        FXuint type;
        FXuint id;
        std::string text;  // of SEL_CHANGED, SEL_COMMAND and SEL_VERIFY
        bool ownText;      // the data was the field's own text
    };
    std::vector<entry> log;
    std::map<FXuint, FXint> answers;
    FXint onDefault(FXObject* sender, FXSelector sel, void* ptr) override {
        entry e{FXSELTYPE(sel), FXSELID(sel), "", false};
        const FXuint t = e.type;
        if (t == SEL_CHANGED || t == SEL_COMMAND || t == SEL_VERIFY) {
            e.text = utf8(static_cast<const FXwchar*>(ptr));
            if (auto* field = dynamic_cast<FXTextField*>(sender)) e.ownText = ptr == ownUnits(field);
        }
        log.push_back(e);
        auto it = answers.find(t);
        return it == answers.end() ? 0 : it->second;
    }
    // What the field reports of its text: edits, commits and checks.
    std::vector<entry> reports() const {
        std::vector<entry> out;
        for (const entry& e : log)
            if (e.type == SEL_CHANGED || e.type == SEL_COMMAND || e.type == SEL_VERIFY) out.push_back(e);
        return out;
    }
    std::vector<entry> of(FXuint type) const {
        std::vector<entry> out;
        for (const entry& e : log)
            if (e.type == type) out.push_back(e);
        return out;
    }
    // The units the field holds, read through a derived view of it.
    static const FXwchar* ownUnits(FXTextField* field);
};

// A field that shows its inner state; the bench makes every field as one.
struct FieldProbe : FXTextField {
    using FXTextField::FXTextField;
    const FXwchar* units() { return contents.text(); }
    FXTimer* blinkTimer() const { return blinker; }
    FXTimer* scrollTimer() const { return scroller; }
};

inline const FXwchar* Recorder::ownUnits(FXTextField* field) {
    auto* probe = dynamic_cast<FieldProbe*>(field);
    return probe ? probe->units() : nullptr;
}

// Timers of the loop that are due to reach target with the identifier.
struct TimerPeer : FXApp {
    static int pending(FXApp& app, const FXObject* target, FXuint id) {
        int n = 0;
        for (FXTimer* t = app.*(&TimerPeer::timers); t; t = t->next)
            if (t->target == target && FXSELID(t->message) == id) ++n;
        return n;
    }
};

// The bells rung while it lives (the bell is a BEL on the error stream).
class bell_counter {
public:
    bell_counter() { testing::internal::CaptureStderr(); }
    ~bell_counter() {
        if (!taken_) testing::internal::GetCapturedStderr();
    }
    int rings() {
        taken_ = true;
        const std::string out = testing::internal::GetCapturedStderr();
        return int(std::count(out.begin(), out.end(), '\a'));
    }

private:
    bool taken_ = false;
};

// Key and button events built by hand.
inline FXEvent key_event(FXint code, FXuint state = 0, const FXWString& text = FXWString()) {
    FXEvent ev;
    ev.type = SEL_KEYPRESS;
    ev.code = code;
    ev.state = state;
    ev.text = text;
    return ev;
}

inline FXEvent button_event(FXuint type, FXint x, FXint clicks = 1, FXuint state = 0) {
    FXEvent ev;
    ev.type = type;
    ev.win_x = x;
    ev.win_y = 5;
    ev.click_count = clicks;
    ev.state = state;
    return ev;
}

// A shell filling a stand-in screen of the given layout, on the manual
// clock, with the even face.
struct bench {
    explicit bench(const std::string& layout = "16", FXint bulletAdvance = C, bool keyboard = false)
        : h(opts(layout, bulletAdvance, keyboard)) {
        shell = new FXShell(&h.app(), 0, 0, 0, 320, 240);
        tktest::bring_up(*shell);
        h.run_until_idle();
    }
    ~bench() { delete shell; }
    bench(const bench&) = delete;
    bench& operator=(const bench&) = delete;

    // A field at (x, y) of the size, laid out and shown.
    FieldProbe* field(FXuint opts = TEXTFIELD_NORMAL, FXint w = 120, FXint x = 10, FXint y = 10, FXint ncols = 10,
                      FXint hgt = 20) {
        auto* f = new FieldProbe(shell, ncols, &target, 7, opts | LAYOUT_EXPLICIT, x, y, w, hgt);
        tktest::settle(h, *shell, *f);
        return f;
    }
    // Gives the keyboard focus to the shell, and on to w.
    void focus(FXWindow* w) {
        shell->setFocus();
        shell->handle(&h.app(), FXSEL(SEL_FOCUSIN, 0), NULL);
        if (w != shell) w->setFocus();
        h.run_until_idle();
    }
    FXint send(FXTextField* f, FXuint id, const void* data = nullptr) {
        return f->handle(&h.app(), FXSEL(SEL_COMMAND, id), const_cast<void*>(data));
    }
    FXint key(FXTextField* f, FXint code, FXuint state = 0, const FXWString& text = FXWString()) {
        FXEvent ev = key_event(code, state, text);
        return f->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &ev);
    }
    FXint type(FXTextField* f, const char16_t* text) { return key(f, FXint(text[0]), 0, FXWString(text)); }

    static tktest::headless_options opts(const std::string& layout, FXint bulletAdvance, bool keyboard) {
        use_even_font(bulletAdvance);
        tktest::headless_options o;
        o.layout = layout;
        o.keyboard = keyboard;
        return o;
    }

    tktest::manual_clock clock;
    tktest::headless_app h;
    FXShell* shell;
    Recorder target;
};

}  // namespace fieldtest

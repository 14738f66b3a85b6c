// The colour dialog as the colour well uses it: the colour shown by its
// sliders and values, the running and final notices while a slider moves,
// opaque-only, the answers of execute, the focus order and hot keys, and
// save and load.
#include "graphics/input/gr_keyboard.h"
#include "graphics/input/input_sources.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXSlider.h"
#include "toolkit/fox/FXColorDialog.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace color_dialog_test {

namespace {

constexpr FXuint ID_COLORDIALOG = 56;

struct Recorder : FXObject {
    struct note {
        FXuint type, id;
        FXColor color;
    };
    std::vector<note> notes;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) != SEL_CHANGED && FXSELTYPE(sel) != SEL_COMMAND) return 0;
        notes.push_back({FXSELTYPE(sel), FXSELID(sel), FXColor(reinterpret_cast<std::uintptr_t>(ptr))});
        return 1;
    }
};

struct Step : FXObject {
    std::function<void()> run;
    FXint onDefault(FXObject*, FXSelector, void*) override {
        run();
        return 1;
    }
};

// The dialog's windows of a class, in the order of a walk.
template <class T>
void collect(FXWindow* w, std::vector<T*>& out) {
    for (FXWindow* c = w->getFirst(); c; c = c->getNext()) {
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        collect(c, out);
    }
}

tktest::headless_options screen800(bool keyboard) {
    tktest::headless_options o;
    o.width = 800;
    o.height = 600;
    o.keyboard = keyboard;
    return o;
}

class ColorDialogTest : public testing::Test {
protected:
    // Only the hot-key suite opens the console keyboard (its layout gives
    // the hot keys their keys); the stand-in takes one per process.
    explicit ColorDialogTest(bool keyboard = false) : h(screen800(keyboard)) {
        h.app().setAnimSpeed(0);
        owner = new FXShell(&h.app(), 0, 0, 0, 10, 10);
        dlg = new FXColorDialog(owner, u"Colour", 0);
        dlg->setTarget(&rec);
        dlg->setSelector(ID_COLORDIALOG);
        collect(dlg, sliders);
        collect(dlg, labels);
    }
    // The font is chosen before the application is made.
    int font = (tktest::use_shipped_font(), 0);
    tktest::headless_app h;
    FXShell* owner;
    FXColorDialog* dlg;
    Recorder rec;
    std::vector<FXSlider*> sliders;
    std::vector<FXLabel*> labels;

    void bringUp() {
        dlg->create();
        dlg->show(PLACEMENT_SCREEN);
        h.run_until_idle();
    }
    // A key pressed and let go, with the modifier state; stroke then lets
    // everything settle.
    void strokeOnly(FXuint keysym, FXuint state = 0) {
        h.key(true, keysym, state);
        h.key(false, keysym, state);
    }
    void stroke(FXuint keysym, FXuint state = 0) {
        strokeOnly(keysym, state);
        h.run_until_idle();
    }
    // Alt and a letter, as the key of the layout that types it.
    void altLetterOnly(FXuint ch) {
        FXEvent ev;
        ev.type = SEL_KEYPRESS;
        ev.code = FXint(gr_keyboard()->keysymToKey(ch) & 0xFFFF);
        ev.state = ALTMASK;
        const FXwchar text[2] = {FXwchar(ch), 0};
        ev.text = FXWString(text);
        dlg->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &ev);
        ev.type = SEL_KEYRELEASE;
        dlg->handle(&h.app(), FXSEL(SEL_KEYRELEASE, 0), &ev);
    }
    void altLetter(FXuint ch) {
        altLetterOnly(ch);
        h.run_until_idle();
    }
    // The dialog's window that has the focus, or none.
    FXWindow* focused() const {
        std::vector<FXWindow*> all;
        collect(dlg, all);
        for (FXWindow* w : all)
            if (w->hasFocus() && !w->getFocus()) return w;
        return nullptr;
    }
    FXButton* button(const char16_t* text) const {
        std::vector<FXButton*> buttons;
        collect(dlg, buttons);
        for (FXButton* b : buttons)
            if (b->getText() == FXWString(text)) return b;
        return nullptr;
    }

    std::vector<FXint> shown() const {
        std::vector<FXint> out;
        for (FXSlider* s : sliders) out.push_back(s->getValue());
        return out;
    }
    // The value labels: every label whose text is a number.
    std::vector<FXWString> valueTexts() const {
        std::vector<FXWString> out;
        for (FXLabel* l : labels) {
            const FXWString& t = l->getText();
            if (!t.isEmpty() && t[0] >= u'0' && t[0] <= u'9') out.push_back(t);
        }
        return out;
    }
    FXint send(FXSlider* s, FXuint type, FXint x) {
        FXEvent ev;
        ev.win_x = x;
        ev.win_y = s->getHeight() / 2;
        return s->handle(&h.app(), FXSEL(type, 0), &ev);
    }
};

TEST_F(ColorDialogTest, ShowsTheComponentsOfTheColour) {
    ASSERT_EQ(sliders.size(), 4u);
    dlg->setRGBA(0x80FF0000);
    EXPECT_EQ(dlg->getRGBA(), 0x80FF0000u);
    EXPECT_EQ(shown(), (std::vector<FXint>{0, 0, 255, 128}));
    EXPECT_EQ(valueTexts(), (std::vector<FXWString>{u"0", u"0", u"255", u"128"}));
    // Setting a colour tells nobody.
    EXPECT_TRUE(rec.notes.empty());
}

TEST_F(ColorDialogTest, MovingASliderReportsEveryStepAndTheRelease) {
    bringUp();
    dlg->setRGBA(0x80FF0000);
    FXSlider* red = sliders[0];
    const FXint grab = red->getHeadPosition() + red->getHeadSize() / 2;
    ASSERT_EQ(send(red, SEL_LEFTBUTTONPRESS, grab), 1);
    send(red, SEL_MOTION, grab + 20);
    send(red, SEL_MOTION, grab + 40);
    send(red, SEL_LEFTBUTTONRELEASE, grab + 40);
    const FXint v = red->getValue();
    ASSERT_GT(v, 0) << red->getWidth() << " " << grab << " " << red->isEnabled();
    ASSERT_GE(rec.notes.size(), 3u);
    for (size_t i = 0; i + 1 < rec.notes.size(); ++i) {
        EXPECT_EQ(rec.notes[i].type, FXuint(SEL_CHANGED));
        EXPECT_EQ(rec.notes[i].id, ID_COLORDIALOG);
        EXPECT_EQ(rec.notes[i].color & 0xFFFFFF00, 0x80FF0000u);
    }
    EXPECT_EQ(rec.notes.back().type, FXuint(SEL_COMMAND));
    EXPECT_EQ(rec.notes.back().color, 0x80FF0000u | FXColor(v));
    EXPECT_EQ(dlg->getRGBA(), 0x80FF0000u | FXColor(v));
    EXPECT_EQ(valueTexts()[0], FXWString().format(u"%d", v));
    h.run_until_idle();
    grtest::save_screenshot(h.screen(), "colourdialog");
    dlg->destroy();
}

TEST_F(ColorDialogTest, OpaqueOnlyForcesAlphaAndDisablesItsSlider) {
    dlg->setRGBA(0x40123456);
    dlg->setOpaqueOnly(TRUE);
    EXPECT_TRUE(dlg->isOpaqueOnly());
    EXPECT_EQ(dlg->getRGBA(), 0xFF123456u);
    EXPECT_EQ(sliders[3]->getValue(), 255);
    EXPECT_FALSE(sliders[3]->isEnabled());
    dlg->setRGBA(0x00000000);
    EXPECT_EQ(dlg->getRGBA(), 0xFF000000u);
    dlg->setOpaqueOnly(FALSE);
    EXPECT_TRUE(sliders[3]->getFlags() & FLAG_ENABLED);
}

TEST_F(ColorDialogTest, ExecuteAnswersAcceptOrCancel) {
    Step step;
    struct Case {
        const char* name;
        std::function<void()> act;
        FXuint code;
    } cases[] = {
        {"accept", [&] { dlg->handle(dlg, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), NULL); }, 1},
        {"escape", [&] { h.key(true, 0xFF1B); }, 0},
        {"close", [&] { dlg->handle(dlg, FXSEL(SEL_CLOSE, 0), NULL); }, 0},
        {"Return", [&] { strokeOnly(0xFF0D); }, 1},
    };
    for (const Case& c : cases) {
        dlg->setRGBA(0xFF00FF00);
        step.run = [&] {
            dlg->setRGBA(0xFF0000FF);
            c.act();
        };
        h.app().addChore(&step);
        EXPECT_EQ(dlg->execute(PLACEMENT_SCREEN), c.code) << c.name;
        // The last colour shown stays; the well restores its own on 0.
        EXPECT_EQ(dlg->getRGBA(), 0xFF0000FFu) << c.name;
    }
}

class ColorDialogKeys : public ColorDialogTest {
protected:
    ColorDialogKeys() : ColorDialogTest(true) {}
};

TEST_F(ColorDialogKeys, FocusWalksRedToAlphaThenAcceptAndCancelAndAltLettersReachThem) {
    bringUp();
    FXButton* accept = button(u"Accept");
    FXButton* cancel = button(u"Cancel");
    ASSERT_TRUE(accept && cancel);
    // The red slider has the focus first; Tab walks on and wraps round.
    const std::vector<FXWindow*> order{sliders[0], sliders[1], sliders[2], sliders[3],
                                       accept,     cancel,     sliders[0]};
    EXPECT_EQ(focused(), order[0]);
    for (size_t i = 1; i < order.size(); ++i) {
        stroke(0xFF09);
        EXPECT_EQ(focused(), order[i]) << "after " << i << " tabs";
    }
    // Alt and a component's marked letter: that component's slider.
    const struct {
        FXwchar letter;
        int slider;
    } keys[] = {{u'b', 2}, {u'g', 1}, {u'l', 3}, {u'r', 0}};
    for (const auto& k : keys) {
        altLetter(k.letter);
        EXPECT_EQ(focused(), sliders[size_t(k.slider)]) << char(k.letter);
    }
    // Opaque only: the disabled alpha slider is passed over either way.
    dlg->setOpaqueOnly(TRUE);
    altLetter(u'l');
    EXPECT_EQ(focused(), sliders[0]);
    stroke(0xFF09);
    stroke(0xFF09);
    stroke(0xFF09);
    EXPECT_EQ(focused(), accept);
    dlg->hide();

    // Alt+A accepts and Alt+C cancels a running dialog.
    Step step;
    for (const auto& [letter, code] : {std::pair{u'a', 1u}, std::pair{u'c', 0u}}) {
        step.run = [&, letter = letter] { altLetterOnly(letter); };
        h.app().addChore(&step);
        EXPECT_EQ(dlg->execute(PLACEMENT_SCREEN), code) << char(letter);
    }
    dlg->destroy();
}

TEST_F(ColorDialogTest, AnOpaqueOnlyDialogsAlphaSliderCannotBeDragged) {
    bringUp();
    dlg->setRGBA(0x80FF0000);
    dlg->setOpaqueOnly(TRUE);
    h.run_until_idle();
    FXSlider* alpha = sliders[3];
    FXint x = 0, y = 0;
    alpha->translateCoordinatesTo(x, y, h.root(), alpha->getHeadPosition() + alpha->getHeadSize() / 2,
                                  alpha->getHeight() / 2);
    h.motion(x, y);
    h.press(1, x, y);
    h.motion(x - 40, y, 0x100);
    h.motion(x - 80, y, 0x100);
    h.release(1, x - 80, y, 0x100);
    h.run_until_idle();
    EXPECT_EQ(alpha->getValue(), 255);
    EXPECT_EQ(dlg->getRGBA(), 0xFFFF0000u);
    EXPECT_TRUE(rec.notes.empty());
    // Made translucent again, the same drag moves it and tells the target.
    dlg->setOpaqueOnly(FALSE);
    h.run_until_idle();
    h.motion(x, y);
    h.press(1, x, y);
    h.motion(x - 40, y, 0x100);
    h.release(1, x - 40, y, 0x100);
    h.run_until_idle();
    EXPECT_LT(alpha->getValue(), 255);
    ASSERT_FALSE(rec.notes.empty());
    EXPECT_EQ(rec.notes.back().type, FXuint(SEL_COMMAND));
    EXPECT_EQ(rec.notes.back().color >> 24, FXColor(alpha->getValue()));
    dlg->destroy();
}

TEST_F(ColorDialogTest, SaveAndLoadKeepTheColourAndTheLoadedDialogDrivesItsOwnSliders) {
    // The recording target is no toolkit class: it stays out of the stream.
    dlg->setTarget(nullptr);
    for (const FXbool opaque : {FALSE, TRUE}) {
        SCOPED_TRACE(opaque);
        dlg->setOpaqueOnly(FALSE);
        dlg->setRGBA(0x80FF0010);
        dlg->setOpaqueOnly(opaque);
        auto* loaded = dynamic_cast<FXColorDialog*>(tktest::stream_round_trip(h.app(), dlg));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->getRGBA(), dlg->getRGBA());
        EXPECT_EQ(loaded->isOpaqueOnly(), opaque);
        std::vector<FXSlider*> own;
        collect(loaded, own);
        ASSERT_EQ(own.size(), 4u);
        EXPECT_EQ(own[3]->isEnabled(), !opaque);
        loaded->setRGBA(0x11223344);
        std::vector<FXint> values;
        for (FXSlider* s : own) values.push_back(s->getValue());
        EXPECT_EQ(values, (std::vector<FXint>{0x44, 0x33, 0x22, opaque ? 0xFF : 0x11}));
        EXPECT_EQ(shown(), (std::vector<FXint>{0x10, 0, 0xFF, opaque ? 0xFF : 0x80}))
            << "the original keeps its own";
        // The labels' and buttons' one loaded font is theirs to free.
        std::vector<FXLabel*> loadedLabels;
        collect(loaded, loadedLabels);
        ASSERT_FALSE(loadedLabels.empty());
        FXFont* font = loadedLabels[0]->getFont();
        tktest::delete_loaded(loaded);
        delete font;
    }
}

}  // namespace

}  // namespace color_dialog_test

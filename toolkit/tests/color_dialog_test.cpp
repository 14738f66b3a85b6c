// The colour dialog as the colour well uses it: the colour shown by its
// sliders and values, the running and final notices while a slider moves,
// opaque-only, and the answers of execute.
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXSlider.h"
#include "toolkit/fox/FXColorDialog.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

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

tktest::headless_options screen800() {
    tktest::headless_options o;
    o.width = 800;
    o.height = 600;
    return o;
}

class ColorDialogTest : public testing::Test {
protected:
    ColorDialogTest() {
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
    tktest::headless_app h{screen800()};
    FXShell* owner;
    FXColorDialog* dlg;
    Recorder rec;
    std::vector<FXSlider*> sliders;
    std::vector<FXLabel*> labels;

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
    dlg->create();
    dlg->show(PLACEMENT_SCREEN);
    h.run_until_idle();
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

}  // namespace

// What a person sees of spinners and combo boxes at 16 and 8 bits a pixel:
// an editable and a static combo box (the static one open), spinners with
// and without their number, and a disabled spinner. Under the XP look the
// frames are thin outlines and the drop-down button is skinned; chosen
// pixels are checked and the PNGs kept for a person to judge.
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXArrowButton.h"
#include "toolkit/FXComboBox.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXMenuButton.h"
#include "toolkit/FXPopup.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXSpinner.h"
#include "toolkit/FXTextField.h"
#include "toolkit/FXTheme.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/fox/FXList.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/icu_environment.h"
#include "toolkit/tests/shipped_font.h"

#include "skin_manifest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace spinner_combo_screenshot_test {

using tktest::headless_app;

namespace {

// Alpha is in the top byte, and near() leaves it out of the comparison.
constexpr FXColor XP_OUTLINE = 0xffb99d7f;

// Each of the three colour bytes is compared by itself, and a difference equal to the tolerance
// still passes: with 8, a wanted 127 accepts 119 to 135. One byte too far off fails the whole
// colour.
bool near(uint32_t got, FXColor want, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

uint32_t at(headless_app& h, FXWindow* w, FXint x, FXint y) {
    FXint rx = 0, ry = 0;
    // Converting to root coordinates makes this work for nested windows too, such as the text
    // field inside a spinner or the button inside a combo box.
    w->translateCoordinatesTo(rx, ry, h.root(), x, y);
    return grtest::screen_pixel(h.screen(), uint32_t(rx), uint32_t(ry));
}

const skin_frame_probe& button_skin(int frame) {
    for (const skin_frame_probe& p : skin_probes)
        if (p.skin == SKIN_MENU_BUTTON && p.frame == frame) return p;
    // The failure is recorded without stopping the test, and the first probe is returned only so
    // that the reference refers to something.
    ADD_FAILURE() << "no probe for frame " << frame;
    return skin_probes[0];
}

// One run: the screen format, the difference allowed in each colour byte, and whether the XP theme
// is expected at that depth.
struct screen_case {
    const char* layout;
    int tolerance;  // the coarser palette of 8 bits a pixel
    bool xp;
};

class SpinnerComboScreens : public testing::TestWithParam<screen_case> {};

TEST_P(SpinnerComboScreens, CombosOpenAndClosedAndSpinnersWithAndWithoutText) {
    const screen_case sc = GetParam();
    // The font comes before the app and the widgets, which need it to measure their text.
    tktest::use_shipped_font();
    tktest::manual_clock clock;
    headless_app h({sc.layout, 320, 280});
    // The checks below branch on sc.xp, so a theme that does not match would make them compare
    // against the wrong look.
    ASSERT_EQ(dynamic_cast<FXThemeXP*>(h.app().getTheme()) != nullptr, sc.xp);
    const int tol = sc.tolerance;
    FXShell shell(&h.app(), 0, 0, 0, 320, 280);
    shell.setBackColor(FXRGB(212, 208, 200));
    auto label = [&](const char16_t* text, FXint y) {
        new FXLabel(&shell, text, nullptr, LAYOUT_EXPLICIT | JUSTIFY_LEFT, 10, y, 100, 22);
    };
    const FXuint frame = FRAME_SUNKEN | FRAME_THICK | LAYOUT_EXPLICIT;

    label(u"File name", 10);
    auto* name = new FXComboBox(&shell, 20, 4, nullptr, 0, frame | COMBOBOX_INSERT_LAST, 110, 10, 190, 22);
    for (const char16_t* t : {u"report.txt", u"disk0.img", u"notes.txt"}) name->appendItem(t);
    // This text is none of the three items, which only an editable box can show.
    name->setText(u"backup.img");

    label(u"Passes", 40);
    auto* passes = new FXSpinner(&shell, 5, nullptr, 0, frame, 110, 40, 80, 22);
    passes->setRange(1, 35);
    passes->setValue(7);

    label(u"Sectors", 70);
    // SPIN_NOMAX lifts the upper limit, so the large number stands without a call to setRange.
    auto* sectors = new FXSpinner(&shell, 8, nullptr, 0, frame | SPIN_NOMAX, 110, 70, 110, 22);
    sectors->setValue(1234567);

    label(u"Arrows only", 100);
    auto* arrows = new FXSpinner(&shell, 5, nullptr, 0, frame | SPIN_NOTEXT, 110, 100, 22, 22);

    label(u"Disabled", 130);
    auto* disabled = new FXSpinner(&shell, 5, nullptr, 0, frame, 110, 130, 80, 22);
    disabled->setValue(42);

    label(u"Algorithm", 160);
    auto* algorithm = new FXComboBox(&shell, 20, 4, nullptr, 0, frame | COMBOBOX_STATIC, 110, 160, 190, 22);
    for (const char16_t* t : {u"Zero fill", u"Random data", u"Three passes", u"Seven passes"})
        algorithm->appendItem(t);
    algorithm->setCurrentItem(2);

    tktest::bring_up(shell);
    h.run_until_idle();
    disabled->disable();
    // Opens the list by message, without a mouse. It comes after the widgets are up, and the list
    // must stay open for the pixel checks and the first picture.
    algorithm->getButton()->handle(&h.app(), FXSEL(SEL_COMMAND, ID_POST), nullptr);
    h.run_until_idle();
    ASSERT_TRUE(algorithm->isPaneShown());
    EXPECT_TRUE(passes->getTextField()->getText() == FXWString(u"7"));

    // The field's text in its own colour on white, right-aligned in a
    // spinner.
    FXTextField* passesField = passes->getTextField();
    // The number is right-aligned, so the field's top left corner is free of glyphs and shows the
    // background.
    EXPECT_TRUE(near(at(h, passesField, 3, 3), passesField->getBackColor(), tol));
    EXPECT_FALSE(arrows->isTextVisible());
    // The thick frame takes 2 pixels on each side, and without a number the button gets all of the
    // remaining 18.
    EXPECT_EQ(arrows->getUpButton()->getWidth(), 22 - 4);

    if (sc.xp) {
        for (FXWindow* w : {static_cast<FXWindow*>(name), static_cast<FXWindow*>(passes),
                            static_cast<FXWindow*>(algorithm)}) {
            EXPECT_TRUE(near(at(h, w, 0, 0), XP_OUTLINE, tol)) << w->getClassName();
            // The boxes are 22 high, so row 21 is the last one and row 20 the first inside the
            // outline.
            EXPECT_TRUE(near(at(h, w, w->getWidth() - 1, 21), XP_OUTLINE, tol)) << w->getClassName();
            EXPECT_TRUE(near(at(h, w, 1, 1), w->getBackColor(), tol)) << w->getClassName();
            EXPECT_TRUE(near(at(h, w, w->getWidth() - 2, 20), w->getBackColor(), tol))
                << w->getClassName() << ": filled up to the outline";
        }
        EXPECT_TRUE(near(at(h, disabled, 0, 0), disabled->getShadowColor(), tol)) << "disabled: shadow outline";
        EXPECT_TRUE(near(at(h, disabled, 1, 1), disabled->getBaseColor(), tol)) << "disabled: base inside";
        // The drop-down buttons: the skin's normal frame, and its posted
        // frame while the list is open.
        const skin_frame_probe& normal = button_skin(0);
        const skin_frame_probe& posted = button_skin(2);
        EXPECT_TRUE(near(at(h, name->getButton(), normal.x, normal.y), normal.colour, tol));
        EXPECT_TRUE(near(at(h, algorithm->getButton(), posted.x, posted.y), posted.colour, tol));
    } else {
        // The classic sunken frame.
        EXPECT_TRUE(near(at(h, name, 0, 0), name->getShadowColor(), tol));
        EXPECT_TRUE(near(at(h, passes, 0, 0), passes->getShadowColor(), tol));
    }
    // The open list below the static box, its current row selected.
    FXPopup* pane = algorithm->getPane();
    FXList* list = algorithm->getList();
    EXPECT_EQ(list->getCurrentItem(), 2);
    EXPECT_EQ(pane->getWidth(), 190);
    // Two whole rows plus half a row reach the middle of the third, which has index 2. With rows
    // 16 high that is 32 + 8 = 40.
    const FXint rowY = list->getItemHeight(0) * 2 + list->getItemHeight(0) / 2;
    // Column 2 lies at the row's left edge, so the selection colour is read there and not a
    // letter.
    EXPECT_TRUE(near(at(h, list, 2, rowY), list->getSelBackColor(), tol));
    grtest::save_screenshot(h.screen(), "open");

    algorithm->getButton()->handle(&h.app(), FXSEL(SEL_COMMAND, ID_UNPOST), nullptr);
    h.run_until_idle();
    EXPECT_FALSE(pane->shown());
    grtest::save_screenshot(h.screen(), "closed");
    // The shell and its widgets are destroyed when the test ends, so the app lets go of its focus
    // window first.
    h.app().setFocusWindow(nullptr);
}

// The coarser palette gets the wider tolerance, 26 against 8. The layout also ends the test's
// name, giving bpp16 and bpp8, because gtest allows only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Depths, SpinnerComboScreens,
                         testing::Values(screen_case{"16", 8, true}, screen_case{"8", 26, false}),
                         [](const testing::TestParamInfo<screen_case>& i) {
                             return std::string("bpp") + i.param.layout;
                         });

}  // namespace

}  // namespace spinner_combo_screenshot_test

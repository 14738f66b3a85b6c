// The progress dialogs: what each constructor builds, the bar's clamping,
// the two commands, the default dialog's wait cursor, and the simple
// dialog's pointer grab and deafness to keys.
#include "framework/FXQProgressDialog.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXProgressBar.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/test_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace progress_dialog_test {

using tktest::headless_app;

namespace {

std::u16string text_of(const FXWString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

void* value(std::uintptr_t v) { return reinterpret_cast<void*>(v); }

// Created dialogs are destroyed before they are deleted.
struct Discard {
    void operator()(FXDialogBox* d) const {
        d->destroy();
        delete d;
    }
};
template <class D>
using Owned = std::unique_ptr<D, Discard>;

// The hand-made face, before the application makes its fonts.
struct WithTestFont {
    WithTestFont() { tktest::use_test_font(); }
};

class ProgressDialog : public testing::Test {
protected:
    WithTestFont font;
    headless_app h{{"16", 320, 240, false, false}};
    FXWindow* root() { return h.root(); }
};

TEST_F(ProgressDialog, WhatEachConstructorBuilds) {
    struct Case {
        const char* what;
        std::function<FXQProgressDialog*(FXWindow*)> make;
        const char16_t* text;
        bool bar;
    };
    const Case cases[] = {
        {"text over a bar", [](FXWindow* r) { return new FXQProgressDialog(r, u"Working", 0x220000); }, u" ", true},
        {"no bar by option",
         [](FXWindow* r) { return new FXQProgressDialog(r, u"Working", 0x220000 | PROGRESSDIALOG_NOBAR); }, u" ",
         false},
        {"the text alone",
         [](FXWindow* r) { return new FXQProgressDialog(r, u"Working", u"Reading the disks", 0x220000); },
         u"Reading the disks", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owned<FXQProgressDialog> d(c.make(root()));
        d->create();
        ASSERT_NE(d->getLabel(), nullptr);
        EXPECT_EQ(text_of(d->getLabel()->getText()), c.text);
        EXPECT_EQ(d->getProgressBar() != nullptr, c.bar);
        if (c.bar) {
            FXProgressBar* bar = d->getProgressBar();
            EXPECT_EQ(bar->getTotal(), 100u);
            EXPECT_EQ(FXSELID(bar->getSelector()), 61u);
            EXPECT_EQ(bar->getHeight(), 20);
            // The label and the bar share a frame whose pads of 10 are the
            // margin; the dialog keeps none of its own.
            EXPECT_EQ(bar->getParent(), d->getLabel()->getParent());
            EXPECT_EQ(static_cast<FXPacker*>(bar->getParent())->getPadLeft(), 10);
            EXPECT_EQ(d->getPadLeft() + d->getPadRight() + d->getPadTop() + d->getPadBottom(), 0);
        } else if (c.text[0] != u' ') {
            EXPECT_EQ(d->getLabel()->getParent(), d.get()) << "the text sits in the dialog itself";
            EXPECT_EQ(d->getPadLeft(), 10);
        }

        // The commands answer 1 whether or not there is a bar.
        EXPECT_EQ(d->handle(nullptr, FXSEL(SEL_COMMAND, 62), value(40)), 1);
        FXWString message(u"Sector 4711");
        EXPECT_EQ(d->handle(nullptr, FXSEL(SEL_COMMAND, 63), &message), 1);
        EXPECT_EQ(text_of(d->getLabel()->getText()), u"Sector 4711");
        if (c.bar) {
            EXPECT_EQ(d->getProgressBar()->getProgress(), 40u);
            d->setProgress(150);
            EXPECT_EQ(d->getProgressBar()->getProgress(), 100u) << "clamped: a full bar";
            EXPECT_EQ(d->getProgressBar()->getTotal(), 100u);
        } else {
            d->setProgress(150);  // nothing to set, and no failure
        }
    }
}

TEST_F(ProgressDialog, TheFactoryDialogWaitsAndHoldsNothing) {
    const FXMetaClass* meta = FXMetaClass::getMetaClassFromName("FXQProgressDialog");
    ASSERT_NE(meta, nullptr);
    // A window made for loading is deleted only once loaded: this one is
    // kept to the end of the process.
    static FXQProgressDialog* d = nullptr;
    d = static_cast<FXQProgressDialog*>(meta->makeInstance());
    EXPECT_EQ(d->getDefaultCursor(), h.app().getWaitCursor());
    EXPECT_EQ(d->getLabel(), nullptr);
    EXPECT_EQ(d->getProgressBar(), nullptr);
    d->setMessage(u"ignored");
    d->setProgress(5);
    EXPECT_STREQ(d->getClassName(), "FXQProgressDialog");
    const FXMetaClass* simple = FXMetaClass::getMetaClassFromName("FXQSimpleProgressDialog");
    ASSERT_NE(simple, nullptr);
    static FXObject* s = nullptr;
    s = simple->makeInstance();
    EXPECT_TRUE(s->isMemberOf(&FXQProgressDialog::metaClass));
}

// Counts the presses of a button elsewhere on the screen.
struct PressCounter : FXObject {
    int commands = 0;
    FXint onDefault(FXObject*, FXSelector sel, void*) override {
        // The press and release themselves are left to the button.
        if (FXSELTYPE(sel) != SEL_COMMAND) return 0;
        ++commands;
        return 1;
    }
};

TEST_F(ProgressDialog, TheSimpleDialogHoldsThePointerAndIgnoresKeys) {
    PressCounter counter;
    Owned<FXDialogBox> other(new FXDialogBox(root(), u"Other", 0x220000, 10, 10, 120, 60));
    auto* button = new FXButton(other.get(), u"Press", nullptr, &counter, 1, BUTTON_NORMAL | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    other->create();
    other->show();
    h.run_until_idle();
    FXint bx = 0, by = 0;
    root()->translateCoordinatesFrom(bx, by, button, button->getWidth() / 2, button->getHeight() / 2);
    auto click = [&] {
        h.motion(bx, by);
        h.press(1, bx, by);
        h.release(1, bx, by);
        h.run_until_idle();
    };
    click();
    ASSERT_EQ(counter.commands, 1) << "the button takes a click while nothing holds the pointer";

    // Away from the button, at the position the constructor gives.
    Owned<FXQSimpleProgressDialog> d(new FXQSimpleProgressDialog(root(), u"Starting", 0x220000, 150, 150, 150, 0));
    d->create();
    for (int viaPlacement = 0; viaPlacement < 2; ++viaPlacement) {
        SCOPED_TRACE(viaPlacement ? "show with a placement" : "plain show");
        if (viaPlacement)
            d->show(PLACEMENT_DEFAULT);
        else
            d->show();
        h.run_until_idle();
        EXPECT_TRUE(d->grabbed());
        const int before = counter.commands;
        click();
        EXPECT_EQ(counter.commands, before) << "a click elsewhere reaches nobody";

        FXEvent escape;
        escape.code = 0xFF1B;
        EXPECT_EQ(d->handle(d.get(), FXSEL(SEL_KEYPRESS, 0), &escape), 0);
        EXPECT_TRUE(d->shown()) << "Escape leaves it up";

        d->hide();
        h.run_until_idle();
        EXPECT_FALSE(d->grabbed());
        click();
        EXPECT_EQ(counter.commands, before + 1) << "hidden, it lets the pointer go";
    }

    // The plain progress dialog is a dialog box: Escape closes it.
    Owned<FXQProgressDialog> plain(new FXQProgressDialog(root(), u"Working", 0x220000, 150, 150, 150, 0));
    plain->create();
    plain->show();
    EXPECT_FALSE(plain->grabbed());
    FXEvent escape;
    escape.code = 0xFF1B;
    EXPECT_EQ(plain->handle(plain.get(), FXSEL(SEL_KEYPRESS, 0), &escape), 1);
    EXPECT_FALSE(plain->shown());
}

// What a person sees: the splash form while the disks are read, and the
// plain dialog with its text alone.
TEST(ProgressDialogScreenshot, TextOverABarAndTextAlone) {
    tktest::use_shipped_font();
    headless_app h({"16", 480, 320});
    Owned<FXQSimpleProgressDialog> splash(new FXQSimpleProgressDialog(h.root(), u"Starting", 0x220000, 0, 0, 250, 0));
    splash->create();
    splash->setMessage(u"Reading the disks...");
    splash->setProgress(40);
    splash->show(PLACEMENT_SCREEN);
    Owned<FXQProgressDialog> alone(new FXQProgressDialog(h.root(), u"Please wait", u"Unmounting the drives...",
                                                         0x220000, 20, 20, 0, 0));
    alone->create();
    alone->show();
    h.run_until_idle();
    grtest::save_screenshot(h.screen());
    // The bar filled to 40 %: its left part unlike its right end.
    FXProgressBar* bar = splash->getProgressBar();
    FXint x = 0, y = 0;
    h.root()->translateCoordinatesFrom(x, y, bar, 0, bar->getHeight() / 2);
    const uint32_t empty = grtest::screen_pixel(h.screen(), uint32_t(x + bar->getWidth() - 6), uint32_t(y));
    int unlike = 0;
    for (FXint i = bar->getWidth() / 20; i < bar->getWidth() * 35 / 100; ++i)
        unlike += grtest::screen_pixel(h.screen(), uint32_t(x + i), uint32_t(y)) != empty;
    EXPECT_GT(unlike, bar->getWidth() / 6);
    splash->hide();
}

}  // namespace

}  // namespace progress_dialog_test
